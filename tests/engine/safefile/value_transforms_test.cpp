// Rounding to a base, the weight-noise factor, Rand30 and the PRAM draw.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/safefile/value_transforms.h"

namespace zev {
namespace {

struct RoundCase {
  double x, base, expected;
};

TEST(RoundToBase, HalfAwayFromZero) {
  const RoundCase cases[] = {
      {7.5, 5, 10},     {-7.5, 5, -10},  {7.49, 5, 5},    {-7.49, 5, -5},  {0, 5, 0},
      {2.4, 5, 0},      {12.5, 1, 13},   {-12.5, 1, -13}, {0.15, 0.1, 0.2}, {1234, 100, 1200},
      // The integer part is taken in 64-bit reals: beyond 32-bit integers.
      {3e12, 7, 2999999999997.0}, {-3e12, 7, -2999999999997.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(RoundToBase(c.x, c.base), c.expected) << c.x << " base " << c.base;
  }
  // A small negative value rounds to 0, not to -0 (which would print "-0").
  EXPECT_FALSE(std::signbit(RoundToBase(-2.0, 5.0)));
}

TEST(Rand30, FirstDrawGivesTheHighPart) {
  Random15 a(77), b(77);
  const int32_t high = b.Next() % 16384;
  const int32_t low = b.Next();
  EXPECT_EQ(Rand30(a), high * 65536 + low);
}

TEST(WeightNoiseFactor, OneDrawAndTheFactorRange) {
  Random15 a(5), b(5);
  const double y = 200.0;
  const double got = WeightNoiseFactor(y, 10.0, a);
  const int32_t r = b.Next() % 2000 - 1000;
  EXPECT_DOUBLE_EQ(got, (1.0 + 0.0001 * r) * y);
  EXPECT_EQ(a.Next(), b.Next());  // one draw taken, no more
  for (int i = 0; i < 5000; ++i) {
    const double f = WeightNoiseFactor(1.0, 10.0, a);
    EXPECT_GE(f, 0.9 - 1e-12);
    EXPECT_LE(f, 1.0999 + 1e-12);
  }
}

TEST(PramDraw, KeepPercentagesOfHundredAndZero) {
  Random15 random(9);
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(PramDraw(2, 5, 100, -1, random), 2);
    const int32_t other = PramDraw(2, 5, 0, -1, random);
    EXPECT_NE(other, 2);
    EXPECT_GE(other, 0);
    EXPECT_LT(other, 5);
  }
}

TEST(PramDraw, EveryOtherCodeIsReachedWithoutBandWidth) {
  Random15 random(11);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(PramDraw(0, 4, 0, -1, random));
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));
}

TEST(PramDraw, BandWidthKeepsTheDrawWithinItsPositions) {
  Random15 random(13);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(PramDraw(5, 10, 0, 2, random));
  EXPECT_EQ(seen, (std::set<int32_t>{3, 4, 6, 7}));
  seen.clear();
  for (int i = 0; i < 2000; ++i) seen.insert(PramDraw(0, 10, 0, 2, random));
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2}));
}

TEST(PramDraw, ASingleCodeIsKeptAfterItsKeepDraw) {
  Random15 a(3), b(3);
  EXPECT_EQ(PramDraw(0, 1, 0, -1, a), 0);
  EXPECT_EQ(PramDraw(0, 1, 0, 3, a), 0);
  b.Next();
  b.Next();
  EXPECT_EQ(a.Next(), b.Next());
}

TEST(PramDraw, AVeryWideBandEndsAndStaysInRange) {
  // With the repeated draw, code 0 under bandwidth 32768 would never be
  // left: Rand30's low part never reaches the upper half of 2b.
  Random15 random(17);
  for (int i = 0; i < 200; ++i) {
    const int32_t x = PramDraw(0, 40000, 0, 32768, random);
    EXPECT_GE(x, 1);
    EXPECT_LE(x, 32768);
  }
  const int32_t y = PramDraw(3, 5, 0, 2000000000, random);
  EXPECT_NE(y, 3);
  EXPECT_LT(y, 5);
}

}  // namespace
}  // namespace zev
