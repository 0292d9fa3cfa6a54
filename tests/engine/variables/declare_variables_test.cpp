/*
 * Declares variables through SetNumberVar and SetVariable and inspects the engine state that
 * results. SetNumberVar has to come first, because it sets the range that variable indexes are
 * checked against and throws away what was known of earlier variables. Arguments count from 1 and
 * the stored positions from 0, with -1 standing for none. A refused call can still change the
 * state, and several tests pin down exactly what remains.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace zev::test {
namespace {

class DeclareVariables : public EngineTest {};

TEST_F(DeclareVariables, SetNumberVarCountsVariables) {
  EXPECT_TRUE(engine.SetNumberVar(3));
  EXPECT_EQ(engine.State().nVar, 3);
  // The result is false, but the call takes effect: the three variables are gone. The valid call
  // that follows makes the second reset to 0 visible.
  EXPECT_FALSE(engine.SetNumberVar(0));
  EXPECT_EQ(engine.State().nVar, 0);
  EXPECT_TRUE(engine.SetNumberVar(2));
  EXPECT_FALSE(engine.SetNumberVar(-4));  // acts as 0
  EXPECT_EQ(engine.State().nVar, 0);
  EXPECT_TRUE(engine.State().Vars.empty());
}

TEST_F(DeclareVariables, SetVariableChecksItsArguments) {
  struct Case {
    const char* what;
    int32_t index, bPos, nPos, nDec;
    const char *m1, *m2;
    bool cat, num, weight;
    int32_t related;
    bool ok;
  } cases[] = {
      {"plain categorical", 1, 1, 2, 0, "99", "", true, false, false, 0, true},
      {"width 99", 1, 1, 99, 0, "9", "", true, false, false, 0, true},
      {"width 100", 1, 1, 100, 0, "9", "", true, false, false, 0, false},
      {"width 0", 1, 1, 0, 0, "9", "", true, false, false, 0, false},
      {"bPos 0", 1, 0, 2, 0, "9", "", true, false, false, 0, false},
      {"nDec -1", 1, 1, 2, -1, "9", "", true, false, false, 0, false},
      {"index 0", 0, 1, 2, 0, "9", "", true, false, false, 0, false},
      {"index past nVar", 4, 1, 2, 0, "9", "", true, false, false, 0, false},
      {"categorical without missing codes", 1, 1, 2, 0, "", "", true, false, false, 0, false},
      {"numeric without missing codes", 1, 1, 2, 0, "", "", false, true, false, 0, false},
      {"weight without missing codes", 1, 1, 2, 0, "", "", false, false, true, 0, true},
      {"neither kind without missing codes", 1, 1, 2, 0, "", "", false, false, false, 0, true},
      {"related variable 3", 1, 1, 2, 0, "9", "", true, false, false, 3, true},
      {"related variable past nVar", 1, 1, 2, 0, "9", "", true, false, false, 4, false},
      {"negative related variable", 1, 1, 2, 0, "9", "", true, false, false, -1, false},
  };
  for (const auto& c : cases) {
    // Starts each case with three fresh variables, so an accepted declaration cannot influence the
    // next case. Index 4 and related variable 4 are therefore the first values out of range, while
    // related variable 0 means there is none.
    ASSERT_TRUE(engine.SetNumberVar(3));
    EXPECT_EQ(engine.SetVariable(c.index, c.bPos, c.nPos, c.nDec, c.m1, c.m2, false, false, c.cat,
                                 c.num, c.weight, c.related),
              c.ok)
        << c.what;
  }
  // With no variables left even index 1 is refused, though the other arguments would be accepted.
  EXPECT_FALSE(engine.SetNumberVar(0));
  EXPECT_FALSE(engine.SetVariable(1, 1, 1, 0, "9", "", false, false, true, false, false, 0));
}

TEST_F(DeclareVariables, MissingCodes) {
  struct Case {
    const char *m1, *m2;
    int32_t n;
    const char *s1, *s2;
  } cases[] = {
      {"9", "", 1, "9", "9"},
      {"", "9", 1, "9", "9"},
      {"9", "9", 1, "9", "9"},
      {"8", "9", 2, "8", "9"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(engine.SetNumberVar(1));
    ASSERT_TRUE(engine.SetVariable(1, 1, 1, 0, c.m1, c.m2, false, false, true, false, false, 0));
    // A single missing code fills both fields, whichever argument carried it, and two equal codes
    // count as one. Code that reads Missing1 and Missing2 thus finds a usable value in both when
    // nMissing is 1.
    EXPECT_EQ(Var(0).nMissing, c.n) << c.m1 << "/" << c.m2;
    EXPECT_EQ(Var(0).Missing1, c.s1);
    EXPECT_EQ(Var(0).Missing2, c.s2);
  }
}

TEST_F(DeclareVariables, WeightBecomesNumericWithoutMissingCodes) {
  ASSERT_TRUE(engine.SetNumberVar(1));
  // Neither the categorical nor the numeric flag is passed; the weight flag alone makes the
  // variable numeric and drops both missing codes given here.
  ASSERT_TRUE(engine.SetVariable(1, 1, 4, 2, "9999", "8888", false, false, false, false, true, 0));
  EXPECT_TRUE(Var(0).IsNumeric);
  EXPECT_EQ(Var(0).nMissing, 0);
  EXPECT_EQ(Var(0).Missing1, "");
  EXPECT_EQ(Var(0).Missing2, "");
}

TEST_F(DeclareVariables, PlaceStaysStoredWhenTheMissingCheckFails) {
  ASSERT_TRUE(engine.SetNumberVar(1));
  // The place is stored before the missing codes are checked and the kind only afterwards. The
  // refused call therefore leaves start 5 behind as position 4, while the variable does not become
  // categorical.
  EXPECT_FALSE(engine.SetVariable(1, 5, 3, 1, "", "", false, false, true, false, false, 0));
  EXPECT_EQ(Var(0).bPos, 4);
  EXPECT_EQ(Var(0).nPos, 3);
  EXPECT_EQ(Var(0).nDec, 1);
  EXPECT_FALSE(Var(0).IsCategorical);
}

TEST_F(DeclareVariables, HouseholdIdentifierAndVariables) {
  ASSERT_TRUE(engine.SetNumberVar(3));
  // The first flag after the missing codes marks the household identifier and the second a
  // household variable. Variables are declared in the order 1, 3, 2 to tell declaration order from
  // index order.
  ASSERT_TRUE(engine.SetVariable(1, 1, 2, 0, "99", "", true, false, true, false, false, 0));
  ASSERT_TRUE(engine.SetVariable(3, 3, 1, 0, "9", "", false, true, true, false, false, 1));
  ASSERT_TRUE(engine.SetVariable(2, 4, 1, 0, "9", "", true, true, true, false, false, 0));
  EXPECT_TRUE(engine.State().HasHHIdent);
  EXPECT_EQ(engine.State().HHIdentVar, 1);  // the last one declared wins
  // Positions from 0 in order of declaration: variable 3 came before variable 2.
  EXPECT_EQ(engine.State().HHVars, (std::vector<uint32_t>{2, 1}));
  // Related variable 1 is stored as position 0, so the argument 0, meaning none, needs the
  // separate value -1.
  EXPECT_EQ(Var(2).RelatedVar, 0);
  EXPECT_EQ(Var(0).RelatedVar, -1);
}

TEST_F(DeclareVariables, SetNumberVarForgetsEverythingAboutTheOldVariables) {
  Declare({[] {
             VarSpec v = Cat(1, 1);
             v.hhIdent = true;
             return v;
           }(),
           Cat(2, 1)});
  engine.SetInFileInfo(true, "", false);
  // The first column is the household identifier. The three records carry 1, 1 and 2, which makes
  // two households.
  ASSERT_TRUE(ExploreText("11\n12\n21\n").ok);
  ASSERT_EQ(engine.State().nHouseholds, 2);
  // The number of variables stays the same, yet everything derived from the old ones must still be
  // cleared.
  ASSERT_TRUE(engine.SetNumberVar(2));
  EXPECT_FALSE(engine.State().HasHHIdent);
  EXPECT_EQ(engine.State().HHIdentVar, -1);
  EXPECT_EQ(engine.State().nHouseholds, 0);
  EXPECT_TRUE(engine.State().ExploredFile.empty());
  EXPECT_EQ(engine.State().PramVar, -1);
  EXPECT_EQ(engine.NumberofRecords(), 3);  // kept, as CleanAll keeps it
}

}  // namespace
}  // namespace zev::test
