// The column sort: the shortcuts must leave equal values in exactly the
// order of the plain quicksort.
#include "tavelorn/sort_values.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tests/tavelorn/reference/plain_routines.h"
#include "tests/tavelorn/test_matrices.h"

namespace zev::tavelorn {
namespace {

using test::Kind;

// Compares the library's column sort with the plain quicksort, record number by record number.
// SortCopy runs either sort on its own copy of a column and returns values and record numbers as a
// Sorted. The numbers matter most: equal values look alike in any order, and only the numbers show
// how ties were arranged.
struct Sorted {
  std::vector<double> values;
  std::vector<int64_t> recs;
};

// Numbers the records from 0 and passes an inclusive upper bound. values is taken by copy, so both
// sorts can be given the same column.
template <typename SortFn>
Sorted SortCopy(std::vector<double> values, SortFn sort) {
  std::vector<int64_t> recs(values.size());
  std::iota(recs.begin(), recs.end(), 0);
  sort(values.data(), recs.data(), 0, static_cast<int64_t>(values.size()) - 1);
  return {values, recs};
}

TEST(SortValuesWithIndex, EqualValuesEndInThePartitionOrder) {
  // Hand-traced: a run of equal values moves its first record to its end.
  const Sorted s = SortCopy({5, 5, 5, 7, 9, 9}, SortValuesWithIndex);
  EXPECT_EQ(s.values, (std::vector<double>{5, 5, 5, 7, 9, 9}));
  // The pivot 5 stops at index 2, giving 2,1,0 for the fives; sorting the first two again gives
  // 1,2,0. The two nines swap in the same way.
  EXPECT_EQ(s.recs, (std::vector<int64_t>{1, 2, 0, 3, 5, 4}));
  const Sorted d = SortCopy({3, 2, 1}, SortValuesWithIndex);
  EXPECT_EQ(d.recs, (std::vector<int64_t>{2, 1, 0}));
}

TEST(SortValuesWithIndex, MatchesThePlainQuicksortOnTiedData) {
  const Kind kinds[] = {Kind::kFewValues,  Kind::kInts20,      Kind::kRuns,
                        Kind::kReals,      Kind::kSortedTies,  Kind::kReverseTies,
                        Kind::kMostlyZero};
  const int64_t sizes[] = {1, 2, 3, 4, 7, 16, 61, 500, 3000};
  for (Kind kind : kinds) {
    for (int64_t n : sizes) {
      for (uint32_t seed = 1; seed <= 4; ++seed) {
        const std::vector<double> column = test::MakeColumn(n, kind, seed);
        const Sorted fast = SortCopy(column, SortValuesWithIndex);
        const Sorted plain = SortCopy(column, plain::SortValuesWithIndex);
        ASSERT_EQ(fast.values, plain.values) << test::KindName(kind) << " n=" << n;
        ASSERT_EQ(fast.recs, plain.recs) << test::KindName(kind) << " n=" << n << " seed=" << seed;
      }
    }
  }
}

TEST(SortValuesWithIndex, MixedRangesMatchThePlainQuicksort) {
  // Sorted and reverse-sorted stretches inside a column reach the shortcuts
  // in sub-ranges of the recursion.
  std::vector<double> column;
  // Integer division makes ties: ascending runs of three here, descending runs of four in the next
  // loop.
  for (int i = 0; i < 40; ++i) column.push_back(i / 3);
  for (int i = 40; i > 0; --i) column.push_back(i / 4);
  for (int i = 0; i < 30; ++i) column.push_back((i * 7) % 5);
  // The two zeros compare equal but are distinct records, so only the record numbers show their
  // order.
  column.push_back(-0.0);
  column.push_back(0.0);
  const Sorted fast = SortCopy(column, SortValuesWithIndex);
  const Sorted plain = SortCopy(column, plain::SortValuesWithIndex);
  EXPECT_EQ(fast.recs, plain.recs);
}

TEST(SortValuesWithIndex, LongSortedAndConstantColumnsNeedNoDeepRecursion) {
  for (Kind kind : {Kind::kSortedTies, Kind::kReverseTies}) {
    // The plain sort is left out: partition by partition, a constant column of this length would
    // take about 300000 * 300000 / 2 steps.
    const Sorted s = SortCopy(test::MakeColumn(300000, kind, 3), SortValuesWithIndex);
    EXPECT_TRUE(std::is_sorted(s.values.begin(), s.values.end()));
  }
  const Sorted equal = SortCopy(std::vector<double>(300000, 1.0), SortValuesWithIndex);
  // In a constant column each partition sends its first record to the end of the range: four
  // records go 0123, 3120, 2130, 1230.
  EXPECT_EQ(equal.recs.front(), 1);
  EXPECT_EQ(equal.recs.back(), 0);
}

TEST(SortValuesWithIndex, EmptyAndReversedBoundsSortNothing) {
  std::vector<double> v{2, 1};
  std::vector<int64_t> r{0, 1};
  // A partition whose pivot lands at an end leaves such an empty range, with the upper bound one
  // below the lower.
  SortValuesWithIndex(v.data(), r.data(), 1, 0);
  EXPECT_EQ(v, (std::vector<double>{2, 1}));
}

}  // namespace
}  // namespace zev::tavelorn
