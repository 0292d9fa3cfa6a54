// gsrun's statistics: the inverse normal against tabulated quantiles,
// midranks with ties, the Cholesky factor and its refusal, the raising of
// small noise and the uniform draws.
#include "tools/gsrun/normal_scores.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/random15.h"
#include "tools/gsrun/sullivan_draw.h"

namespace zev::gsrun {
namespace {

TEST(InverseNormalTest, MatchesTabulatedQuantiles) {
  // Quantiles of the standard normal to 16 digits.
  struct Case {
    double p, x;
  } cases[] = {
      {0.5, 0.0},
      {0.975, 1.959963984540054},
      {0.025, -1.959963984540054},
      {0.8413447460685429, 1.0},
      {0.99, 2.326347874040841},
      {0.001, -3.090232306167814},
      {1e-10, -6.361340902404056},
      {0.02425, -1.9729610513118845},  // the edges of the approximation's regions
      {0.97575, 1.9729610513118847},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(InverseNormal(c.p), c.x, 1e-9) << c.p;
  }
  // Round trip over the whole range, tails included.
  for (double p = 1e-300; p < 1; p = p < 1e-3 ? p * 10 : p + 0.001) {
    const double x = InverseNormal(p);
    const double back = 0.5 * std::erfc(-x / std::sqrt(2.0));
    EXPECT_NEAR(back / p, 1.0, 1e-12) << p;
  }
}

TEST(NormalScoresTest, TiedValuesShareTheirMeanRank) {
  const std::vector<double> ranks = MidRanks({3, 1, 3, 2, 3});
  EXPECT_EQ(ranks, (std::vector<double>{4, 1, 4, 2, 4}));
  const std::vector<double> scores = NormalScores({2, 1});
  EXPECT_NEAR(scores[0], InverseNormal(0.75), 1e-15);
  EXPECT_NEAR(scores[1], InverseNormal(0.25), 1e-15);
  EXPECT_TRUE(IsConstant({7, 7, 7}));
  EXPECT_FALSE(IsConstant({7, 7, 7.5}));
}

TEST(NormalScoresTest, SortedOrderBreaksTiesByIndex) {
  EXPECT_EQ(SortedOrder({2, 1, 2, 0}), (std::vector<uint32_t>{3, 1, 0, 2}));
}

TEST(CholeskyTest, FactorsAndRefuses) {
  Matrix c(2);
  c.a = {4, 2, 2, 3};
  Matrix l;
  ASSERT_TRUE(Cholesky(c, l));
  EXPECT_DOUBLE_EQ(l.at(0, 0), 2);
  EXPECT_DOUBLE_EQ(l.at(1, 0), 1);
  EXPECT_DOUBLE_EQ(l.at(1, 1), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(l.at(0, 1), 0);
  c.a = {1, 1, 1, 1};  // singular
  EXPECT_FALSE(Cholesky(c, l));
  c.a = {1, 2, 2, 1};  // indefinite
  EXPECT_FALSE(Cholesky(c, l));
}

TEST(RaiseToMinimumTest, Cases) {
  struct Case {
    double e, p1, p2, low, high;
  } cases[] = {
      {0.1, 0.5, 0.5, 0.50625, 0.50625},    // four factors 1.5
      {-0.2, 0.5, 0.5, -0.675, -0.675},     // three, sign kept
      {0.7, 0.5, 0.5, 0.7, 0.7},            // large enough already
      {0.5, 0.5, 0.5, 0.5, 0.5},            // exactly p1
      {1e-300, 0.5, 0.5, 0.5, 0.75},        // very many factors, no long loop
      {0.1, 0.5, 1e-9, 0.5, 0.5000000006},  // a factor near 1
      {0.1, 0.5, 1e-17, 0.5, 0.5},          // a factor that rounds to 1: the limit
  };
  for (const Case& c : cases) {
    const double r = RaiseToMinimum(c.e, c.p1, c.p2);
    EXPECT_GE(r, c.low - 1e-15) << c.e << " " << c.p2;
    EXPECT_LE(r, c.high + 1e-15) << c.e << " " << c.p2;
  }
}

TEST(UniformTest, TwoDrawsMakeOneUniform) {
  Random15 a(99), b(99);
  for (int i = 0; i < 1000; ++i) {
    const double x = b.Next();
    const double y = b.Next();
    const double u = Uniform(a);
    EXPECT_DOUBLE_EQ(u, (32768 * x + y + 0.5) / 1073741824.0);
    EXPECT_GT(u, 0);
    EXPECT_LT(u, 1);
  }
}

}  // namespace
}  // namespace zev::gsrun
