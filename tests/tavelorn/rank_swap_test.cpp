// Rank swapping: refusals, the pairing rules, the kept values, and the fast
// pairing against rank-by-rank probing.
#include "tavelorn/rank_swap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/tavelorn/reference/plain_routines.h"
#include "tests/tavelorn/test_matrices.h"

namespace zev::tavelorn {
namespace {

using test::Kind;

// Exercises RankSwap and PairRanks with repeatable random numbers: refused arguments, forced
// outcomes, properties of a result, and equality with the slow routines in plain. A Generator
// bundles the random source and the seed source that the routines take together, with the seed
// source fixed. Two Generators built from one seed start alike, so a fast and a plain run can be
// compared draw for draw, each run on its own Generator.
struct Generator {
  Random15 random;
  SeedSource seeds;
  explicit Generator(uint32_t seed) { seeds.Fix(seed); }
};

TEST(RankSwap, RefusedDataStayUnchanged) {
  struct Case {
    const char* name;
    int64_t rows;
    int32_t cols;
    int32_t perc;
    // 0 stands for a percentage outside 0..100, -1 for fewer than two records, -2 for no column.
    // They are tested in that order, so one record without columns at 101 per cent gives 0.
    int32_t result;
  } cases[] = {
      {"PercAbove100", 3, 2, 101, 0}, {"PercNegative", 3, 2, -1, 0}, {"PercCheckedFirst", 1, 0, 101, 0},
      {"OneRecord", 1, 2, 50, -1},    {"NoRecord", 0, 2, 50, -1},    {"NoColumn", 3, 0, 50, -2},
  };
  for (const auto& c : cases) {
    DataMatrix m = test::MakeMatrix(c.rows, c.cols, Kind::kReals, 1);
    const DataMatrix input = m;
    Generator g(5);
    EXPECT_EQ(RankSwap(m, c.perc, g.random, g.seeds), c.result) << c.name;
    EXPECT_TRUE(test::SameBits(m, input)) << c.name;
  }
}

TEST(RankSwap, NoSwapWhenTheDistanceRoundsToZero) {
  // The largest rank distance is rows * perc / 100 in integers: 10 * 9 / 100 is 0, so 9 per cent
  // behaves like 0 and still counts as success.
  for (int32_t perc : {0, 9}) {
    DataMatrix m = test::MakeMatrix(10, 2, Kind::kReals, 2);
    const DataMatrix input = m;
    Generator g(5);
    EXPECT_EQ(RankSwap(m, perc, g.random, g.seeds), 1);
    EXPECT_TRUE(test::SameBits(m, input)) << perc;
  }
}

TEST(RankSwap, TwoRecordsAlwaysExchange) {
  for (uint32_t seed = 0; seed < 20; ++seed) {
    // Two records at 50 per cent give a distance of 1, so the lower rank can only pair with the
    // upper one, whatever the seed.
    DataMatrix m = test::FromRows({{1, 7}, {2, 3}});
    Generator g(seed);
    ASSERT_EQ(RankSwap(m, 50, g.random, g.seeds), 1);
    EXPECT_EQ(m.values, (std::vector<double>{2, 3, 1, 7}));
  }
}

TEST(RankSwap, EveryColumnKeepsItsValues) {
  for (Kind kind : {Kind::kFewValues, Kind::kReals, Kind::kReverseTies}) {
    DataMatrix m = test::MakeMatrix(500, 3, kind, 9);
    const DataMatrix input = m;
    Generator g(77);
    ASSERT_EQ(RankSwap(m, 15, g.random, g.seeds), 1);
    EXPECT_FALSE(test::SameBits(m, input));
    for (int32_t c = 0; c < 3; ++c) {
      std::vector<double> before, after;
      for (int64_t r = 0; r < m.rows; ++r) {
        before.push_back(input.At(r, c));
        after.push_back(m.At(r, c));
      }
      // Sorting drops the record order, so equality here means the column holds the same values
      // with the same multiplicity.
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
      EXPECT_EQ(before, after) << test::KindName(kind) << " column " << c;
    }
  }
}

TEST(RankSwap, WithAFixedSeedEveryColumnDrawsTheSameSequence) {
  DataMatrix m;
  m.Resize(200, 2);
  const std::vector<double> column = test::MakeColumn(200, Kind::kReals, 4);
  for (int64_t r = 0; r < 200; ++r) m.At(r, 0) = m.At(r, 1) = column[r];
  Generator g(3);
  ASSERT_EQ(RankSwap(m, 30, g.random, g.seeds), 1);
  // Equal columns stay equal only because the random source is reseeded for each column and the
  // fixed seed source hands out the same seed again.
  for (int64_t r = 0; r < 200; ++r) EXPECT_EQ(m.At(r, 0), m.At(r, 1)) << r;
}

TEST(PairRanks, PartnersAreMutualAndAtMostMaxdAbove) {
  for (int64_t n : {2, 3, 10, 101, 1000}) {
    for (int32_t perc : {1, 15, 50, 100}) {
      Generator g(static_cast<uint32_t>(n + perc));
      const std::vector<int64_t> partner = PairRanks(n, perc, g.random, g.seeds);
      const int64_t maxd = n * perc / 100;
      for (int64_t i = 0; i < n; ++i) {
        // Must come first: an unset partner of -1 would be used as an index on the next line.
        ASSERT_GE(partner[i], 0);
        ASSERT_EQ(partner[partner[i]], i) << "n=" << n << " perc=" << perc << " i=" << i;
        // The bound uses the routine's own rounding: n=10 at 15 per cent allows a distance of 1,
        // and n=3 at 1 per cent allows none.
        ASSERT_LE(std::abs(partner[i] - i), maxd);
      }
    }
  }
}

TEST(PairRanks, MatchesRankByRankProbing) {
  const int64_t sizes[] = {2, 3, 7, 64, 999, 20000};
  const int32_t percs[] = {0, 1, 2, 5, 15, 33, 50, 99, 100};
  for (int64_t n : sizes) {
    for (int32_t perc : percs) {
      for (uint32_t seed : {1u, 12345u, 4000000000u}) {
        Generator fast(seed);
        Generator plain(seed);
        ASSERT_EQ(PairRanks(n, perc, fast.random, fast.seeds),
                  plain::PairRanks(n, perc, plain.random, plain.seeds))
            << "n=" << n << " perc=" << perc << " seed=" << seed;
      }
    }
  }
}

TEST(RankSwap, MatchesThePlainRoutineOnTiedData) {
  const Kind kinds[] = {Kind::kFewValues, Kind::kInts20,      Kind::kRuns,     Kind::kReals,
                        Kind::kSortedTies, Kind::kReverseTies, Kind::kMostlyZero};
  for (Kind kind : kinds) {
    for (int64_t n : {2, 5, 77, 1500}) {
      for (int32_t perc : {10, 100}) {
        DataMatrix fast = test::MakeMatrix(n, 2, kind, static_cast<uint32_t>(n));
        DataMatrix plain = fast;
        Generator gf(99), gp(99);
        ASSERT_EQ(RankSwap(fast, perc, gf.random, gf.seeds), 1);
        ASSERT_EQ(plain::RankSwap(plain, perc, gp.random, gp.seeds), 1);
        // With ties, the record that receives a swapped value depends on the order the sort leaves
        // among equal values, so this checks sort and pairing together.
        ASSERT_TRUE(test::SameBits(fast, plain)) << test::KindName(kind) << " n=" << n;
      }
    }
  }
}

}  // namespace
}  // namespace zev::tavelorn
