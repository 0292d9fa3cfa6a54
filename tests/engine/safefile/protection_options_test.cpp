// The protection options through the engine's interface: which variables
// and values each setter accepts, what it stores, and PRAM's open/close
// protocol.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine_fixture.h"

namespace zev::test {
namespace {

// Variables: 1 categorical, 2 numeric, 3 numeric and categorical, 4 weight.
class ProtectionOptionsTest : public EngineTest {
 protected:
  // By columns, the records give 1, 12, 21, 130 and 2, 05, 40, 007, so variable 2 ranges over 5-12
  // and the weight over 7-130. The range test relies on this exploration.
  void SetUp() override {
    VarSpec both = Num(4, 2);
    both.categorical = true;
    Declare({Cat(1, 1), Num(2, 2), both, Num(6, 3, "", true)});
    ASSERT_TRUE(ExploreText("11221130\n20540007\n").ok);
  }
};

// Serves both the rounding and the noise table; var counts from 1, and the noise test ignores dec.
struct SetterCase {
  const char* what;
  int32_t var;
  double value;
  int32_t dec;
  bool accepted;
};

TEST_F(ProtectionOptionsTest, SetRoundAcceptsOnlyPlainNumericVariablesAndSaneArguments) {
  const SetterCase cases[] = {
      {"numeric", 2, 5.0, 0, true},
      {"numeric, decimals", 2, 0.5, 2, true},
      {"categorical", 1, 5.0, 0, false},
      {"numeric and categorical", 3, 5.0, 0, false},
      {"weight", 4, 5.0, 0, true},
      {"base 0", 2, 0.0, 0, false},
      {"negative base", 2, -1.0, 0, false},
      {"NaN base", 2, NAN, 0, false},
      {"infinite base", 2, INFINITY, 0, false},
      {"negative decimals", 2, 5.0, -1, false},
      {"variable 0", 0, 5.0, 0, false},
      {"variable above nVar", 5, 5.0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine.SetRound(c.var, c.value, c.dec, false), c.accepted) << c.what;
    if (c.accepted) {
      const VariableInfo& v = Var(static_cast<size_t>(c.var - 1));
      EXPECT_TRUE(v.DoRound) << c.what;
      EXPECT_EQ(v.RoundBase, c.value) << c.what;
      EXPECT_EQ(v.RoundDec, c.dec) << c.what;
    }
  }
  EXPECT_FALSE(Var(0).DoRound);
  // Undo clears the switch yet still stores its arguments, so the base becomes 10.
  EXPECT_TRUE(engine.SetRound(2, 10.0, 1, true));
  EXPECT_FALSE(Var(1).DoRound);
  EXPECT_EQ(Var(1).RoundBase, 10.0);
}

// The lower bound follows from whole-number draws. The writer tests use a modulus of 2000 for 10
// percent, which is 200 per percent; at that scale 0.005 gives 1, while 0.004 gives 0.8 and leaves
// no whole step.
TEST_F(ProtectionOptionsTest, SetWeightNoiseTakesPercentagesAboveZeroUpToHundred) {
  const SetterCase cases[] = {
      {"100", 4, 100.0, 0, true},        {"10", 4, 10.0, 0, true},
      {"0.005", 4, 0.005, 0, true},      {"0.004: no noise range", 4, 0.004, 0, false},
      {"0", 4, 0.0, 0, false},           {"100.5", 4, 100.5, 0, false},
      {"negative", 4, -5.0, 0, false},   {"NaN", 4, NAN, 0, false},
      {"not a weight", 2, 10.0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine.SetWeightNoise(c.var, c.value, false), c.accepted) << c.what;
  }
  EXPECT_TRUE(Var(3).DoWeightNoise);
  // 0.005 is the last accepted value in the table, so the refused calls after it have stored
  // nothing.
  EXPECT_EQ(Var(3).WeightNoise, 0.005);
}

// Unlike rounding, coding needs only the numeric flag, so a variable that is also categorical is
// accepted. A NaN level is refused; it compares false with any value and could not trigger the
// coding.
TEST_F(ProtectionOptionsTest, CodingAcceptsEveryNumericVariable) {
  EXPECT_TRUE(engine.SetCodingTop(3, 50.0, "TOP", false));  // numeric and categorical
  EXPECT_TRUE(Var(2).DoTopCoding);
  EXPECT_EQ(Var(2).TopString, "TOP");
  EXPECT_TRUE(engine.SetCodingBottom(4, 10.0, "LOW", false));  // a weight is numeric
  EXPECT_TRUE(Var(3).DoBottomCoding);
  EXPECT_FALSE(engine.SetCodingTop(1, 50.0, "TOP", false));
  EXPECT_FALSE(engine.SetCodingBottom(1, 50.0, "LOW", false));
  EXPECT_FALSE(engine.SetCodingTop(2, NAN, "TOP", false));
  EXPECT_FALSE(engine.SetCodingBottom(0, 1.0, "LOW", false));
  EXPECT_FALSE(Var(1).DoTopCoding);
  // Undo switches off and still stores the level and text.
  EXPECT_TRUE(engine.SetCodingTop(3, 60.0, "T2", true));
  EXPECT_FALSE(Var(2).DoTopCoding);
  EXPECT_EQ(Var(2).TopLevel, 60.0);
  EXPECT_EQ(Var(2).TopString, "T2");
}

// Weight 0 is a valid setting, and the numeric variable 3 qualifies because it is categorical too.
// Without a call the weight is 50.
TEST_F(ProtectionOptionsTest, SuppressionWeightsOnlyForCategoricalVariables) {
  EXPECT_EQ(Var(0).SuppressWeight, 50);
  EXPECT_TRUE(engine.SetSuppressPrior(1, 30));
  EXPECT_TRUE(engine.SetSuppressPrior(3, 0));
  EXPECT_FALSE(engine.SetSuppressPrior(2, 30));
  EXPECT_FALSE(engine.SetSuppressPrior(5, 30));
  EXPECT_EQ(Var(0).SuppressWeight, 30);
  EXPECT_EQ(Var(2).SuppressWeight, 0);
}

TEST_F(ProtectionOptionsTest, ClearOptionsSwitchesOffNumericOptionsAndKeepsTheirValues) {
  ASSERT_TRUE(engine.SetRound(2, 5.0, 1, false));
  ASSERT_TRUE(engine.SetCodingTop(2, 50.0, "TOP", false));
  ASSERT_TRUE(engine.SetCodingBottom(2, 5.0, "LOW", false));
  ASSERT_TRUE(engine.SetWeightNoise(4, 10.0, false));
  ASSERT_TRUE(engine.SetSuppressPrior(1, 20));
  // Only the switches go off. Levels, texts and percentages stay stored, and the suppression
  // weight keeps its 20.
  engine.MakeFileSafeClearOptions();
  EXPECT_FALSE(Var(1).DoRound || Var(1).DoTopCoding || Var(1).DoBottomCoding);
  EXPECT_FALSE(Var(3).DoWeightNoise);
  EXPECT_EQ(Var(1).RoundBase, 5.0);
  EXPECT_EQ(Var(1).TopString, "TOP");
  EXPECT_EQ(Var(3).WeightNoise, 10.0);
  EXPECT_EQ(Var(0).SuppressWeight, 20);
}

TEST_F(ProtectionOptionsTest, MinMaxValueIsTheExploredRange) {
  // -7 lies outside both ranges, so it shows whether a call wrote its outputs; a refused call has
  // to leave them untouched.
  double mn = -7, mx = -7;
  ASSERT_TRUE(engine.GetMinMaxValue(2, mn, mx));
  EXPECT_EQ(mn, 5.0);
  EXPECT_EQ(mx, 12.0);
  ASSERT_TRUE(engine.GetMinMaxValue(4, mn, mx));
  EXPECT_EQ(mn, 7.0);
  EXPECT_EQ(mx, 130.0);
  mn = mx = -7;
  EXPECT_FALSE(engine.GetMinMaxValue(1, mn, mx));
  EXPECT_FALSE(engine.GetMinMaxValue(9, mn, mx));
  EXPECT_EQ(mn, -7);
  EXPECT_EQ(mx, -7);
}

// Variable 1 has codes 1, 2 and the missing 9; variable 2 codes 4, 5, 6, 7.
class PramTest : public EngineTest {
 protected:
  // Variable 3 is numeric only and serves as the one PRAM has to refuse.
  void SetUp() override {
    Declare({Cat(1, 1), Cat(2, 1), Num(3, 1)});
    ASSERT_TRUE(ExploreText("141\n252\n963\n174\n").ok);
  }
};

// SetPramVar opens a variable, SetPramValue fills the open variable by code position from 1, and
// ClosePramVar succeeds only for that variable once every position has a percentage. A failed
// close leaves it open, so the remaining values can still be set.
TEST_F(PramTest, OpenSetEveryPercentageThenClose) {
  ASSERT_TRUE(engine.SetPramVar(2, -1, false));
  EXPECT_TRUE(Var(1).DoPram);
  ASSERT_EQ(Var(1).PramKeep.size(), 4u);
  EXPECT_FALSE(engine.ClosePramVar(2));  // percentages not set yet
  for (int32_t c = 1; c <= 3; ++c) EXPECT_TRUE(engine.SetPramValue(c, 80));
  EXPECT_FALSE(engine.ClosePramVar(2));
  EXPECT_FALSE(engine.SetPramValue(5, 80));  // above the number of codes
  EXPECT_FALSE(engine.SetPramValue(0, 80));
  // PramKeep is unsigned, so a negative percentage has to be refused before it is stored. Position
  // 4 stays unset after these failures.
  EXPECT_FALSE(engine.SetPramValue(4, 101));
  EXPECT_FALSE(engine.SetPramValue(4, -1));
  EXPECT_TRUE(engine.SetPramValue(4, 100));
  EXPECT_FALSE(engine.ClosePramVar(1));  // not the open variable
  EXPECT_TRUE(engine.ClosePramVar(2));
  EXPECT_TRUE(engine.ClosePramVar(2));  // stays open
  EXPECT_EQ(Var(1).PramKeep, (std::vector<uint32_t>{80, 80, 80, 100}));
  EXPECT_EQ(Var(1).PramBandWidth, -1);
}

TEST_F(PramTest, MissingCodesGetNoPercentage) {
  ASSERT_TRUE(engine.SetPramVar(1, 1, false));
  EXPECT_EQ(Var(0).PramKeep.size(), 2u);  // codes 1 and 2; 9 is missing
  EXPECT_EQ(Var(0).PramBandWidth, 1);
}

TEST_F(PramTest, ABandWidthBelowOneLeavesTheVariableOpenAndUnset) {
  // The refusal comes after the variable was opened: DoPram is set and PramVar holds its index
  // from 0, but the bandwidth stays at -1. A false result therefore does not mean that nothing
  // changed.
  EXPECT_FALSE(engine.SetPramVar(2, 0, false));
  EXPECT_TRUE(Var(1).DoPram);
  EXPECT_EQ(engine.State().PramVar, 1);
  EXPECT_EQ(Var(1).PramBandWidth, -1);
  EXPECT_TRUE(engine.SetPramValue(1, 50));  // still open
  EXPECT_FALSE(engine.SetPramVar(2, -2, false));
}

TEST_F(PramTest, OnlyCategoricalVariables) {
  EXPECT_FALSE(engine.SetPramVar(3, -1, false));
  EXPECT_FALSE(engine.SetPramVar(0, -1, false));
  EXPECT_FALSE(engine.SetPramValue(1, 50));  // nothing open
}

TEST_F(PramTest, UndoResetsBandWidthAndEntropyOnlyWhileSomeVariableIsOpen) {
  ASSERT_TRUE(engine.SetPramVar(2, 2, false));
  ASSERT_TRUE(engine.SetPramVar(1, 1, false));  // variable 1 is now the open one
  // Undo acts on the named variable, not the open one: variable 2 goes from bandwidth 2 back to
  // -1. It also closes whichever variable is open, here variable 1, whose bandwidth 1 remains.
  ASSERT_TRUE(engine.SetPramVar(2, -1, true));  // undo of 2 while 1 is open
  EXPECT_FALSE(Var(1).DoPram);
  EXPECT_EQ(Var(1).PramBandWidth, -1);
  EXPECT_EQ(engine.State().PramVar, -1);
  // Right after: nothing open, so variable 1 keeps its bandwidth.
  ASSERT_TRUE(engine.SetPramVar(1, -1, true));
  EXPECT_FALSE(Var(0).DoPram);
  EXPECT_EQ(Var(0).PramBandWidth, 1);
  EXPECT_FALSE(engine.ClosePramVar(1));
}

}  // namespace
}  // namespace zev::test
