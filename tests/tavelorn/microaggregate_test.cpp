// The multivariate heuristic: refusals, hand-computed groupings, the
// standardisation rule, group properties, and the fast routine against the
// plain step-by-step build on tied data.
#include "tavelorn/microaggregate.h"
#include "tavelorn/heuristic_grouping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <vector>

#include "tests/tavelorn/reference/plain_routines.h"
#include "tests/tavelorn/test_matrices.h"

namespace zev::tavelorn {
namespace {

using test::Kind;

int32_t Aggregate(DataMatrix& m, int32_t k, const ProgressFn& progress = {}) {
  int32_t size = 0;
  return MicroAggregate(m, k, 1, &size, nullptr, 0, progress);
}

std::vector<int32_t> Identity(int32_t n) {
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 1);
  return order;
}

struct RefusalCase {
  const char* name;
  DataMatrix matrix;
  int32_t k;
  int32_t n_groups;
  std::vector<int32_t> sizes;
  std::vector<int32_t> order;
  int32_t result;
};

TEST(MicroAggregate, RefusedDataStayUnchanged) {
  const DataMatrix three = test::FromRows({{1, 5}, {2, 6}, {4, 9}});
  DataMatrix two_rows = test::FromRows({{1}, {2}});
  DataMatrix no_cols;
  no_cols.Resize(4, 0);
  const RefusalCase cases[] = {
      {"TwoRecords", two_rows, 2, 1, {0}, {1}, kAggTooFewRecords},
      {"NoColumn", no_cols, 2, 1, {0}, {}, kAggNoColumn},
      {"KOne", three, 1, 1, {0}, {1, 2}, kAggGroupTooSmall},
      {"NoColumnGroup", three, 2, 0, {0}, {1, 2}, kAggNoColumnGroup},
      {"SizeZero", three, 2, 2, {2, 0}, {1, 2}, kAggBadGroupSizes},
      {"SizesTooLarge", three, 2, 2, {1, 2}, {1, 2}, kAggBadGroupSizes},
      {"OrderRepeats", three, 2, 2, {1, 1}, {1, 1}, kAggBadOrder},
      {"OrderOutOfRange", three, 2, 2, {1, 1}, {0, 2}, kAggBadOrder},
      {"ConstantColumn", test::FromRows({{1, 5}, {2, 5}, {4, 5}}), 2, 1, {0}, {1, 2},
       kAggConstantColumn},
      {"HugeValues", test::FromRows({{1e200}, {-1e200}, {3}}), 2, 1, {0}, {1},
       kAggConstantColumn},
  };
  for (const auto& c : cases) {
    DataMatrix m = c.matrix;
    std::vector<int32_t> sizes = c.sizes;
    test::ProgressLog log;
    EXPECT_EQ(MicroAggregate(m, c.k, c.n_groups, sizes.data(), c.order.data(), 0, log.Fn()),
              c.result)
        << c.name;
    EXPECT_TRUE(test::SameBits(m, c.matrix)) << c.name;
    EXPECT_TRUE(log.values.empty()) << c.name;
  }
}

TEST(MicroAggregate, FewerRecordsThanKTouchNothing) {
  const DataMatrix input = test::FromRows({{0.1}, {0.2}, {0.7}});
  DataMatrix m = input;
  EXPECT_EQ(Aggregate(m, 5), kAggDone);
  EXPECT_TRUE(test::SameBits(m, input));
}

TEST(MicroAggregate, OneColumnGroupGetsEveryColumn) {
  DataMatrix m = test::MakeMatrix(10, 3, Kind::kReals, 1);
  int32_t size = 0;
  ASSERT_EQ(MicroAggregate(m, 3, 1, &size, nullptr, 0, {}), kAggDone);
  EXPECT_EQ(size, 3);
}

// Hand-traced groupings of one column (see the comments for the steps).
struct HandCase {
  const char* name;
  std::vector<double> values;
  int32_t k;
  std::vector<double> expected;
};

TEST(MicroAggregate, SmallFilesGroupAsTraced) {
  const HandCase cases[] = {
      // 5 records, k 2: no full pass; the farthest from the centroid 3.2 is
      // 10, its farthest partner 0 is the lower position, so {0, 1} is formed
      // and {2, 3, 10} is the last group.
      {"FiveRecordsK2", {0, 1, 2, 3, 10}, 2, {0.5, 0.5, 5, 5, 5}},
      // 6 records, k 2: one pass; r = 21, s = 0 swap so the group at 0 is
      // {0, 1}, the group at position 2 is {21, 20}, {5, 6} are left.
      {"SixRecordsK2", {0, 1, 5, 6, 20, 21}, 2, {0.5, 0.5, 5.5, 5.5, 20.5, 20.5}},
      // 7 records, k 3: r = 0 (distance 7 from the centroid 7), s = 13; the
      // group forms around the lower position, which holds 13: {13, 12, 11},
      // and {0, 1, 2, 10} is left.
      {"SevenRecordsK3", {13, 0, 11, 1, 10, 2, 12}, 3, {12, 3.25, 12, 3.25, 3.25, 3.25, 12}},
  };
  for (const auto& c : cases) {
    DataMatrix m;
    m.Resize(static_cast<int64_t>(c.values.size()), 1);
    m.values = c.values;
    test::ProgressLog log;
    ASSERT_EQ(Aggregate(m, c.k, log.Fn()), kAggDone) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_NEAR(m.values[i], c.expected[i], 1e-12) << c.name << " record " << i;
    }
  }
}

TEST(MicroAggregate, ProgressIsZeroThenOneValuePerPass) {
  DataMatrix m = test::MakeMatrix(20, 2, Kind::kReals, 3);
  test::ProgressLog log;
  ASSERT_EQ(Aggregate(m, 2, log.Fn()), kAggDone);
  // Passes start with 0, 4, 8, 12 of 20 records grouped (remaining >= 6).
  EXPECT_EQ(log.values, (std::vector<int16_t>{0, 0, 20, 40, 60}));
}

TEST(MicroAggregate, LargeMeanAgainstSpreadIsNotTakenForConstant) {
  std::vector<double> values;
  for (int i = 0; i < 9; ++i) values.push_back(1e14 + (i % 3) + 30 * (i / 3));
  DataMatrix m;
  m.Resize(9, 1);
  m.values = values;
  // The one-pass formula cancels for this column.
  double sum = 0, squares = 0;
  for (double x : values) sum += x, squares += x * x;
  const double mean = sum / 9;
  const double one_pass = std::sqrt((squares - mean * mean * 9) / 8);
  ASSERT_TRUE(one_pass == 0 || std::isnan(one_pass));
  ASSERT_EQ(Aggregate(m, 3), kAggDone);
  // Three clusters of three: each becomes its own mean.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.values[i] - 1e14, 1 + 30 * (i / 3), 0.1) << i;
}

// On distinct reals no two groups share a mean vector, so records can be
// grouped by their output: every group holds k to 2k-1 records (g = n / k
// groups in all) and its output is the mean of its inputs.
TEST(MicroAggregate, GroupsHoldKTo2KMinus1RecordsAndTheirMeans) {
  for (int32_t k : {2, 3, 5}) {
    for (int64_t n : {int64_t{7}, int64_t{58}, int64_t{301}}) {
      DataMatrix m = test::MakeMatrix(n, 3, Kind::kReals, static_cast<uint32_t>(n + k));
      const DataMatrix input = m;
      ASSERT_EQ(Aggregate(m, k), kAggDone);
      std::map<std::vector<double>, std::vector<int64_t>> groups;
      for (int64_t r = 0; r < n; ++r) {
        groups[{m.At(r, 0), m.At(r, 1), m.At(r, 2)}].push_back(r);
      }
      EXPECT_EQ(static_cast<int64_t>(groups.size()), n / k);
      for (const auto& [means, members] : groups) {
        EXPECT_GE(static_cast<int32_t>(members.size()), k);
        EXPECT_LE(static_cast<int32_t>(members.size()), 2 * k - 1);
        for (int32_t c = 0; c < 3; ++c) {
          double sum = 0;
          for (int64_t r : members) sum += input.At(r, c);
          EXPECT_NEAR(means[c], sum / members.size(), 1e-9);
        }
      }
    }
  }
}

struct CompareCase {
  int64_t rows;
  int32_t cols;
  int32_t k;
  Kind kind;
  std::vector<int32_t> sizes;  // column groups; empty for one group
  std::vector<int32_t> order;
};

void ExpectSameAsPlain(const CompareCase& c, uint32_t seed) {
  const DataMatrix input = test::MakeMatrix(c.rows, c.cols, c.kind, seed);
  DataMatrix fast = input;
  DataMatrix plain = input;
  const int32_t groups = c.sizes.empty() ? 1 : static_cast<int32_t>(c.sizes.size());
  std::vector<int32_t> fast_sizes = c.sizes.empty() ? std::vector<int32_t>{0} : c.sizes;
  std::vector<int32_t> plain_sizes = fast_sizes;
  const std::vector<int32_t> order = c.order.empty() ? Identity(c.cols) : c.order;
  test::ProgressLog fast_log, plain_log;
  const int32_t fast_result =
      MicroAggregate(fast, c.k, groups, fast_sizes.data(), order.data(), 0, fast_log.Fn());
  const int32_t plain_result = plain::MicroAggregate(plain, c.k, groups, plain_sizes.data(),
                                                     order.data(), 0, plain_log.Fn());
  const std::string what = std::string(test::KindName(c.kind)) + " n=" +
                           std::to_string(c.rows) + " k=" + std::to_string(c.k) +
                           " seed=" + std::to_string(seed);
  ASSERT_EQ(fast_result, kAggDone) << what;
  ASSERT_EQ(plain_result, kAggDone) << what;
  ASSERT_TRUE(test::SameBits(fast, plain)) << what;
  ASSERT_EQ(fast_log.values, plain_log.values) << what;
}

TEST(MicroAggregate, MatchesThePlainHeuristicOnTiedData) {
  const Kind kinds[] = {Kind::kFewValues, Kind::kInts20,      Kind::kRuns,     Kind::kReals,
                        Kind::kSortedTies, Kind::kReverseTies, Kind::kMostlyZero};
  for (Kind kind : kinds) {
    for (int32_t k : {2, 3, 5}) {
      for (int64_t n : {int64_t{3} * k - 1, int64_t{3} * k, int64_t{41}, int64_t{260}}) {
        for (int32_t cols : {1, 3}) {
          for (uint32_t seed = 1; seed <= 3; ++seed) {
            ExpectSameAsPlain({n, cols, k, kind, {}, {}}, seed);
          }
        }
      }
    }
  }
}

TEST(MicroAggregate, MatchesThePlainHeuristicWithColumnGroups) {
  for (Kind kind : {Kind::kFewValues, Kind::kReals, Kind::kRuns}) {
    ExpectSameAsPlain({120, 5, 3, kind, {2, 3}, {4, 1, 5, 2, 3}}, 7);
    ExpectSameAsPlain({90, 4, 2, kind, {1, 1, 2}, {2, 4, 3, 1}}, 8);
  }
}

// More than eight columns in a group take the general distance code and a
// centroid summed in more than one block of columns.
TEST(MicroAggregate, MatchesThePlainHeuristicOnWideGroups) {
  for (Kind kind : {Kind::kFewValues, Kind::kReals, Kind::kMostlyZero}) {
    ExpectSameAsPlain({83, 11, 3, kind, {}, {}}, 9);
    ExpectSameAsPlain({64, 12, 2, kind, {9, 3}, Identity(12)}, 10);
  }
}

// Long enough for the scans to be split over worker threads (ties across the
// split points must still go to the lowest position).
TEST(MicroAggregate, MatchesThePlainHeuristicWhenScansAreSplit) {
  SetParallelScanMinimum(64);
  for (Kind kind : {Kind::kFewValues, Kind::kRuns, Kind::kReals}) {
    ExpectSameAsPlain({1500, 3, 3, kind, {}, {}}, 21);
    ExpectSameAsPlain({700, 2, 4, kind, {}, {}}, 22);
    ExpectSameAsPlain({401, 10, 3, kind, {}, {}}, 23);
  }
  SetParallelScanMinimum(kDefaultParallelScanMinimum);
}

TEST(MicroAggregate, OptimalMethodForSingleColumnGroups) {
  DataMatrix m = test::MakeMatrix(60, 2, Kind::kInts20, 4);
  DataMatrix expected = m;
  std::vector<int32_t> sizes{1, 1};
  const std::vector<int32_t> order{1, 2};
  ASSERT_EQ(MicroAggregate(m, 3, 2, sizes.data(), order.data(), 1, {}), kAggDone);
  ASSERT_EQ(plain::OptimalUnivariate(expected, 3, {}), 1);
  EXPECT_TRUE(test::SameBits(m, expected));
}

}  // namespace
}  // namespace zev::tavelorn
