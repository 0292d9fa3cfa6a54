// Worker threads inside one pass over a microdata file. The pass stays one
// synchronous call: the threads are started when it begins and joined before
// it returns, the calling thread takes part, and everything the pass reports
// (progress, results) comes from the calling thread.
//
// ZEV_THREADS in the environment sets the number of threads (1: the calling
// thread alone, as every pass ran before); the default is the machine's
// hardware threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zev {

// Threads a pass may use: ZEV_THREADS when it is a number from 1 to 256,
// otherwise the hardware threads (at least 1, at most 256).
int32_t PassThreads();

// Bytes of one chunk of a chunked pass (a chunk is cut at line starts).
size_t PassChunkBytes();
// Tests only: chunks of this many bytes (at least 1) so that small files
// cross many chunk edges; 0 restores the default.
void SetPassChunkBytesForTesting(size_t bytes);

// Tests only: the number of passes that went through the file in chunks on
// several threads to the end (rather than being read again in sequence).
int64_t ChunkedPassesForTesting();
void CountChunkedPass();

class PassWorkers {
 public:
  // Starts threads - 1 workers (none for threads <= 1); when a thread cannot
  // be started the pass works with those it has.
  explicit PassWorkers(int32_t threads);
  ~PassWorkers();
  PassWorkers(const PassWorkers&) = delete;
  PassWorkers& operator=(const PassWorkers&) = delete;

  // Task slots: the workers and the calling thread (slot 0).
  int32_t Size() const { return static_cast<int32_t>(workers_.size()) + 1; }

  // Runs task(index, slot) once for every index below count, on the calling
  // thread and the workers; returns when all are done. A task writes only
  // what belongs to its index or its slot. False when a task threw (the
  // indexes not yet started are then skipped).
  template <typename Task>
  bool Run(size_t count, Task& task) {
    return RunTask(count, &task, [](void* context, size_t index, int32_t slot) {
      (*static_cast<Task*>(context))(index, slot);
    });
  }

 private:
  using TaskCall = void (*)(void* context, size_t index, int32_t slot);
  bool RunTask(size_t count, void* context, TaskCall call);
  void Work(int32_t slot);
  void WorkerLoop(int32_t slot);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  uint64_t generation_ = 0;  // raised once per run
  int32_t busy_ = 0;         // workers still in the running generation
  bool stop_ = false;
  void* context_ = nullptr;
  TaskCall call_ = nullptr;
  size_t count_ = 0;
  std::atomic<size_t> next_{0};
  std::atomic<bool> threw_{false};
};

}  // namespace zev
