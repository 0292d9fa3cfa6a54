// A small pool of worker threads for the data-parallel scans of one call
// (distance passes, farthest-row searches). The calling thread takes part and
// waits for the others, so a call stays synchronous and everything it reports
// is reported from the caller's thread.
//
// The heuristic runs tens of thousands of scans per call, each of a few
// hundred microseconds, on a machine that is often busy with other work. A
// scan is therefore cut into chunks that are claimed one by one: each slot
// starts on its own share of chunks (so that a thread keeps meeting the same
// rows in its cache) and then takes over what is left of the others' shares.
// A worker that is late, asleep or not scheduled at all never holds the call
// up; the caller waits only for chunks that have been started. A task is
// handed out with an atomic generation counter (workers spin for about a
// millisecond before they sleep) rather than by starting threads per scan.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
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

  // Runs task(chunk) once for every chunk 0..chunks-1, on the caller and on
  // whichever workers are free; returns when every chunk is done. Which
  // thread runs a chunk varies from run to run, so a task must write only
  // what belongs to its chunk. The task must not throw. Takes no memory.
  template <typename Task>
  void Run(int chunks, Task& task) {
    RunTask(chunks, &task, [](void* context, int chunk) { (*static_cast<Task*>(context))(chunk); });
  }

  // The thread count the component uses: the machine's, at most 4.
  static int DefaultThreads();

 private:
  using TaskCall = void (*)(void* context, int chunk);
  // The chunks a slot starts on: next..end-1, claimed from the front by the
  // slot itself and, once their own are gone, by the others.
  struct alignas(64) Share {
    std::atomic<int> next{0};
    int end = 0;
  };

  void RunTask(int chunks, void* context, TaskCall call);
  // Claims and runs chunks, own share first, until none is left.
  void RunChunks(int slot);
  // Waits until the generation differs from seen (or the pool stops) and
  // returns it.
  uint64_t AwaitGeneration(uint64_t seen);
  void WorkerLoop(int slot);

  std::vector<std::thread> workers_;
  std::unique_ptr<Share[]> shares_;  // one per slot
  int slots_ = 1;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<uint64_t> generation_{0};  // raised once per run with workers
  std::atomic<uint64_t> open_{0};        // the running generation, 0 once closed
  std::atomic<int> active_{0};           // workers between joining and leaving a run
  std::atomic<int> done_{0};             // chunks finished in the running generation
  std::atomic<int> sleeping_{0};         // workers waiting on wake_
  std::atomic<bool> stop_{false};
  void* task_context_ = nullptr;  // the running task, valid while open
  TaskCall task_call_ = nullptr;
};

}  // namespace zev::tavelorn
