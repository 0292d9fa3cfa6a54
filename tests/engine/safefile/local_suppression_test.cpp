// Local suppression on the engine state: which variables the heuristics
// take for a record, the costs they weigh, the combinations that never
// cause suppression, and the entropies of the variables.
#include "engine/safefile/local_suppression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/risk/record_codes.h"
#include "tables/tables_fixture.h"

namespace zev::test {
namespace {

class LocalSuppressionTest : public StateTest {
 protected:
  // The variables (from 1) suppressed in record under the given costs.
  std::vector<int32_t> Suppressed(const std::string& record, bool prior, bool entropy,
                                  int32_t members = 1, int32_t household = -1,
                                  int32_t hhOption = 0) {
    RecordCodes codes(st);
    EXPECT_TRUE(codes.Set(st, record));
    if (entropy) ComputeEntropies(st);
    MarkPramSubTables(st);
    LocalSuppression suppression(st, prior, entropy, hhOption);
    suppression.Protect(CurCodes().data(), members, household);
    std::vector<int32_t> out;
    for (int32_t v = 0; v < st.nVar; ++v) {
      if (suppression.Suppressed()[static_cast<size_t>(v)]) out.push_back(v + 1);
    }
    return out;
  }
  int32_t Flagged(const std::string& record) {
    RecordCodes codes(st);
    EXPECT_TRUE(codes.Set(st, record));
    MarkPramSubTables(st);
    LocalSuppression suppression(st, true, false, 0);
    return suppression.FlagUnsafeCombinations(CurCodes().data(), 1, -1);
  }
  // The code positions looked up last, by variable.
  std::vector<int32_t> CurCodes() const {
    std::vector<int32_t> out;
    for (const VariableInfo& var : st.Vars) out.push_back(var.CurCode);
    return out;
  }
  void Weights(const std::vector<int32_t>& w) {
    for (size_t v = 0; v < w.size(); ++v) st.Vars[v].SuppressWeight = w[v];
  }
};

// The record 1111 is alone in each of XY, XZ, XW and YZ but no code of it
// is rare: X is in three flagged combinations, Y and Z in two, W in one.
class FourWayTest : public LocalSuppressionTest {
 protected:
  void SetUp() override {
    Load({Cat(1, 1), Cat(2, 1), Cat(3, 1), Cat(4, 1)}, "1111\n1222\n2122\n2212\n2221\n",
         {{1, {1, 2}}, {1, {1, 3}}, {1, {1, 4}}, {1, {2, 3}}});
    ASSERT_TRUE(Compute().ok);
  }
};

struct HeuristicCase {
  const char* what;
  std::vector<int32_t> weights;
  std::vector<int32_t> suppressed;
};

TEST_F(FourWayTest, TheCheaperHeuristicWinsAndATieGoesToCoverage) {
  EXPECT_EQ(Flagged("1111"), 4);
  const HeuristicCase cases[] = {
      // A: X then Y, 110; B: Y, Z, W, 30.
      {"B cheaper", {100, 10, 10, 10}, {2, 3, 4}},
      // A: X then Y, 30; B: Y, Z, W, 30: a tie keeps A.
      {"equal costs", {20, 10, 10, 10}, {1, 2}},
      // A: X then Y (Y before Z at equal cost), 20.1; B 30.
      {"A cheaper", {10, 10, 10, 10}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Weights(c.weights);
    EXPECT_EQ(Suppressed("1111", true, false), c.suppressed);
  }
}

TEST_F(FourWayTest, WithoutCostsNothingIsSuppressed) {
  EXPECT_TRUE(Suppressed("1111", false, false).empty());
}

TEST_F(FourWayTest, APramVariableTakesItsCombinationsOut) {
  st.Vars[0].DoPram = true;  // X: only YZ is left
  Weights({10, 30, 20, 10});
  EXPECT_EQ(Flagged("1111"), 1);
  EXPECT_EQ(Suppressed("1111", true, false), (std::vector<int32_t>{3}));
}

TEST_F(LocalSuppressionTest, ARareCodeIsSuppressedWithItsRelatedVariable) {
  VarSpec a = Cat(1, 1);
  a.related = 3;
  Load({a, Cat(2, 1), Cat(3, 1)}, "111\n111\n121\n121\n311\n", {{1, {1, 2}}});
  ASSERT_TRUE(Compute().ok);
  EXPECT_EQ(Suppressed("311", true, false), (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(Suppressed("111", true, false).empty());
}

TEST_F(LocalSuppressionTest, ACellWithAMissingCodeIsNeverFlagged) {
  Load({Cat(1, 1), Cat(2, 1)}, "11\n11\n22\n22\n91\n19\n", {{1, {1, 2}}});
  ASSERT_TRUE(Compute().ok);
  EXPECT_EQ(Flagged("91"), 0);
  EXPECT_EQ(Flagged("19"), 0);
}

TEST_F(LocalSuppressionTest, ARecordUnsafeOnlyInTenVariablesLosesAValue) {
  // 1111111111 shares every nine of its codes with one other record.
  std::string content = "1111111111\n";
  for (int i = 0; i < 10; ++i) {
    std::string rec(10, '1');
    rec[static_cast<size_t>(i)] = '2';
    content += rec + "\n";
  }
  std::vector<VarSpec> vars;
  std::vector<int32_t> all;
  for (int32_t i = 1; i <= 10; ++i) {
    vars.push_back(Cat(i, 1));
    all.push_back(i);
  }
  Load(vars, content, {{1, all}});
  ASSERT_TRUE(Compute().ok);
  EXPECT_EQ(Flagged("1111111111"), 1);
  Weights({50, 50, 50, 50, 10, 50, 50, 50, 50, 50});
  EXPECT_EQ(Suppressed("1111111111", true, false), (std::vector<int32_t>{5}));
}

TEST_F(LocalSuppressionTest, HouseholdVariablesCostTheHouseholdsSize) {
  VariableInfo var;
  var.SuppressWeight = 10;
  var.Entropy = 1.5;
  var.IsHHVar = true;
  struct Case {
    int32_t members, hhOption;
    bool prior, entropy;
    double cost;
  };
  const Case cases[] = {
      {4, 1, true, false, 40}, {4, 0, true, false, 10}, {4, 2, false, true, 6},
      {4, 3, true, true, 46},  {1, 1, true, true, 11.5},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(SuppressionCost(var, c.members, c.hhOption, c.prior, c.entropy), c.cost);
  }
  var.IsHHVar = false;
  EXPECT_DOUBLE_EQ(SuppressionCost(var, 4, 1, true, false), 10);
}

TEST_F(LocalSuppressionTest, EntropyOfTheCodesInBits) {
  // A: 1 and 2 once, 3 twice (1.5 bits), the missing code apart; B has
  // one code (0 bits); C is in no table and keeps 0.
  Load({Cat(1, 1), Cat(2, 1), Cat(3, 1)}, "111\n211\n311\n311\n911\n", {{1, {1, 2}}});
  ASSERT_TRUE(Compute().ok);
  ComputeEntropies(st);
  EXPECT_NEAR(st.Vars[0].Entropy, 1.5, 1e-12);
  EXPECT_EQ(st.Vars[1].Entropy, 0.0);  // one code
  EXPECT_EQ(st.Vars[2].Entropy, 0.0);  // in no table
}

}  // namespace
}  // namespace zev::test
