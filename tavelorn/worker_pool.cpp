#include "tavelorn/worker_pool.h"

#include <algorithm>
#include <system_error>

namespace zev::tavelorn {

namespace {
constexpr int kSpinRounds = 20000;  // checks before a worker sleeps
}

WorkerPool::WorkerPool(int threads) {
  try {
    for (int slot = 1; slot < threads; ++slot) {
      workers_.emplace_back([this, slot] { WorkerLoop(slot); });
    }
  } catch (const std::system_error&) {
    // Fewer workers; the caller's slot always exists.
  } catch (const std::bad_alloc&) {
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

int WorkerPool::DefaultThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(hardware, 1u, 4u));
}

void WorkerPool::RunTask(void* context, TaskCall call) {
  if (workers_.empty()) {
    call(context, 0);
    return;
  }
  task_context_ = context;
  task_call_ = call;
  pending_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  call(context, 0);
  while (pending_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

void WorkerPool::WorkerLoop(int slot) {
  uint64_t seen = 0;
  for (;;) {
    uint64_t current = generation_.load(std::memory_order_acquire);
    for (int round = 0; current == seen && round < kSpinRounds; ++round) {
      current = generation_.load(std::memory_order_acquire);
    }
    if (current == seen) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen; });
      current = generation_.load(std::memory_order_acquire);
    }
    seen = current;
    if (stop_.load()) return;
    task_call_(task_context_, slot);
    pending_.fetch_sub(1, std::memory_order_release);
  }
}

}  // namespace zev::tavelorn
