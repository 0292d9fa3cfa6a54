// A small pool of worker threads for the data-parallel scans of one call
// (distance passes, farthest-row searches). The calling thread takes part and
// waits for the others, so a call stays synchronous and everything it reports
// is reported from the caller's thread.
//
// The heuristic runs tens of thousands of scans per call, each of a few
// hundred microseconds, so a task is handed out with an atomic generation
// counter (workers spin briefly before they sleep) rather than by starting
// threads per scan.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zev::tavelorn {

class WorkerPool {
 public:
  // Starts threads - 1 workers (none for threads <= 1). When a thread cannot
  // be started the pool works with those it has.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Number of task slots: the workers and the caller.
  int Size() const { return static_cast<int>(workers_.size()) + 1; }

  // Runs task(slot) for slot 0..Size()-1, slot 0 on the caller; returns when
  // every slot is done. The task must not throw. Takes no memory.
  template <typename Task>
  void Run(Task& task) {
    RunTask(&task, [](void* context, int slot) { (*static_cast<Task*>(context))(slot); });
  }

  // The thread count the component uses: the machine's, at most 4.
  static int DefaultThreads();

 private:
  using TaskCall = void (*)(void* context, int slot);
  void RunTask(void* context, TaskCall call);
  void WorkerLoop(int slot);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<uint64_t> generation_{0};
  std::atomic<int> pending_{0};
  std::atomic<bool> stop_{false};
  void* task_context_ = nullptr;  // the running task, valid during Run
  TaskCall task_call_ = nullptr;
};

}  // namespace zev::tavelorn
