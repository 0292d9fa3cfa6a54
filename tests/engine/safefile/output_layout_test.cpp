// The record layout of the protected file: segments and fillers of the
// fixed layout, output widths, and the properties reported per variable.
#include <gtest/gtest.h>

#include "engine/safefile/output_layout.h"
#include "safefile/safefile_fixture.h"

namespace zev::test {
namespace {

// Runs the layout code on small inline records and compares the segments, widths and reported
// properties with values worked out by hand. The tests work on the shared state st in a fixed
// order: declare the variables, explore the text, then build a layout or ask for a width, since
// widths depend on the explored values. Properties can be read only once a layout exists. This
// struct holds the segment fields under test so that whole lists compare in one assertion, with
// variable index -1 marking a filler.
struct Seg {
  int32_t var, inStart, inLength, start, width;
  bool operator==(const Seg&) const = default;
};

std::vector<Seg> Segments(const EngineState& st) {
  std::vector<Seg> out;
  for (const auto& s : st.OutputSegments) {
    out.push_back({s.VarIndex, s.InStart, s.InLength, s.Start, s.Width});
  }
  return out;
}

class OutputLayoutTest : public SafeFileTest {};

TEST_F(OutputLayoutTest, VariablesSortedByPlaceWithFillersBetween) {
  // Declared out of place order: columns 6-8, then 1-3, in a 10-byte record.
  Declare({Cat(6, 3, "999"), Cat(1, 3, "999")});
  Explore("abc12def34\nabd12deg34\n");
  ASSERT_TRUE(BuildFixedLayout(st, 0, {}));
  // Positions count from 0 here, while declarations count columns from 1: variable index 1 at
  // columns 1-3 comes first, and index 0 at columns 6-8 starts at 5. The fillers take the gaps 3-4
  // and 8-9, the last one reaching the end of the 10-byte record.
  EXPECT_EQ(Segments(st), (std::vector<Seg>{{1, 0, 3, 0, 3},
                                            {-1, 3, 2, 3, 2},
                                            {0, 5, 3, 5, 3},
                                            {-1, 8, 2, 8, 2}}));
  EXPECT_EQ(st.nOutputSegments, 4);
  EXPECT_EQ(st.OutRecordLength, 10);
}

// Columns 1-3 and 3-4 share column 3. The refusal also has to leave the segment count at 0.
TEST_F(OutputLayoutTest, OverlappingVariablesAreRefused) {
  Declare({Cat(1, 3, "999"), Cat(3, 2, "99")});
  Explore("abcde\n");
  EXPECT_FALSE(BuildFixedLayout(st, 0, {}));
  EXPECT_EQ(st.nOutputSegments, 0);
}

TEST_F(OutputLayoutTest, TwoVariablesAtTheSameStartOverlap) {
  Declare({Cat(1, 2, "99"), Cat(1, 2, "99")});
  Explore("ab\n");
  EXPECT_FALSE(BuildFixedLayout(st, 0, {}));
}

TEST_F(OutputLayoutTest, FixedLayoutNeedsFixedColumnInput) {
  st.InIsFixedFormat = false;
  st.InSeparator = ",";
  Declare({Cat(1, 1), Cat(1, 1)});
  Explore("1,2\n");
  EXPECT_FALSE(BuildFixedLayout(st, 0, {}));
}

struct WidthCase {
  const char* what;
  void (*set)(VariableInfo&);
  int32_t width;
};

TEST_F(OutputLayoutTest, NumericWidthFollowsTheProtectedValues) {
  const WidthCase cases[] = {
      {"extremes with the decimals", [](VariableInfo&) {}, 5},  // "-12.5", "103.2"
      {"missing code longer", [](VariableInfo& v) { v.Missing1 = v.Missing2 = "9999999"; }, 7},
      {"rounded extremes", [](VariableInfo& v) {
         v.DoRound = true; v.RoundBase = 1; v.RoundDec = 3;
       }, 7},  // "103.000", "-13.000"
      {"top text", [](VariableInfo& v) { v.DoTopCoding = true; v.TopString = "TOPCODED"; }, 8},
      {"bottom text", [](VariableInfo& v) { v.DoBottomCoding = true; v.BottomString = "LOW"; }, 5},
      {"noise: percentage plus one", [](VariableInfo& v) { v.DoWeightNoise = true; v.WeightNoise = 10; }, 6},  // "1135.2"
  };
  // Declaring and exploring again per case drops the options of the case before; otherwise the 8
  // wide top text would still count in the bottom text case, which expects 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Declare({Num(1, 5, "99999")});
    Var(0).nDec = 1;
    Explore("103.2\n-12.5\n");
    c.set(Var(0));
    EXPECT_EQ(OutputWidth(st, 0, 0, 0), c.width);
  }
}

// Asking for the width also changes the variable: both texts are padded on the left to the
// resulting width, so they line up with the numbers.
TEST_F(OutputLayoutTest, ReplacementTextsArePaddedToTheWidth) {
  Declare({Num(1, 3, "999")});
  Explore("100\n 20\n");
  Var(0).DoTopCoding = true;
  Var(0).TopString = "T";
  Var(0).DoBottomCoding = true;
  Var(0).BottomString = "B";
  EXPECT_EQ(OutputWidth(st, 0, 0, 0), 3);
  EXPECT_EQ(Var(0).TopString, "  T");
  EXPECT_EQ(Var(0).BottomString, "  B");
}

TEST_F(OutputLayoutTest, ANumericVariableWithoutValuesHasNoValueWidth) {
  Declare({Cat(1, 1), Num(2, 2, "99")});
  Explore("199\n299\n");
  EXPECT_EQ(OutputWidth(st, 1, 0, 0), 2);  // its missing code only
  Var(1).DoWeightNoise = true;
  Var(1).WeightNoise = 50;
  Var(1).DoRound = true;
  Var(1).RoundBase = 5;
  EXPECT_EQ(OutputWidth(st, 1, 0, 0), 2);
}

TEST_F(OutputLayoutTest, ChangeFileValuesWidenTheirFixedField) {
  // 104.3 in a field explored as 2 wide would be written cut to "10".
  Declare({Cat(1, 1), Num(2, 2)});
  Var(1).nDec = 0;
  Explore("112\n234\n");
  // A 0 asks for no extra width, so the explored 2 stands. The 5 needed by 104.3 raises it, and
  // the record becomes 1 + 5 = 6.
  ASSERT_TRUE(BuildFixedLayout(st, 0, {0, 0}));
  EXPECT_EQ(st.OutputSegments[1].Width, 2);
  ASSERT_TRUE(BuildFixedLayout(st, 0, {0, 5}));
  EXPECT_EQ(st.OutputSegments[1].Width, 5);
  EXPECT_EQ(st.OutRecordLength, 6);
}

TEST_F(OutputLayoutTest, HouseholdIdentifierOptions) {
  VarSpec id = Cat(1, 2, "99");
  id.hhIdent = true;
  Declare({id, Cat(3, 1)});
  Explore("011\n012\n023\n");
  st.WriterRecords = 12345;  // five digits
  EXPECT_EQ(OutputWidth(st, 0, 1, 0), 2);
  EXPECT_EQ(OutputWidth(st, 0, 2, 0), 5);
  EXPECT_EQ(OutputWidth(st, 0, 3, 0), 0);
  EXPECT_EQ(OutputWidth(st, 1, 3, 0), 1);
  ASSERT_TRUE(BuildFixedLayout(st, 3, {}));
  // The dropped identifier keeps its segment with output width 0, so the next variable starts at 0
  // in the output although it is read from position 2.
  EXPECT_EQ(Segments(st), (std::vector<Seg>{{0, 0, 2, 0, 0}, {1, 2, 1, 0, 1}}));
}

TEST_F(OutputLayoutTest, RecodedWidth) {
  Declare({Cat(1, 3, "999")});
  Explore("123\n456\n");
  Var(0).IsRecoded = true;
  Var(0).RecodedWidth = 1;
  EXPECT_EQ(OutputWidth(st, 0, 0, 0), 1);
}

TEST_F(OutputLayoutTest, VarPropertiesInTheFixedLayout) {
  VarSpec id = Cat(1, 2, "99");
  id.hhIdent = true;
  Declare({id, Cat(3, 1, "8", "9"), Num(4, 2)});
  Explore("01112\n02234\n");
  VarProperties p;
  EXPECT_FALSE(GetVarProperties(st, 2, p));  // no layout yet
  ASSERT_TRUE(BuildFixedLayout(st, 3, {}));
  Var(1).nSuppressed = 4;
  Var(1).Entropy = 1.5;
  Var(1).PramBandWidth = 2;
  ASSERT_TRUE(GetVarProperties(st, 2, p));
  EXPECT_EQ(p.StartPos, 1);  // the identifier before it is left out
  EXPECT_EQ(p.nPos, 1);
  EXPECT_EQ(p.nSuppress, 4);
  EXPECT_EQ(p.Entropy, 1.5);
  EXPECT_EQ(p.BandWidth, 2);
  EXPECT_EQ(p.Missing1, "8");
  EXPECT_EQ(p.Missing2, "9");
  // Codes 1 and 2 come from the data; the declared missing codes 8 and 9 occur in no record and
  // are counted separately.
  EXPECT_EQ(p.NofCodes, 2);
  EXPECT_EQ(p.NofMissing, 2);
  ASSERT_TRUE(GetVarProperties(st, 3, p));
  EXPECT_EQ(p.StartPos, 2);
  EXPECT_EQ(p.nPos, 2);
  EXPECT_EQ(p.NofCodes, 0);  // not categorical
  // p still held 8 from the call before, so this also checks that old texts are overwritten.
  EXPECT_EQ(p.Missing1, "");
  EXPECT_FALSE(GetVarProperties(st, 4, p));
  EXPECT_FALSE(GetVarProperties(st, 0, p));
}

TEST_F(OutputLayoutTest, VarPropertiesCountWrittenValuesInTheFreeLayout) {
  st.InIsFixedFormat = false;
  st.InSeparator = ",";
  st.OutIsFixedFormat = false;
  VarSpec id = Cat(1, 2, "99");
  id.hhIdent = true;
  Declare({id, Cat(1, 1), Cat(1, 1)});
  Explore("01,1,2\n02,2,3\n");
  BuildFreeLayout(st, 3);
  VarProperties p;
  // The identifier has width 0 and takes no place, so positions 1 and 2 go to the second and third
  // variables. Here a position is a rank among the written values, not a column.
  ASSERT_TRUE(GetVarProperties(st, 1, p));
  EXPECT_EQ(p.nPos, 0);
  ASSERT_TRUE(GetVarProperties(st, 2, p));
  EXPECT_EQ(p.StartPos, 1);
  ASSERT_TRUE(GetVarProperties(st, 3, p));
  EXPECT_EQ(p.StartPos, 2);
}

}  // namespace
}  // namespace zev::test
