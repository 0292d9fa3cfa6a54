/*
 * Spreads the indexes of one run over the calling thread and a set of parked threads. RunTask
 * publishes the task under the mutex and raises the generation to wake the workers; every thread
 * then draws indexes from one shared counter until they run out or a task throws. The caller waits
 * for the workers to check out before it returns, so runs on one object must not overlap.
 */
#include "engine/runtime/pass_workers.h"

#include <cstdlib>
#include <cstring>

namespace zev {

namespace {
constexpr int32_t kMaxThreads = 256;
constexpr size_t kDefaultChunkBytes = size_t{1} << 20;
std::atomic<size_t> chunkBytesForTesting{0};
std::atomic<int64_t> chunkedPasses{0};
}  // namespace

int32_t PassThreads() {
  if (const char* text = std::getenv("ZEV_THREADS"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // The whole text must be a number in range: "8x" or "300" falls through to the hardware count.
    if (end != nullptr && *end == '\0' && n >= 1 && n <= kMaxThreads) return static_cast<int32_t>(n);
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  if (hardware == 0) return 1;
  return hardware > static_cast<unsigned>(kMaxThreads) ? kMaxThreads : static_cast<int32_t>(hardware);
}

size_t PassChunkBytes() {
  const size_t forced = chunkBytesForTesting.load(std::memory_order_relaxed);
  return forced > 0 ? forced : kDefaultChunkBytes;
}

void SetPassChunkBytesForTesting(size_t bytes) {
  chunkBytesForTesting.store(bytes, std::memory_order_relaxed);
}

int64_t ChunkedPassesForTesting() { return chunkedPasses.load(std::memory_order_relaxed); }
void CountChunkedPass() { chunkedPasses.fetch_add(1, std::memory_order_relaxed); }

PassWorkers::PassWorkers(int32_t threads) {
  for (int32_t slot = 1; slot < threads; ++slot) {
    try {
      workers_.emplace_back([this, slot] { WorkerLoop(slot); });
    } catch (...) {
      // Slots are handed out in order, so stopping here leaves them without gaps and Size() still
      // bounds every slot.
      break;
    }
  }
}

PassWorkers::~PassWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void PassWorkers::Work(int32_t slot) {
  for (;;) {
    // Relaxed is enough to hand out each index once; the mutex around busy_ makes the tasks'
    // writes visible to the caller.
    const size_t index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= count_ || threw_.load(std::memory_order_relaxed)) return;
    try {
      call_(context_, index, slot);
    } catch (...) {
      threw_.store(true, std::memory_order_relaxed);
    }
  }
}

void PassWorkers::WorkerLoop(int32_t slot) {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing generations lets a worker that arrives after the notify still join the run, and
      // keeps it from joining twice.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    Work(slot);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --busy_;
    }
    finished_.notify_one();
  }
}

bool PassWorkers::RunTask(size_t count, void* context, TaskCall call) {
  if (count == 0) return true;
  bool woken = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    context_ = context;
    call_ = call;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    threw_.store(false, std::memory_order_relaxed);
    if (!workers_.empty() && count > 1) {
      busy_ = static_cast<int32_t>(workers_.size());
      ++generation_;
      woken = true;
    }
  }
  if (woken) wake_.notify_all();
  Work(0);
  if (woken) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Even workers that drew no index must check out, because Work reads count_, call_ and
    // context_ without the lock and the next run overwrites them.
    finished_.wait(lock, [&] { return busy_ == 0; });
  }
  return !threw_.load(std::memory_order_relaxed);
}

}  // namespace zev
