// Random record order: the step, the first slot, and that the slots are a
// permutation of the records for any seed.
#include "engine/safefile/random_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace zev::test {
namespace {

// Checks a record order that starts at one slot and keeps adding a step modulo the record count,
// which reaches each slot once because the step shares no factor with the count. A second
// generator repeats the draws in the same order, step before first slot, to predict the result.
TEST(GreatestCommonDivisor, Table) {
  struct Case {
    int64_t a, b, gcd;
  };
  const Case cases[] = {{6, 5, 1}, {6, 4, 2}, {12345, 5, 5}, {7, 0, 7}, {0, 7, 7}, {1, 2, 1}};
  for (const auto& c : cases) EXPECT_EQ(GreatestCommonDivisor(c.a, c.b), c.gcd) << c.a << " " << c.b;
}

TEST(DrawRandomOrder, SmallFilesStepFromTwo) {
  SeedSource seeds;
  seeds.Fix(99);
  struct Case {
    int32_t n, step;
  };
  const Case cases[] = {{1, 2}, {2, 3}, {6, 5}, {9, 2}};
  for (const auto& c : cases) {
    // For 6 records the step goes 2, 3, 4, 5 until it shares no factor. The fixed seed 99 must
    // have no effect here, so both generators start from 7.
    Random15 random(7), reference(7);
    const RandomOrder order = DrawRandomOrder(c.n, seeds, random);
    EXPECT_EQ(order.step, c.step) << c.n;
    EXPECT_EQ(order.first, (reference.Next() % c.step) % c.n) << c.n;
  }
}

TEST(DrawRandomOrder, LargerFilesReseedAndGiveAPermutation) {
  for (uint32_t seed : {1u, 42u, 31337u}) {
    for (int32_t n : {10, 11, 64, 1000, 65536}) {
      SeedSource seeds;
      seeds.Fix(seed);
      // Different start seeds make the match depend on the reseeding.
      Random15 random(0), reference(seed);
      const RandomOrder order = DrawRandomOrder(n, seeds, random);
      int32_t step = reference.Next() % (n / 2);
      // Step 0 would never leave the first slot, and 1 would keep neighbouring records together.
      if (step < 2) step = 2;
      while (GreatestCommonDivisor(n, step) != 1) ++step;
      EXPECT_EQ(order.step, step);
      EXPECT_EQ(order.first, (reference.Next() % step) % n);
      std::vector<char> seen(static_cast<size_t>(n), 0);
      for (int64_t k = 0, slot = order.first; k < n; ++k, slot = (slot + order.step) % n) {
        ASSERT_FALSE(seen[static_cast<size_t>(slot)]) << n << " " << k;
        seen[static_cast<size_t>(slot)] = 1;
      }
    }
  }
}

}  // namespace
}  // namespace zev::test
