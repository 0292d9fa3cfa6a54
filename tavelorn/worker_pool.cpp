#include "tavelorn/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace zev::tavelorn {

namespace {

// How long an idle worker keeps checking for the next task before it sleeps:
// longer than the sequential steps between two scans of the heuristic, so
// that a call wakes nobody through the kernel once it is running.
constexpr auto kSpinTime = std::chrono::microseconds(1000);

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

WorkerPool::WorkerPool(int threads) {
  shares_ = std::make_unique<Share[]>(static_cast<size_t>(std::max(threads, 1)));
  try {
    for (int slot = 1; slot < threads; ++slot) {
      workers_.emplace_back([this, slot] { WorkerLoop(slot); });
    }
  } catch (const std::system_error&) {
    // Fewer workers; the caller's slot always exists.
  } catch (const std::bad_alloc&) {
  }
  slots_ = Size();
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
    generation_.fetch_add(1);
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

int WorkerPool::DefaultThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(hardware, 1u, 4u));
}

void WorkerPool::RunChunks(int slot) {
  for (int offset = 0; offset < slots_; ++offset) {
    Share& share = shares_[(slot + offset) % slots_];
    while (share.next.load(std::memory_order_relaxed) < share.end) {
      const int chunk = share.next.fetch_add(1, std::memory_order_relaxed);
      if (chunk >= share.end) break;
      task_call_(task_context_, chunk);
      done_.fetch_add(1, std::memory_order_release);
    }
  }
}

void WorkerPool::RunTask(int chunks, void* context, TaskCall call) {
  if (workers_.empty() || chunks <= 1) {
    for (int chunk = 0; chunk < chunks; ++chunk) call(context, chunk);
    return;
  }
  // Nobody but the caller touches the task state now: workers of the last
  // run have all left (active_ was 0), late ones find open_ closed.
  task_context_ = context;
  task_call_ = call;
  for (int slot = 0; slot < slots_; ++slot) {
    shares_[slot].next.store(static_cast<int>(int64_t{chunks} * slot / slots_),
                             std::memory_order_relaxed);
    shares_[slot].end = static_cast<int>(int64_t{chunks} * (slot + 1) / slots_);
  }
  done_.store(0, std::memory_order_relaxed);
  const uint64_t generation = generation_.load(std::memory_order_relaxed) + 1;
  open_.store(generation, std::memory_order_relaxed);
  generation_.store(generation);  // publishes the task state above
  if (sleeping_.load() > 0) {
    // Taking the lock orders this against a worker between checking the
    // generation and starting to wait.
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_all();
  }
  RunChunks(0);
  // Every chunk has been claimed; wait for those still running elsewhere.
  while (done_.load(std::memory_order_acquire) != chunks) CpuRelax();
  // Close the run, then wait for workers that joined it to leave: a worker
  // counts itself in active_ before it checks open_, so one that is not
  // counted here sees the run closed and touches nothing.
  open_.store(0);
  while (active_.load() != 0) CpuRelax();
}

uint64_t WorkerPool::AwaitGeneration(uint64_t seen) {
  const auto spin_until = std::chrono::steady_clock::now() + kSpinTime;
  for (int round = 0;; ++round) {
    const uint64_t current = generation_.load(std::memory_order_acquire);
    if (current != seen) return current;
    CpuRelax();
    if ((round & 255) == 255 && std::chrono::steady_clock::now() > spin_until) break;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  sleeping_.fetch_add(1);
  wake_.wait(lock, [&] { return generation_.load() != seen; });
  sleeping_.fetch_sub(1);
  return generation_.load(std::memory_order_acquire);
}

void WorkerPool::WorkerLoop(int slot) {
  uint64_t seen = 0;
  for (;;) {
    seen = AwaitGeneration(seen);
    if (stop_.load()) return;
    active_.fetch_add(1);
    if (open_.load() == seen) RunChunks(slot);
    active_.fetch_sub(1, std::memory_order_release);
  }
}

}  // namespace zev::tavelorn
