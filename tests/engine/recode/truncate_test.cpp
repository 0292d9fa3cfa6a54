/*
 * Checks DoTruncate, which shortens the codes of a categorical variable from the right, and
 * UndoRecode, which brings back the variable's own codes. The tests load a small file, call the
 * engine and read the recoded code list, the map from old to new codes and the missing codes from
 * the variable. Missing codes are expected to stay uncut, and both calls are refused until
 * variables, an explored file and tables are present.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recode/recode_fixture.h"

namespace zev::test {
namespace {

using CodeList = std::vector<std::string>;

class TruncateTest : public RecodeTest {
 protected:
  // A three-byte variable with codes " 12", " 13", "123" and missing code
  // "999", and a one-byte variable.
  void LoadThreeByte() {
    Load({Cat(1, 3, "999"), Cat(4, 1)}, " 121\n 131\n1231\n9992\n", {{1, {1, 2}}});
    // The mapped lists below follow this order, with the missing code last.
    ASSERT_EQ(Codes(0), (CodeList{" 12", " 13", "123", "999"}));
  }
};

TEST_F(TruncateTest, CutsCharactersOffTheEnd) {
  // With nPos 1, " 12" and " 13" both become " 1", padded to "  1", and "123" becomes " 12"; four
  // old codes thus share three new ones. Zero or a negative nPos cuts nothing but still marks the
  // variable as recoded.
  struct Case {
    int32_t nPos;
    CodeList list, mapped;
    int32_t width;
  } cases[] = {
      {1, {"  1", " 12", "999"}, {"  1", "  1", " 12", "999"}, 3},
      {2, {"   ", "  1", "999"}, {"   ", "   ", "  1", "999"}, 3},
      {0, {" 12", " 13", "123", "999"}, {" 12", " 13", "123", "999"}, 3},
      {-4, {" 12", " 13", "123", "999"}, {" 12", " 13", "123", "999"}, 3},
  };
  LoadThreeByte();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nPos);
    // Each call starts from the own codes and not from the previous result: nPos 2 makes "  1" of
    // "123", where cutting the earlier " 12" again would leave blanks.
    ASSERT_TRUE(engine.DoTruncate(1, c.nPos));
    const VariableInfo& v = Var(0);
    EXPECT_TRUE(v.IsRecoded);
    EXPECT_EQ(v.RecodedCodes, c.list);
    EXPECT_EQ(v.nRecodedCodes, static_cast<int32_t>(c.list.size()));
    EXPECT_EQ(MappedCodes(0), c.mapped);
    EXPECT_EQ(v.RecodedWidth, c.width);
    EXPECT_EQ(v.nRecMissing, 1);
    EXPECT_EQ(v.RecMissing1, "999");
    EXPECT_EQ(v.RecMissing2, "999");
  }
}

TEST_F(TruncateTest, TwoMissingCodesAndRefusals) {
  LoadStandard();
  ASSERT_TRUE(engine.DoTruncate(1, 1));
  EXPECT_EQ(Var(0).RecodedCodes, (CodeList{"  ", "98", "99"}));
  EXPECT_EQ(MappedCodes(0), (CodeList{"  ", "  ", "  ", "  ", "  ", "98", "99"}));
  EXPECT_EQ(Var(0).nRecMissing, 2);

  // Cutting the whole width is refused and ends the earlier truncation.
  EXPECT_FALSE(engine.DoTruncate(1, 2));
  EXPECT_FALSE(Var(0).IsRecoded);
  ASSERT_TRUE(engine.DoTruncate(1, 1));
  EXPECT_FALSE(engine.DoTruncate(1, 3));
  EXPECT_FALSE(Var(0).IsRecoded);
  // Refusals leave the variable alone.
  ASSERT_TRUE(engine.DoTruncate(1, 1));
  EXPECT_FALSE(engine.DoTruncate(0, 1));
  EXPECT_FALSE(engine.DoTruncate(3, 0));  // numeric
  EXPECT_FALSE(engine.DoTruncate(4, 1));
  EXPECT_TRUE(Var(0).IsRecoded);
}

TEST_F(TruncateTest, VariableWithoutMissingCodes) {
  VarSpec w = Cat(1, 2, "99");
  w.weight = true;
  Load({w, Cat(3, 1)}, "101\n111\n201\n", {{1, {1, 2}}});
  ASSERT_TRUE(engine.DoTruncate(1, 1));
  // The declared "99" does not come out as a missing code for this weight variable, so nothing
  // holds the width at 2 and the new codes are one byte long.
  EXPECT_EQ(Var(0).RecodedCodes, (CodeList{"1", "2"}));
  EXPECT_EQ(Var(0).nRecMissing, 0);
  EXPECT_EQ(MappedCodes(0), (CodeList{"1", "1", "2"}));
}

TEST_F(TruncateTest, UndoReturnsToTheOwnCodes) {
  LoadStandard();
  // An unrecoded categorical variable: true, nothing changes.
  EXPECT_TRUE(engine.UndoRecode(2));
  EXPECT_FALSE(Var(1).IsRecoded);
  ASSERT_TRUE(engine.DoTruncate(1, 1));
  ASSERT_TRUE(engine.UndoRecode(1));
  const VariableInfo& a = Var(0);
  EXPECT_FALSE(a.IsRecoded);
  EXPECT_EQ(a.CodeCount(true), 7);
  // Compares addresses: the list in use must be the variable's own list and not an equal copy.
  EXPECT_EQ(&a.CurrentCodes(), &a.Codes);
  // The lookup stores the position it finds in CurCode, so it runs on a copy and leaves the
  // engine's variable alone.
  VariableInfo copy = a;
  ASSERT_TRUE(copy.LookupRecordCode(" 4"));
  EXPECT_EQ(copy.CurCode, 3);
  // Refusals.
  EXPECT_FALSE(engine.UndoRecode(0));
  EXPECT_FALSE(engine.UndoRecode(3));
  EXPECT_FALSE(engine.UndoRecode(4));
}

TEST_F(TruncateTest, NeedsVariablesTablesAndAnExploredFile) {
  EXPECT_FALSE(engine.DoTruncate(1, 1));
  EXPECT_FALSE(engine.UndoRecode(1));
  Declare(Vars());
  ASSERT_TRUE(ExploreText(Records()).ok);
  EXPECT_FALSE(engine.DoTruncate(1, 1));
  EXPECT_FALSE(engine.UndoRecode(1));
  // Declaring the tables is enough; they need not be computed before a truncation.
  DeclareTables({{1, {1, 2}}});
  EXPECT_TRUE(engine.DoTruncate(1, 1));
  EXPECT_TRUE(engine.UndoRecode(1));
}

}  // namespace
}  // namespace zev::test
