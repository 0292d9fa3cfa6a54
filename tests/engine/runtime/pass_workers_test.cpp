/*
 * Checks how the worker pool picks its thread count, hands indices to slots, reports a throwing
 * task and lets tests override the chunk size.
 */
#include "engine/runtime/pass_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zev::test {
namespace {

TEST(PassWorkers, ThreadCountComesFromTheEnvironment) {
  const unsigned hardware = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown, taken here as one thread; larger
  // counts are capped at 256.
  const int32_t machine = hardware == 0 ? 1 : static_cast<int32_t>(hardware > 256 ? 256 : hardware);
  // Numbers outside 1 to 256, trailing letters and an empty string fall back to the machine's
  // count.
  struct Case {
    const char* value;
    int32_t threads;
  } cases[] = {{"1", 1}, {"8", 8}, {"256", 256}, {"0", machine}, {"257", machine},
               {"-3", machine}, {"4x", machine}, {"", machine}};
  for (const Case& c : cases) {
    setenv("ZEV_THREADS", c.value, 1);
    EXPECT_EQ(PassThreads(), c.threads) << c.value;
  }
  unsetenv("ZEV_THREADS");
  EXPECT_EQ(PassThreads(), machine);
}

TEST(PassWorkers, RunsEveryIndexOnceOnItsSlots) {
  for (const int32_t threads : {1, 3, 8}) {
    PassWorkers workers(threads);
    EXPECT_EQ(workers.Size(), threads);
    for (const size_t count : {size_t{0}, size_t{1}, size_t{5}, size_t{1000}}) {
      // Tasks may run at the same time, so the counters are atomic; a repeated index would show 2,
      // a skipped one 0.
      std::vector<std::atomic<int>> seen(count);
      std::atomic<bool> badSlot{false};
      auto task = [&](size_t i, int32_t slot) {
        seen[i].fetch_add(1);
        if (slot < 0 || slot >= workers.Size()) badSlot = true;
      };
      EXPECT_TRUE(workers.Run(count, task));
      for (size_t i = 0; i < count; ++i) EXPECT_EQ(seen[i].load(), 1) << i;
      EXPECT_FALSE(badSlot.load());
    }
  }
}

TEST(PassWorkers, ATaskThatThrowsFailsTheRunAndTheNextRunWorks) {
  PassWorkers workers(4);
  auto throws = [](size_t i, int32_t) {
    if (i == 7) throw std::runtime_error("no memory");
  };
  EXPECT_FALSE(workers.Run(100, throws));
  std::atomic<int> done{0};
  auto counts = [&](size_t, int32_t) { done.fetch_add(1); };
  // The same pool is reused, so the earlier failure must not carry over.
  EXPECT_TRUE(workers.Run(50, counts));
  EXPECT_EQ(done.load(), 50);
}

TEST(PassWorkers, ChunkSizeForTestsAndItsDefault) {
  const size_t normal = PassChunkBytes();
  SetPassChunkBytesForTesting(7);
  EXPECT_EQ(PassChunkBytes(), 7u);
  // Zero drops the override, which would otherwise stay at 7 for later tests.
  SetPassChunkBytesForTesting(0);
  EXPECT_EQ(PassChunkBytes(), normal);
}

}  // namespace
}  // namespace zev::test
