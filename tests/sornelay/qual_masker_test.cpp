// The masking core: hand-checked blocks and swaps, and a comparison with the
// plain rendering in reference/ on random inputs and seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "reference/plain_qual.h"
#include "sornelay/code_swap.h"
#include "sornelay/microagg_block.h"
#include "sornelay/qual_masker.h"

namespace zev::qual {
namespace {

// Columns held in memory; Write records what the core wrote.
class ColumnTable final : public CodeColumns {
 public:
  explicit ColumnTable(std::vector<std::vector<int32_t>> columns)
      : columns_(std::move(columns)), written_(columns_.size()) {
    for (size_t v = 0; v < columns_.size(); ++v) written_[v].assign(LineCount(), -1);
  }
  size_t LineCount() const override { return columns_.empty() ? 0 : columns_[0].size(); }
  void Read(size_t var, std::vector<int32_t>& codes) override { codes = columns_[var]; }
  void Write(size_t var, const std::vector<int32_t>& written) override {
    for (size_t l = 0; l < written.size(); ++l) {
      if (written[l] >= 0) written_[var][l] = written[l];
    }
  }
  std::vector<std::vector<int32_t>> columns_, written_;
};

MaskVariable Var(int32_t kind, int32_t nCodes, QualMethod method = QualMethod::kMicroAgg,
                 float p = 0) {
  return {kind, nCodes, {method, p}};
}

// One block of one variable; returns what each line receives.
std::vector<int32_t> OneVariable(const MaskVariable& var, const std::vector<int32_t>& codes,
                                 const MaskParams& params, uint32_t seed) {
  Random15 random(seed);
  std::vector<std::vector<int32_t>> written;
  EXPECT_EQ(MicroAggregateBlock({var}, {codes}, params, random, written), MaskResult::kDone);
  return written[0];
}

MaskParams Params(int32_t k, int32_t iterations = 2) {
  MaskParams p;
  p.constantK = k;
  p.numIterations = iterations;
  return p;
}

TEST(MicroAggBlockTest, HandCheckedBlocks) {
  struct Case {
    const char* label;
    MaskVariable var;
    std::vector<int32_t> codes;
    MaskParams params;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      // Frequencies 5, 1, 1 with constantK 3: S = 1 + 1 + 1 = 3, one cluster.
      {"one cluster takes the mode", Var(kNominal, 3), {0, 0, 1, 0, 2, 0, 0}, Params(3),
       {0, 0, 0, 0, 0, 0, 0}},
      {"mode of equal bars is the first code", Var(kNominal, 2), {1, 0, 1, 0}, Params(4),
       {0, 0, 0, 0}},
      // Ordinal, alfa 1: bars 0.3, 0.4, 0.3 give 1; 0.2, 0.3, 0.5 give 2.
      {"ordinal median inside", Var(kOrdinal, 3), {0, 0, 0, 1, 1, 1, 1, 2, 2, 2}, Params(10),
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"ordinal range starting at 0.5", Var(kOrdinal, 3), {0, 0, 1, 1, 1, 2, 2, 2, 2, 2},
       Params(10), {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"values outside the codes sit out", Var(kNominal, 3), {2, -1, 2, 1, -1}, Params(5),
       {-1, -1, -1, -1, -1}},
      {"outside values keep out of the histogram", Var(kNominal, 3), {2, -1, -1, -1, 1, 2},
       Params(3), {2, -1, -1, -1, 2, 2}},
      {"fewer records than constantK: unchanged", Var(kNominal, 2), {0, 1, 1}, Params(5),
       {-1, -1, -1}},
      {"no line: unchanged", Var(kNominal, 2), {}, Params(1), {}},
      {"no code: unchanged", Var(kNominal, 0), {-1, -1}, Params(1), {-1, -1}},
  };
  for (const auto& c : cases) {
    for (uint32_t seed : {1u, 77u, 123456u}) {
      EXPECT_EQ(OneVariable(c.var, c.codes, c.params, seed), c.expected) << c.label;
    }
  }
}

TEST(MicroAggBlockTest, UnchangedBlockDrawsNothing) {
  Random15 random(5), fresh(5);
  std::vector<std::vector<int32_t>> written;
  ASSERT_EQ(MicroAggregateBlock({Var(kNominal, 2)}, {{-1, -1, -1}}, Params(1), random, written),
            MaskResult::kDone);
  EXPECT_EQ(random.Next(), fresh.Next());
}

// Four patterns of frequency 1 and constantK 2: S = 4, two clusters. With
// values 0, 1, 8, 9 of an ordinal scale of 10, two centres in different
// pairs keep both clusters (0 0 8 8); two in the same pair leave one
// cluster after dissolving (all 0). A single cluster could only give all 0.
TEST(MicroAggBlockTest, FourSingletonsMakeTwoClusters) {
  MaskParams params = Params(2, 1);
  params.alwaysMode = 1;
  std::set<std::vector<int32_t>> outcomes;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    outcomes.insert(OneVariable(Var(kOrdinal, 10), {0, 1, 8, 9}, params, seed));
  }
  const std::set<std::vector<int32_t>> expected = {{0, 0, 8, 8}, {0, 0, 0, 0}};
  EXPECT_EQ(outcomes, expected);
}

TEST(MicroAggBlockTest, ClusterCountBeyondTheDraw) {
  // 32,768 distinct patterns of two variables with constantK 1.
  std::vector<int32_t> a, b;
  for (int32_t i = 0; i < 32768; ++i) {
    a.push_back(i / 256);
    b.push_back(i % 256);
  }
  Random15 random(1);
  std::vector<std::vector<int32_t>> written;
  EXPECT_EQ(MicroAggregateBlock({Var(kNominal, 128), Var(kNominal, 256)}, {a, b}, Params(1),
                                random, written),
            MaskResult::kTooManyClusters);
}

TEST(QualMaskerTest, ParametersBelowOne) {
  for (const auto& [nv, k, it] : {std::tuple{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {-3, 1, 1}}) {
    MaskParams p;
    p.numberVar = nv;
    p.constantK = k;
    p.numIterations = it;
    ColumnTable table({{0, 1}});
    Random15 random(1);
    EXPECT_EQ(MaskVariables({Var(kNominal, 2)}, p, table, random), MaskResult::kBadParams);
  }
}

// With p = 0.1 and 100 lines of distinct codes (line i holds code i, so
// sorted entry i is line i), entry 0 exchanges with one of entries 1..10
// and so receives its code.
// A partner already exchanged is exchanged again, so later codes may travel
// on; codes are only ever exchanged.
TEST(CodeSwapTest, FirstPartnerLiesInTheWindow) {
  std::vector<int32_t> codes(100);
  for (int32_t i = 0; i < 100; ++i) codes[static_cast<size_t>(i)] = i;
  std::set<int32_t> partners;
  for (uint32_t s = 1; s <= 200; ++s) {
    const uint32_t seed = s * 2654435761u;  // small seeds all start with small draws
    Random15 random(seed);
    std::vector<int32_t> written;
    SwapCodes(codes, 0.1f, random, written);
    ASSERT_EQ(written.size(), 100u);
    partners.insert(written[0]);  // entry 0 is never a later partner
    std::vector<int32_t> sorted = written;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, codes) << "seed " << seed;
  }
  // 10 needs the draw u = 1 exactly: t = 10 and j = 1 + 9u.
  EXPECT_EQ(*partners.begin(), 1);
  EXPECT_GE(*partners.rbegin(), 9);
  EXPECT_LE(*partners.rbegin(), 10);
}

TEST(CodeSwapTest, OutsideValuesKeepTheirCodeAndDoNotCount) {
  // Window 0.5 of N = 2 (not 4): t = k + 1, the partner is the next entry.
  Random15 random(1);
  std::vector<int32_t> written;
  SwapCodes({1, -1, 0, -1}, 0.5f, random, written);
  EXPECT_EQ(written, (std::vector<int32_t>{0, -1, 1, -1}));
}

TEST(CodeSwapTest, WindowsOutsideTheRecords) {
  for (const float p : {0.0f, -2.0f, 1e30f}) {
    std::vector<int32_t> codes = {3, 1, 2, 0, 2, 1};
    Random15 random(7);
    std::vector<int32_t> written;
    SwapCodes(codes, p, random, written);
    std::vector<int32_t> a = codes, b = written;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "codes are only exchanged, p " << p;
  }
}

// Random small inputs compared with the plain rendering.
struct RandomCase {
  std::vector<ref::PlainVar> vars;
  ref::PlainParams params;
  std::vector<std::vector<int>> codes;  // line x var
};

RandomCase MakeCase(Random15& g) {
  RandomCase rc;
  const auto pick = [&](int n) { return g.Next() % n; };
  const int nv = 1 + pick(4);
  for (int v = 0; v < nv; ++v) {
    ref::PlainVar pv;
    pv.kind = pick(5) == 0 ? 3 : 1 + pick(2);
    pv.nCodes = pick(7);
    const int m = pick(6);
    pv.method = m < 3 ? 'M' : m < 5 ? 'R' : '-';
    const float windows[] = {0.1f, 0.3f, 1.0f, 0.05f};
    pv.p = windows[pick(4)];
    rc.vars.push_back(pv);
  }
  rc.params.alwaysMode = pick(2);
  rc.params.randomSelection = pick(2);
  rc.params.makeConvex = pick(2);
  rc.params.numberVar = 1 + pick(3);
  rc.params.constantK = 1 + pick(4);
  rc.params.numIterations = 1 + pick(3);
  const double alfas[] = {0.2, 1.0, 2.5, 0.0};
  rc.params.alfa = alfas[pick(4)];
  const int lines = pick(40);
  for (int l = 0; l < lines; ++l) {
    std::vector<int> row;
    for (const auto& pv : rc.vars) row.push_back(pv.nCodes == 0 || pick(10) == 0 ? -1 : pick(pv.nCodes));
    rc.codes.push_back(row);
  }
  return rc;
}

std::vector<std::vector<int>> CoreMask(const RandomCase& rc, uint32_t seed) {
  std::vector<MaskVariable> vars;
  for (const auto& pv : rc.vars) {
    vars.push_back(Var(pv.kind, pv.nCodes,
                       pv.method == 'M'   ? QualMethod::kMicroAgg
                       : pv.method == 'R' ? QualMethod::kSwap
                                          : QualMethod::kNone,
                       pv.p));
  }
  std::vector<std::vector<int32_t>> columns(vars.size());
  for (const auto& row : rc.codes) {
    for (size_t v = 0; v < vars.size(); ++v) columns[v].push_back(row[v]);
  }
  ColumnTable table(columns);
  MaskParams p;
  p.alwaysMode = rc.params.alwaysMode;
  p.randomSelection = rc.params.randomSelection;
  p.makeConvex = rc.params.makeConvex;
  p.numberVar = rc.params.numberVar;
  p.constantK = rc.params.constantK;
  p.numIterations = rc.params.numIterations;
  p.alfa = rc.params.alfa;
  Random15 random(seed);
  EXPECT_EQ(MaskVariables(vars, p, table, random), MaskResult::kDone);
  std::vector<std::vector<int>> out(rc.codes.size(), std::vector<int>(vars.size(), -1));
  for (size_t l = 0; l < rc.codes.size(); ++l) {
    for (size_t v = 0; v < vars.size(); ++v) out[l][v] = table.written_[v][l];
  }
  return out;
}

TEST(QualMaskerTest, SameAsPlainRendering) {
  Random15 g(2024);
  int compared = 0, changed = 0;
  for (int n = 0; n < 3000; ++n) {
    const RandomCase rc = MakeCase(g);
    const uint32_t seed = static_cast<uint32_t>(g.Next()) * 7919u + 1;
    const auto expected = ref::PlainMask(rc.vars, rc.params, rc.codes, seed);
    ASSERT_EQ(CoreMask(rc, seed), expected) << "case " << n;
    ++compared;
    for (size_t l = 0; l < rc.codes.size(); ++l) {
      for (size_t v = 0; v < rc.vars.size(); ++v) {
        if (expected[l][v] >= 0 && expected[l][v] != rc.codes[l][v]) ++changed;
      }
    }
  }
  EXPECT_GT(changed, 1000) << "the cases must actually change codes";
}

TEST(QualMaskerTest, ComparisonCatchesAWrongTieRule) {
  Random15 g(2024);
  bool differs = false;
  for (int n = 0; n < 500 && !differs; ++n) {
    RandomCase rc = MakeCase(g);
    const uint32_t seed = 1u + static_cast<uint32_t>(n);
    const auto core = CoreMask(rc, seed);
    rc.params.lastOnTies = true;
    differs = core != ref::PlainMask(rc.vars, rc.params, rc.codes, seed);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace zev::qual
