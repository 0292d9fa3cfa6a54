// The column sort: every shortcut and the tree simulation must leave equal
// values in exactly the order of the plain quicksort, and of the routine as
// it was before the tree.
#include "tavelorn/sort_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/tavelorn/reference/current_routines.h"
#include "tests/tavelorn/reference/plain_routines.h"
#include "tests/tavelorn/test_matrices.h"

namespace zev::tavelorn {
namespace {

using test::Kind;

// Sorts copies of generated columns and compares values and record numbers with reference sorts.
// MakeValues and test::MakeColumn supply the columns, SortCopy runs one routine on a private copy
// with records numbered from 0, and Same compares two results bit by bit. ExpectSameAsReferences
// joins these for the bulk tests, which repeat it over sizes, orders, special values and tunings.
// The tuning is set through SetSortTuning and not through the sort's arguments, so it stays in
// force until it is set again; the test fixture does that after each test.
struct Sorted {
  std::vector<double> values;
  std::vector<int64_t> recs;
};

template <typename SortFn>
Sorted SortCopy(std::vector<double> values, SortFn sort) {
  // Records start as 0..n-1, so after the sort recs[i] tells where the value at i came from. This
  // is what makes the order among equal values visible.
  std::vector<int64_t> recs(values.size());
  std::iota(recs.begin(), recs.end(), 0);
  // The upper bound is inclusive: six values are sorted as 0..5, and an empty column is passed as
  // 0..-1.
  sort(values.data(), recs.data(), 0, static_cast<int64_t>(values.size()) - 1);
  return {values, recs};
}

// Values byte for byte (signed zeros, NaN patterns) and records exactly.
bool Same(const Sorted& a, const Sorted& b) {
  // Sizes are compared before memcmp so that it reads no further than both arrays reach. Empty
  // vectors are settled first because their data() may be null, which memcmp must not be given.
  return a.recs == b.recs && a.values.size() == b.values.size() &&
         (a.values.empty() ||
          std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)) == 0);
}

// Restores the production tuning when a test ends.
class SortValuesWithIndexTest : public ::testing::Test {
 protected:
  // TearDown also runs when an ASSERT has ended the test body early, so a failed test does not
  // hand its tuning on to the next one.
  void TearDown() override { SetSortTuning(SortTuning{}); }
};

enum class Order { kRandom, kSorted, kReversed, kOrganPipe, kBlocks, kAlternating, kFewSwaps };
enum class Special { kNone, kNan, kSignedZeros, kInfinities };

const char* OrderName(Order order) {
  switch (order) {
    case Order::kRandom: return "random";
    case Order::kSorted: return "sorted";
    case Order::kReversed: return "reversed";
    case Order::kOrganPipe: return "organ pipe";
    case Order::kBlocks: return "blocks";
    case Order::kAlternating: return "alternating";
    case Order::kFewSwaps: return "few swaps";
  }
  return "?";
}

// n values drawn from `distinct` values (0: almost all distinct reals) in
// the given order, with about a tenth of them replaced by special values.
std::vector<double> MakeValues(int64_t n, int distinct, Order order, Special special,
                               uint32_t seed) {
  std::mt19937 gen(seed);
  auto draw = [&] {
    if (distinct == 0) return std::uniform_real_distribution<double>(-1e6, 1e6)(gen);
    return static_cast<double>(std::uniform_int_distribution<int>(0, distinct - 1)(gen));
  };
  std::vector<double> v(n);
  for (auto& x : v) x = draw();
  // The highest value draw can give for whole numbers. With distinct = 1 it is 0, so the
  // alternating order becomes a constant column.
  const double top = distinct == 0 ? 1e6 : distinct - 1;
  switch (order) {
    case Order::kRandom: break;
    case Order::kSorted: std::sort(v.begin(), v.end()); break;
    // Sorting through reverse iterators puts the values in descending order.
    case Order::kReversed: std::sort(v.rbegin(), v.rend()); break;
    case Order::kOrganPipe:
      // The first half rises and the second falls; for n = 5 that is two values up and three down.
      std::sort(v.begin(), v.begin() + n / 2);
      std::sort(v.begin() + n / 2, v.end(), std::greater<>());
      break;
    case Order::kBlocks:
      // The inner loop advances i. It also tests i < n, because the last run may be drawn longer
      // than the room left.
      for (int64_t i = 0; i < n;) {
        const double value = draw();
        for (int len = std::uniform_int_distribution<int>(1, 20)(gen); len > 0 && i < n; --len) {
          v[i++] = value;
        }
      }
      break;
    case Order::kAlternating:
      for (int64_t i = 0; i < n; ++i) v[i] = i % 2 == 0 ? 0.0 : top;
      break;
    case Order::kFewSwaps:
      std::sort(v.begin(), v.end());
      // At least one exchange is made: n = 60 gives 2 and n = 6000 gives 121. Both indices may be
      // the same, so a column can also stay sorted.
      for (int64_t s = 0; s < n / 50 + 1; ++s) {
        std::swap(v[gen() % n], v[gen() % n]);
      }
      break;
  }
  if (special != Special::kNone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The special values go in after the order has been laid out, so they land at random places
    // and interrupt sorted stretches instead of being sorted along.
    for (auto& x : v) {
      if (gen() % 10 != 0) continue;
      const bool one = gen() % 2 == 0;
      switch (special) {
        case Special::kNone: break;
        case Special::kNan: x = nan; break;
        case Special::kSignedZeros: x = one ? -0.0 : 0.0; break;
        case Special::kInfinities: x = one ? -inf : inf; break;
      }
    }
  }
  return v;
}

// Tunings that reach every path on small data, beside the production one.
struct NamedTuning {
  const char* name;
  SortTuning tuning;
};
// The first entry is the default tuning, the one TearDown restores. The small-input test relies on
// the set as a whole to reach each path it counts.
const NamedTuning kTunings[] = {
    {"production", SortTuning{}},
    {"tree everywhere", SortTuning{1, 1000000, 1000000000, 0}},
    {"tree, no budget", SortTuning{2, 1000000, 1000000000, 8}},
    {"budget of one exchange", SortTuning{2, 1000000, 1000000000000, 1}},
    {"modes alternate", SortTuning{2, 2, 2, 2}},
};

// 1 makes a drawn column a single run of equal values; 0 stands for reals, as in MakeValues.
const int kDistinct[] = {1, 2, 3, 10, 100, 0};
const Order kOrders[] = {Order::kRandom,      Order::kSorted,      Order::kReversed,
                         Order::kOrganPipe,   Order::kBlocks,      Order::kAlternating,
                         Order::kFewSwaps};
const Special kSpecials[] = {Special::kNone, Special::kNan, Special::kSignedZeros,
                             Special::kInfinities};

// Compares with the plain quicksort, and with the previous routine where it
// is defined (it takes a range holding a NaN for sorted).
void ExpectSameAsReferences(const std::vector<double>& column, const std::string& what) {
  const Sorted fast = SortCopy(column, SortValuesWithIndex);
  // An ASSERT in a helper leaves the helper and not the test, so the caller's loops go on and
  // later mismatches are reported as well.
  ASSERT_TRUE(Same(fast, SortCopy(column, plain::SortValuesWithIndex))) << what;
  if (std::none_of(column.begin(), column.end(), [](double x) { return std::isnan(x); })) {
    ASSERT_TRUE(Same(fast, SortCopy(column, current::SortValuesWithIndex))) << what;
  }
}

TEST_F(SortValuesWithIndexTest, EqualValuesEndInThePartitionOrder) {
  // Hand-traced: a run of equal values moves its first record to its end.
  const Sorted s = SortCopy({5, 5, 5, 7, 9, 9}, SortValuesWithIndex);
  EXPECT_EQ(s.values, (std::vector<double>{5, 5, 5, 7, 9, 9}));
  // The run of 5s holds records 0, 1, 2 and ends as 1, 2, 0. The single 7 keeps record 3, and the
  // 9s turn from 4, 5 into 5, 4.
  EXPECT_EQ(s.recs, (std::vector<int64_t>{1, 2, 0, 3, 5, 4}));
  const Sorted d = SortCopy({3, 2, 1}, SortValuesWithIndex);
  EXPECT_EQ(d.recs, (std::vector<int64_t>{2, 1, 0}));
}

TEST_F(SortValuesWithIndexTest, EverySmallInputMatchesThePlainQuicksort) {
  // Every size 1..60 for each value count, order and special value, under
  // each tuning.
  SortPathCounts counts;
  for (const NamedTuning& named : kTunings) {
    SetSortTuning(named.tuning, &counts);
    for (int distinct : kDistinct) {
      for (Order order : kOrders) {
        for (Special special : kSpecials) {
          for (int64_t n = 1; n <= 60; ++n) {
            // The seed depends on size and value count alone, so n = 2 with 3 values gives 15841
            // under each tuning, order and special value. A mismatch seen under one tuning only
            // thus points to the tuning and not to the data.
            const uint32_t seed = static_cast<uint32_t>(n * 7919 + distinct);
            ExpectSameAsReferences(MakeValues(n, distinct, order, special, seed),
                                   std::string(named.name) + " " + OrderName(order) +
                                       " distinct=" + std::to_string(distinct) +
                                       " special=" + std::to_string(static_cast<int>(special)) +
                                       " n=" + std::to_string(n));
          }
        }
      }
    }
  }
  // Equal results prove little if a path was never taken. These counts fail the test when a change
  // of tuning or data stops reaching one of them.
  EXPECT_GT(counts.plain_partitions, 0);
  EXPECT_GT(counts.tree_partitions, 0);
  EXPECT_GT(counts.tree_builds, 0);
  EXPECT_GT(counts.budget_fallbacks, 0);
  EXPECT_GT(counts.bound_exits, 0);
  EXPECT_GT(counts.equal_rotations, 0);
}

TEST_F(SortValuesWithIndexTest, LargerRandomInputsMatchThePlainQuicksort) {
  std::mt19937 gen(20261230);
  for (const NamedTuning& named : kTunings) {
    SetSortTuning(named.tuning);
    for (int round = 0; round < 40; ++round) {
      // Sizes log-uniform from 61 to about 6000.
      const int64_t n = static_cast<int64_t>(std::exp(
          std::uniform_real_distribution<double>(std::log(61.0), std::log(6000.0))(gen)));
      const int distinct = kDistinct[gen() % std::size(kDistinct)];
      const Order order = kOrders[gen() % std::size(kOrders)];
      const Special special = kSpecials[gen() % std::size(kSpecials)];
      // The column gets a seed of its own from gen, whose fixed start makes the whole series
      // repeatable.
      ExpectSameAsReferences(MakeValues(n, distinct, order, special, gen()),
                             std::string(named.name) + " " + OrderName(order) +
                                 " distinct=" + std::to_string(distinct) +
                                 " n=" + std::to_string(n));
    }
  }
}

TEST_F(SortValuesWithIndexTest, TheComparisonCatchesAnotherTieOrder) {
  // A stable sort puts the same values in the same places but keeps equal
  // values in record order: the check must tell it from the quicksort.
  auto stable = [](double* values, int64_t* recs, int64_t lo, int64_t hi) {
    std::vector<std::pair<double, int64_t>> pairs;
    for (int64_t i = lo; i <= hi; ++i) pairs.push_back({values[i], recs[i]});
    // Comparing the value alone leaves the tie order to the stable sort. Comparing whole pairs
    // would bring the record number in as a second key.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int64_t i = lo; i <= hi; ++i) {
      values[i] = pairs[i - lo].first;
      recs[i] = pairs[i - lo].second;
    }
  };
  const std::vector<double> column = MakeValues(500, 3, Order::kRandom, Special::kNone, 5);
  const Sorted wrong = SortCopy(column, stable);
  const Sorted plain = SortCopy(column, plain::SortValuesWithIndex);
  // The values agree, so the failure of Same on the next line can come from the records alone.
  EXPECT_EQ(wrong.values, plain.values);
  EXPECT_FALSE(Same(wrong, plain));
  EXPECT_TRUE(Same(SortCopy(column, SortValuesWithIndex), plain));
}

TEST_F(SortValuesWithIndexTest, NanKeepsThePlainQuicksortOrder) {
  // The previous one-pass check took 1, NaN, 0 for sorted and left it so.
  const std::vector<double> column{1.0, std::numeric_limits<double>::quiet_NaN(), 0.0};
  const Sorted fast = SortCopy(column, SortValuesWithIndex);
  EXPECT_TRUE(Same(fast, SortCopy(column, plain::SortValuesWithIndex)));
  // Records 2, 0, 1 are the values 0, 1, NaN: the numbers end in order with the NaN behind them.
  EXPECT_EQ(fast.recs, (std::vector<int64_t>{2, 0, 1}));
}

TEST_F(SortValuesWithIndexTest, TiedKindsMatchThePlainQuicksort) {
  const Kind kinds[] = {Kind::kFewValues,  Kind::kInts20,      Kind::kRuns,
                        Kind::kReals,      Kind::kSortedTies,  Kind::kReverseTies,
                        Kind::kMostlyZero};
  const int64_t sizes[] = {1, 2, 3, 4, 7, 16, 61, 500, 3000};
  for (Kind kind : kinds) {
    for (int64_t n : sizes) {
      for (uint32_t seed = 1; seed <= 4; ++seed) {
        ExpectSameAsReferences(test::MakeColumn(n, kind, seed),
                               std::string(test::KindName(kind)) + " n=" + std::to_string(n) +
                                   " seed=" + std::to_string(seed));
      }
    }
  }
}

TEST_F(SortValuesWithIndexTest, MixedRangesMatchThePlainQuicksort) {
  // Sorted and reverse-sorted stretches inside a column reach the shortcuts
  // in sub-ranges of the recursion.
  std::vector<double> column;
  // Integer division makes the ties: i / 3 rises from 0 to 13 in threes, i / 4 falls from 10 to 0
  // mostly in fours, and i * 7 % 5 repeats 0, 2, 4, 1, 3.
  for (int i = 0; i < 40; ++i) column.push_back(i / 3);
  for (int i = 40; i > 0; --i) column.push_back(i / 4);
  for (int i = 0; i < 30; ++i) column.push_back((i * 7) % 5);
  // The two zeros compare equal but differ in their sign bit, so the byte comparison sees it if
  // they change places.
  column.push_back(-0.0);
  column.push_back(0.0);
  ExpectSameAsReferences(column, "mixed");
}

TEST_F(SortValuesWithIndexTest, LongColumnsNeedNoDeepRecursion) {
  for (Kind kind : {Kind::kSortedTies, Kind::kReverseTies, Kind::kFewValues}) {
    const Sorted s = SortCopy(test::MakeColumn(300000, kind, 3), SortValuesWithIndex);
    // Only ascending order is checked at this length. The tie order is left to the shorter
    // columns, where the slow plain routine can be run beside it.
    EXPECT_TRUE(std::is_sorted(s.values.begin(), s.values.end()));
  }
  const Sorted equal = SortCopy(std::vector<double>(300000, 1.0), SortValuesWithIndex);
  // The same rule as in the hand-traced case: the first record of an equal run moves to its end,
  // giving 1, 2, ..., 299999, 0.
  EXPECT_EQ(equal.recs.front(), 1);
  EXPECT_EQ(equal.recs.back(), 0);
}

TEST_F(SortValuesWithIndexTest, EmptyAndReversedBoundsSortNothing) {
  std::vector<double> v{2, 1};
  std::vector<int64_t> r{0, 1};
  // Here lo is above hi, which means an empty range. The values are out of order on purpose, so
  // any sorting would show.
  SortValuesWithIndex(v.data(), r.data(), 1, 0);
  EXPECT_EQ(v, (std::vector<double>{2, 1}));
}

}  // namespace
}  // namespace zev::tavelorn
