// The worker pool: every chunk of a run is done exactly once and before Run
// returns, whatever the number of chunks against the number of threads, and
// over many runs in a row (the handing out of runs reuses its state), also
// after a pause long enough for the workers to fall asleep.
#include "tavelorn/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace zev::tavelorn {
namespace {

TEST(WorkerPool, RunsEveryChunkOnceBeforeReturning) {
  for (int threads : {1, 2, 4}) {
    WorkerPool pool(threads);
    for (int chunks : {0, 1, 2, 3, 4, 7, 32, 100}) {
      std::vector<std::atomic<int>> runs(chunks);
      for (int round = 1; round <= 200; ++round) {
        if (round % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        auto task = [&](int chunk) { runs[chunk].fetch_add(1, std::memory_order_relaxed); };
        pool.Run(chunks, task);
        for (int chunk = 0; chunk < chunks; ++chunk) {
          ASSERT_EQ(runs[chunk].load(), round)
              << "threads " << threads << ", chunks " << chunks << ", chunk " << chunk;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zev::tavelorn
