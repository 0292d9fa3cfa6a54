// The record writer on small explored files with a fixed seed: every
// protected value, both layouts, the order of the draws, and the records
// that must fail rather than be written wrong.
#include <gtest/gtest.h>

#include "engine/runtime/number_format.h"
#include "engine/safefile/value_transforms.h"
#include "safefile/safefile_fixture.h"

namespace zev::test {
namespace {

using Lines = std::vector<std::string>;

// A categorical variable, a numeric one with one decimal and the missing
// code 99999, and a weight, with blank columns between them.
class NumericWriterTest : public SafeFileTest {
 protected:
  void SetUp() override {
    VarSpec x = Num(3, 5, "99999");
    x.nDec = 1;
    Declare({Cat(1, 1), x, Num(9, 4, "", true)});
    Explore("1 012.5 0100\n2 007.5 0200\r\n9 99999 0300\n1 -07.5 0050\n");
  }
  VariableInfo& X() { return Var(1); }
  VariableInfo& W() { return Var(2); }
};

// Widths come from the values, not the input columns: the weight needs 3 for 300 although it is
// read 4 wide, while the missing code keeps the other number at 5. With the code and two fillers
// that makes 1 + 1 + 5 + 1 + 3 = 11.
TEST_F(NumericWriterTest, NumbersAreReprintedAtTheirWidthAndFillersCopied) {
  EXPECT_EQ(WriteAllOk(), (Lines{"1  12.5 100", "2   7.5 200", "9 99999 300", "1  -7.5  50"}));
  EXPECT_EQ(st.OutRecordLength, 11);
}

// 12.5 is 2.5 bases and goes to 15, 7.5 is 1.5 bases and goes to 10, and -7.5 goes to -10.
// Rounding halves to even would give 10 for the first, and rounding them upward would give -5 for
// the last.
TEST_F(NumericWriterTest, RoundingHalfAwayFromZero) {
  X().DoRound = true;
  X().RoundBase = 5;
  X().RoundDec = 0;
  EXPECT_EQ(WriteAllOk(), (Lines{"1    15 100", "2    10 200", "9 99999 300", "1   -10  50"}));
}

// Rounding runs first and the top level is inclusive: 7.5 is below the level 10, but its rounded
// value 10 reaches it.
TEST_F(NumericWriterTest, TopAndBottomCodingOfTheRoundedValue) {
  X().DoRound = true;
  X().RoundBase = 5;
  X().RoundDec = 0;
  X().DoTopCoding = true;
  X().TopLevel = 10;
  X().TopString = "TOP";
  X().DoBottomCoding = true;
  X().BottomLevel = -5;
  X().BottomString = "BOT";
  EXPECT_EQ(WriteAllOk(), (Lines{"1   TOP 100", "2   TOP 200", "9 99999 300", "1   BOT  50"}));
}

TEST_F(NumericWriterTest, BottomWinsOverTop) {
  X().DoTopCoding = true;
  X().TopLevel = 10;
  X().TopString = "TOP";
  X().DoBottomCoding = true;
  X().BottomLevel = 20;
  X().BottomString = "BOT";
  EXPECT_EQ(WriteAllOk(), (Lines{"1   BOT 100", "2   BOT 200", "9 99999 300", "1   BOT  50"}));
}

// Rounding would turn 99999 into 100000 and the top level would replace it, so the test for a
// missing code has to come before both.
TEST_F(NumericWriterTest, AMissingCodeStaysWhateverIsOn) {
  X().DoRound = true;
  X().RoundBase = 100;
  X().DoTopCoding = true;
  X().TopLevel = -1000;
  X().TopString = "T";
  X().DoWeightNoise = true;
  X().WeightNoise = 50;
  const Lines lines = WriteAllOk();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "9  99999 300");  // width 6 from 51 x -7.5
}

TEST_F(NumericWriterTest, WeightNoiseOneDrawPerRecordReplacingTheCodedText) {
  W().DoWeightNoise = true;
  W().WeightNoise = 10;
  W().DoTopCoding = true;  // noise replaces the replacement text
  W().TopLevel = 150;
  W().TopString = "HIGH";
  Random15 reference(12345);
  const double weights[] = {100, 200, 300, 50};
  Lines expected;
  const char* heads[] = {"1  12.5 ", "2   7.5 ", "9 99999 ", "1  -7.5 "};
  for (int i = 0; i < 4; ++i) {
    // r runs from -1000 to 999, so the factor lies between 0.9 and 1.0999; for weight 100, r =
    // -1000 gives 90.
    const int32_t r = reference.Next() % 2000 - 1000;
    expected.push_back(heads[i] + FormatFixedWidth((1.0 + 0.0001 * r) * weights[i], 4, 0));
  }
  EXPECT_EQ(WriteAllOk(), expected);  // width 4 from 11 x 300
}

TEST_F(NumericWriterTest, ANumberWiderThanItsFixedFieldFailsTheRecord) {
  ASSERT_TRUE(BuildFixedLayout(st, 0, {}));
  RecordWriter writer(st, random);
  std::string line;
  ASSERT_TRUE(writer.BuildRecord("1 012.5 0100", line));
  // Segment 1 is the filler, so 2 is the numeric variable. The writer takes the width from the
  // state at each record, so a change made after its construction still counts.
  st.OutputSegments[2].Width = 3;  // " 12.5" no longer fits: never "12."
  EXPECT_FALSE(writer.BuildRecord("1 012.5 0100", line));
}

TEST_F(NumericWriterTest, AValueThatIsNoNumberFailsTheRecord) {
  ASSERT_TRUE(BuildFixedLayout(st, 0, {}));
  RecordWriter writer(st, random);
  std::string line;
  EXPECT_FALSE(writer.BuildRecord("1 01x.5 0100", line));
}

// Two PRAM variables of four codes and a noisy weight, and the missing
// code 9 in the last record.
class PramWriterTest : public SafeFileTest {
 protected:
  void SetUp() override {
    Declare({Cat(1, 1), Cat(2, 1), Num(3, 3, "", true)});
    Explore("11100\n22200\n33300\n44400\n91100\n");
  }
  // Gives one percentage to each of the four codes that are not missing; bandwidth -1 allows any
  // of the other codes as the replacement.
  void Pram(size_t v, uint32_t keep, int32_t band) {
    Var(v).DoPram = true;
    Var(v).PramKeep.assign(4, keep);
    Var(v).PramBandWidth = band;
  }
};

TEST_F(PramWriterTest, KeepingEveryCode) {
  Pram(0, 100, -1);
  Pram(1, 100, 1);
  EXPECT_EQ(WriteAllOk(), (Lines{"11100", "22200", "33300", "44400", "91100"}));
}

// The expected text repeats the writer's draws from the same seed. One draw too many or too few,
// or another order, would shift the values that follow.
TEST_F(PramWriterTest, DrawsInLayoutOrderKeepTestFirst) {
  Pram(0, 0, -1);
  Pram(1, 0, 1);
  Var(2).DoWeightNoise = true;
  Var(2).WeightNoise = 10;
  Random15 ref(12345);
  const char* codes = "1234";
  const int weights[] = {100, 200, 300, 400, 100};
  Lines expected;
  for (int rec = 0; rec < 5; ++rec) {
    std::string line;
    if (rec < 4) {
      ref.Next();  // keep test of variable 1, never kept
      const int32_t x = Rand30(ref) % 3;
      // Picks among the three other codes by skipping the own index: for code 2 (index 1), x = 0,
      // 1, 2 gives 1, 3, 4.
      line += codes[x < rec ? x : x + 1];
    } else {
      line += '9';  // missing: no draw at all
    }
    ref.Next();  // keep test of variable 2
    const int32_t c = rec < 4 ? rec : 0;
    int32_t cand = -1;
    // Bandwidth 1 offers the two neighbours: x = 0 gives c - 1, and x = 1 becomes 2, giving c + 1.
    // At code 1 the lower neighbour is index -1, so the draw repeats and the number of draws
    // varies.
    do {
      int32_t x = Rand30(ref) % 2;
      if (x >= 1) x += 1;
      cand = c - 1 + x;
    } while (cand < 0 || cand >= 4);
    line += codes[cand];
    const int32_t r = ref.Next() % 2000 - 1000;
    line += FormatFixedWidth((1.0 + 0.0001 * r) * weights[rec], 4, 0);
    expected.push_back(line);
  }
  const Lines got = WriteAllOk();
  EXPECT_EQ(got, expected);
  for (int rec = 0; rec < 4; ++rec) EXPECT_NE(got[rec][0], codes[rec]);
}

// Codes 1 and 2 have keep percentage 0 and must change. Positions past the end of PramKeep count
// as kept, so the list may be shorter than the code list.
TEST_F(PramWriterTest, APositionWithoutPercentageKeepsItsCode) {
  Pram(0, 0, -1);
  Var(0).PramKeep.resize(2);  // codes 3 and 4 came later
  const Lines got = WriteAllOk();
  EXPECT_NE(got[0][0], '1');
  EXPECT_NE(got[1][0], '2');
  EXPECT_EQ(got[2][0], '3');
  EXPECT_EQ(got[3][0], '4');
}

TEST_F(PramWriterTest, AChangeFileBeatsPramAndSuppression) {
  Pram(0, 0, -1);
  Var(0).SuppressedInRecord = true;
  Register({{"virekQM1out.tmp", "A,x\nBCD,y\nC,z\nD,w\nE,v\n", {1, 2}}});
  // BCD is cut to B to fit the one-column code field, whereas a numeric change value widens its
  // field. As the change value comes first, nothing counts as suppressed.
  EXPECT_EQ(WriteAllOk(), (Lines{"Ax100", "By200", "Cz300", "Dw400", "Ev100"}));
  EXPECT_TRUE(consumed);
  EXPECT_EQ(Var(0).nSuppressed, 0);
}

// A numeric variable of explored width 3 replaced from a change file.
class ChangeWriterTest : public SafeFileTest {
 protected:
  void SetUp() override {
    VarSpec x = Num(2, 3, "999");
    x.nDec = 1;
    Declare({Cat(1, 1), x});
    Explore("11.5\n22.5\n");
  }
};

// 104.3 needs 5 characters against the explored 3, so the field grows in both records. 2.25 is
// reprinted with the variable's one decimal as 2.2, padded to 5.
TEST_F(ChangeWriterTest, AWiderChangeValueWidensTheFieldInsteadOfBeingCut) {
  Register({{"virekSU1out.tmp", "104.3\r\n2.25\r\n", {2}}});
  EXPECT_EQ(WriteAllOk(), (Lines{"1104.3", "2  2.2"}));
  EXPECT_TRUE(consumed);
}

TEST_F(ChangeWriterTest, ValuesThatFitLeaveTheLayoutAsItWas) {
  Register({{"virekMA1out.tmp", "1.7\n2.1\n", {2}}});
  EXPECT_EQ(WriteAllOk(), (Lines{"11.7", "22.1"}));
}

struct BadChangeCase {
  const char* what;
  const char* content;
  bool written;   // every record written
  bool consumed;  // and no line left over
};

// A missing or malformed line fails the record that needs it. A surplus line is noticed only by
// AllConsumed after the last record, which is why both results are checked.
TEST_F(ChangeWriterTest, BadChangeFilesAreNoticed) {
  const BadChangeCase cases[] = {
      {"one line short", "1.7\n", false, false},
      {"one line too many", "1.7\n2.1\n3.3\n", true, false},
      {"no number", "1.7\nabc\n", false, false},
      {"text after the number", "1.7\n2.1x\n", false, false},
      {"two values", "1.7\n2.1,3\n", false, false},
      {"LF", "1.7\n2.1\n", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Register({{"virekMA1out.tmp", c.content, {2}}});
    std::vector<std::string> lines;
    EXPECT_EQ(WriteAll(lines), c.written);
    if (c.written) {
      EXPECT_EQ(consumed, c.consumed);
    }
  }
}

// A suppressed variable and a recoded one: codes 10 and 11 become 1, 20
// becomes 2, the missing 99 becomes 9.
class CodeWriterTest : public SafeFileTest {
 protected:
  void SetUp() override {
    Declare({Cat(1, 1), Cat(2, 2, "99")});
    Explore("110\n211\n220\n199\n");
    VariableInfo& r = Var(1);
    ASSERT_EQ(r.Codes, (std::vector<std::string>{"10", "11", "20", "99"}));
    r.IsRecoded = true;
    r.RecodedCodes = {"1", "2", "9"};
    r.nRecodedCodes = 3;
    // Maps the index of an explored code to that of its recoded one: 20 is at index 2, maps to 1
    // and becomes 2.
    r.RecodeMap = {0, 0, 1, 2};
    r.RecMissing1 = r.RecMissing2 = "9";
    r.nRecMissing = 1;
    r.RecodedWidth = 1;
  }
};

TEST_F(CodeWriterTest, RecodedCodesAtTheRecodedWidth) {
  EXPECT_EQ(WriteAllOk(), (Lines{"11", "21", "22", "19"}));
  EXPECT_EQ(st.OutRecordLength, 2);
}

// The recoded variable gets its recoded missing code 9, not 99. The last record already held 99
// and still counts, which gives 4.
TEST_F(CodeWriterTest, SuppressedValuesAreMissingCodesAndCounted) {
  Var(0).SuppressedInRecord = true;
  Var(1).SuppressedInRecord = true;
  EXPECT_EQ(WriteAllOk(), (Lines{"99", "99", "99", "99"}));
  EXPECT_EQ(Var(0).nSuppressed, 4);
  EXPECT_EQ(Var(1).nSuppressed, 4);
}

TEST_F(CodeWriterTest, ACodeNotInTheListFailsTheRecord) {
  ASSERT_TRUE(BuildFixedLayout(st, 0, {}));
  RecordWriter writer(st, random);
  std::string line;
  // Code 20 is in the explored list and 30 is not, so 30 has no index to recode from.
  EXPECT_TRUE(writer.BuildRecord("120", line));
  EXPECT_FALSE(writer.BuildRecord("130", line));  // the file changed since exploring
}

// Separated input: a household identifier, two codes and a number.
class FreeWriterTest : public SafeFileTest {
 protected:
  void SetUp() override {
    st.InIsFixedFormat = false;
    st.InSeparator = ",";
    VarSpec id = Cat(1, 2, "99");
    id.hhIdent = true;
    VarSpec x = Num(1, 4, "9999");
    x.nDec = 1;
    Declare({id, Cat(1, 3, "999"), x, Cat(1, 2, "99")});
    Explore("01,A,1.5,x\n01,\"B\",12.0, \n02,C,9999,yy\n");
    st.OutIsFixedFormat = false;
    st.OutSeparator = ";";
  }
};

struct FreeCase {
  const char* what;
  bool quotes;
  int32_t hhOption;
  Lines lines;
};

// Codes are padded on the left to their width, so A becomes three characters. The blank last value
// of the second record is written empty without quotes, but as two blanks inside them.
TEST_F(FreeWriterTest, ValuesSeparatorsAndQuotes) {
  const FreeCase cases[] = {
      {"as read", false, 1, {"01;  A; 1.5; x", "01;  B;12.0;", "02;  C;9999;yy"}},
      {"identifier left out: no leading separator", false, 3,
       {"  A; 1.5; x", "  B;12.0;", "  C;9999;yy"}},
      {"codes in quotes, numbers not", true, 3,
       {"\"  A\"; 1.5;\" x\"", "\"  B\";12.0;\"  \"", "\"  C\";9999;\"yy\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    st.OutStringsInQuotes = c.quotes;
    EXPECT_EQ(WriteAllOk(c.hhOption), c.lines);
  }
}

// The counter is written without padding, and writing records does not advance it.
TEST_F(FreeWriterTest, HouseholdNumberUnderOptionTwo) {
  st.HouseholdCounter = 7;
  EXPECT_EQ(WriteAllOk(2), (Lines{"7;  A; 1.5; x", "7;  B;12.0;", "7;  C;9999;yy"}));
}

TEST_F(FreeWriterTest, AFillerInTheFreeLayoutFailsTheRecord) {
  BuildFreeLayout(st, 0);
  OutputSegment filler;
  filler.Width = 2;
  st.OutputSegments.push_back(filler);
  RecordWriter writer(st, random);
  std::string line;
  EXPECT_FALSE(writer.BuildRecord("01,A,1.5,x", line));
}

TEST_F(FreeWriterTest, ARecordThatDoesNotSplitFails) {
  BuildFreeLayout(st, 0);
  RecordWriter writer(st, random);
  std::string line;
  // The record has three values for four declared variables, so the last one would have nothing to
  // read.
  EXPECT_FALSE(writer.BuildRecord("01,A,1.5", line));
}

}  // namespace
}  // namespace zev::test
