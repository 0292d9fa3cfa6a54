// The exact univariate method: hand-computed groupings, progress, refusals,
// and the fast routine against the plain one on tied data.
#include "tavelorn/optimal_univariate.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/runtime/number_format.h"
#include "tests/tavelorn/reference/plain_routines.h"
#include "tests/tavelorn/test_matrices.h"

namespace zev::tavelorn {
namespace {

using test::Kind;

// Builds a matrix of one column, with one record per value in the given order.
DataMatrix Column(const std::vector<double>& v) {
  DataMatrix m;
  m.Resize(static_cast<int64_t>(v.size()), 1);
  m.values = v;
  return m;
}

TEST(OptimalUnivariate, SplitsAtTheLargeGap) {
  DataMatrix m = Column({10, 1, 12, 2, 11, 3});
  ASSERT_EQ(OptimalUnivariate(m, 3, {}), 1);
  // Sorted, the values are 1, 2, 3 and 10, 11, 12 with means 2 and 11. Each mean goes back to the
  // place its record had before sorting.
  EXPECT_EQ(m.values, (std::vector<double>{11, 2, 11, 2, 11, 2}));
}

TEST(OptimalUnivariate, ThreeRecordsWithKTwoFormOneGroup) {
  DataMatrix m = Column({1, 2, 100});
  ASSERT_EQ(OptimalUnivariate(m, 2, {}), 1);
  // Two groups of two would need four records, so all three share the mean 103 / 3. It has no
  // exact binary value, hence the comparison as text.
  for (double v : m.values) EXPECT_EQ(FormatFixed(v), "34.333333");
}

TEST(OptimalUnivariate, ProgressRunsFromZeroToHundredPerColumn) {
  DataMatrix m = test::MakeMatrix(11, 2, Kind::kInts20, 5);
  test::ProgressLog log;
  ASSERT_EQ(OptimalUnivariate(m, 3, log.Fn()), 1);
  // Start nodes 0, 3, 4, ..., 8 of n - k = 8.
  const std::vector<int16_t> one{0, 37, 50, 62, 75, 87, 100};
  // The columns are handled one after the other, and progress starts again at 0 for the second.
  std::vector<int16_t> both = one;
  both.insert(both.end(), one.begin(), one.end());
  EXPECT_EQ(log.values, both);
}

TEST(OptimalUnivariate, FewerRecordsThanKChangeNothing) {
  DataMatrix m = Column({3, 1, 2});
  test::ProgressLog log;
  // Too few records is not an error: the result is 1, as for a finished run, but no progress is
  // reported.
  EXPECT_EQ(OptimalUnivariate(m, 4, log.Fn()), 1);
  EXPECT_EQ(m.values, (std::vector<double>{3, 1, 2}));
  EXPECT_TRUE(log.values.empty());
}

TEST(OptimalUnivariate, ValuesTooLargeToSquareAreRefusedUnchanged) {
  DataMatrix m;
  m.Resize(4, 2);
  // The second column is too large to square in a double, while the first, 1 to 4, could be
  // grouped. The matrix must stay as it was, so the first column may not be rewritten before the
  // second is refused.
  m.values = {1, 1.5e308, 2, 1.6e308, 3, -1e308, 4, -1.2e308};
  const std::vector<double> before = m.values;
  EXPECT_EQ(OptimalUnivariate(m, 2, {}), 0);
  EXPECT_EQ(m.values, before);
}

// Every group is a run of k to 2k-1 sorted values and each record holds its
// group's mean; equal means of different groups are told apart by the runs.
TEST(OptimalUnivariate, GroupsHoldKTo2KMinus1RecordsAndTheirMean) {
  for (int32_t k : {2, 3, 5}) {
    DataMatrix m = test::MakeMatrix(97, 1, Kind::kReals, 11 + k);
    const DataMatrix input = m;
    ASSERT_EQ(OptimalUnivariate(m, k, {}), 1);
    std::map<double, std::vector<double>> groups;
    // Records are collected by their output value, which stands for the group. The upper limit
    // holds because 2k sorted values can be split into two groups of k without a larger sum of
    // squares; for k 5 a group has 5 to 9 records.
    for (int64_t r = 0; r < m.rows; ++r) groups[m.values[r]].push_back(input.values[r]);
    for (const auto& [mean, members] : groups) {
      EXPECT_GE(static_cast<int32_t>(members.size()), k);
      EXPECT_LE(static_cast<int32_t>(members.size()), 2 * k - 1);
      double sum = 0;
      for (double x : members) sum += x;
      EXPECT_NEAR(mean, sum / members.size(), 1e-9);
    }
  }
}

TEST(OptimalUnivariate, MatchesThePlainMethodOnTiedData) {
  const Kind kinds[] = {Kind::kFewValues, Kind::kInts20,      Kind::kRuns,     Kind::kReals,
                        Kind::kSortedTies, Kind::kReverseTies, Kind::kMostlyZero};
  for (Kind kind : kinds) {
    for (int32_t k : {2, 3, 4, 7}) {
      // The lengths k and k + 1 leave room for a single group, and 2k + 1 is the first odd length
      // where two groups fit for every k. The seed depends on n and k, so a failing case can be
      // repeated.
      for (int64_t n : {int64_t{k}, int64_t{k} + 1, 2 * int64_t{k} + 1, int64_t{50}, int64_t{400}}) {
        DataMatrix fast = test::MakeMatrix(n, 3, kind, static_cast<uint32_t>(n * 7 + k));
        DataMatrix plain = fast;
        test::ProgressLog fast_log, plain_log;
        ASSERT_EQ(OptimalUnivariate(fast, k, fast_log.Fn()), 1);
        ASSERT_EQ(plain::OptimalUnivariate(plain, k, plain_log.Fn()), 1);
        ASSERT_TRUE(test::SameBits(fast, plain)) << test::KindName(kind) << " k=" << k << " n=" << n;
        ASSERT_EQ(fast_log.values, plain_log.values);
      }
    }
  }
}

TEST(OptimalUnivariate, ComparisonCatchesADifferentTieOrder) {
  // Shows that the comparison above can fail: reversing equal values of the
  // sort changes which records share a group.
  DataMatrix m = Column({5, 5, 5, 5, 9});
  DataMatrix plain = m;
  ASSERT_EQ(OptimalUnivariate(m, 2, {}), 1);
  ASSERT_EQ(plain::OptimalUnivariate(plain, 2, {}), 1);
  DataMatrix swapped = plain;
  // The best split is {5, 5, 5} and {5, 9}, with a sum of squares of 8 against about 10.67 for {5,
  // 5} and {5, 5, 9}. One of the four equal records therefore gets 7 and the others keep 5. Which
  // one is decided by the order of ties, and exchanging records 0 and 3 imitates the reverse
  // order.
  std::swap(swapped.values[0], swapped.values[3]);
  EXPECT_TRUE(test::SameBits(m, plain));
  EXPECT_FALSE(test::SameBits(m, swapped));
}

}  // namespace
}  // namespace zev::tavelorn
