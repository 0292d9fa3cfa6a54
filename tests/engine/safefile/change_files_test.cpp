// Change files: registering them, splitting their lines, formatting their
// values, and reading them line by line against the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/safefile/change_files.h"
#include "safefile/safefile_fixture.h"

namespace zev::test {
namespace {

struct SplitCase {
  const char* line;
  int32_t nVar;
  bool ok;
  std::vector<std::string> values;
};

// An empty value is accepted between separators but not at the end, so "12.5,,XY" splits while
// "12.5,7," does not. An empty line is refused even when one value is wanted, and blanks around a
// value are kept.
TEST(SplitChangeLine, ExactlyNVarValues) {
  const SplitCase cases[] = {
      {"12.5,7,XY", 3, true, {"12.5", "7", "XY"}},
      {"12.5,,XY", 3, true, {"12.5", "", "XY"}},
      {"12.5,7", 3, false, {}},
      {"12.5,7,XY,4", 3, false, {}},   // more values than columns
      {"12.5,7,", 3, false, {}},       // empty last value
      {"", 1, false, {}},
      {"A", 1, true, {"A"}},
      {"A,B", 1, false, {}},
      {" 1 , 2", 2, true, {" 1 ", " 2"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> values;
    EXPECT_EQ(SplitChangeLine(c.line, ',', c.nVar, values), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(values, c.values) << c.line;
    }
  }
}

// A CR goes even without an LF after it, as on a last line that was cut short.
TEST(StripLineEnd, RemovesLfCrLfAndAFinalCr) {
  EXPECT_EQ(StripLineEnd("1,2\n"), "1,2");
  EXPECT_EQ(StripLineEnd("1,2\r\n"), "1,2");
  EXPECT_EQ(StripLineEnd("1,2\r"), "1,2");
  EXPECT_EQ(StripLineEnd("1,2"), "1,2");
}

// With round set the number gets roundDec decimals, otherwise nDec. The text is compared only when
// ok is true.
struct FormatCase {
  const char* what;
  bool numeric;
  int32_t nDec;
  bool round;
  int32_t roundDec;
  const char* value;
  int32_t width;
  bool ok;
  const char* text;
};

// Numbers are padded on the left, and exact halves go to the even digit: 12.5 with no decimals in
// width 4 gives "  12", and 3.25 with one decimal gives 3.2. A number too long for its field keeps
// all its characters, since cutting would change its value, while a text keeps only its first
// width letters.
TEST(FormatChangeValue, NumbersAreReprintedTextsCutOrPadded) {
  const FormatCase cases[] = {
      {"number, decimals of the variable", true, 2, false, 0, "12.5", 7, true, "  12.50"},
      {"number, rounding decimals", true, 2, true, 0, "12.5", 4, true, "  12"},
      {"number with blanks around", true, 1, false, 0, " 3.25 ", 4, true, " 3.2"},
      {"number wider than the field is kept whole", true, 1, false, 0, "104.3", 2, true, "104.3"},
      {"text after the number", true, 1, false, 0, "12abc", 5, false, ""},
      {"empty value", true, 1, false, 0, "", 5, false, ""},
      {"no number", true, 1, false, 0, "AB", 5, false, ""},
      {"hex is no number", true, 0, false, 0, "0x1A", 5, false, ""},
      {"six letters into 4", false, 0, false, 0, "ABCDEF", 4, true, "ABCD"},
      {"two letters into 4", false, 0, false, 0, "AB", 4, true, "  AB"},
  };
  for (const auto& c : cases) {
    VariableInfo var;
    var.IsNumeric = c.numeric;
    var.nDec = c.nDec;
    var.DoRound = c.round;
    var.RoundDec = c.roundDec;
    std::string text;
    EXPECT_EQ(FormatChangeValue(var, c.value, c.width, text), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(text, c.text) << c.what;
    }
  }
}

// Records have five characters, a one-character category and two numbers of two digits, so 11020
// holds 1, 10 and 20. The two records match the two lines that the reading tests ask for.
class ChangeFilesTest : public SafeFileTest {
 protected:
  void SetUp() override {
    Declare({Cat(1, 1), Num(2, 2), Num(4, 2)});
    Explore("11020\n21121\n");
  }
};

TEST_F(ChangeFilesTest, SetChangeFileChecksSlotAndArguments) {
  ASSERT_TRUE(SetNumberOfChangeFiles(st, 2));
  // Callers count variables and slots from 1, but the stored lists count from 0, so {2, 3} is kept
  // as {1, 2}. Three variables are declared, which puts the 4 further down out of range.
  const int32_t vars[] = {2, 3};
  EXPECT_FALSE(SetChangeFile(st, 3, "f", 2, vars, ","));  // one above the count
  EXPECT_FALSE(SetChangeFile(st, 0, "f", 2, vars, ","));
  EXPECT_FALSE(SetChangeFile(st, 1, "", 2, vars, ","));
  EXPECT_FALSE(SetChangeFile(st, 1, "f", 0, vars, ","));
  EXPECT_FALSE(SetChangeFile(st, 1, "f", 2, vars, ",;"));
  const int32_t bad[] = {2, 4};
  EXPECT_FALSE(SetChangeFile(st, 1, "f", 2, bad, ","));
  // The refused calls must leave the slot empty, or the valid call that follows would find it
  // taken.
  EXPECT_TRUE(st.ChangeFiles[0].FileName.empty());
  EXPECT_TRUE(SetChangeFile(st, 1, "f", 2, vars, ","));
  EXPECT_FALSE(SetChangeFile(st, 1, "g", 2, vars, ","));  // taken
  EXPECT_EQ(st.ChangeFiles[0].FileName, "f");
  EXPECT_EQ(st.ChangeFiles[0].Vars, (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(SetNumberOfChangeFiles(st, -1));
  // A refused count leaves the earlier one in place, while a count of 0 drops the registrations.
  EXPECT_EQ(st.nChangeFiles, 2);
  ASSERT_TRUE(SetNumberOfChangeFiles(st, 0));
  EXPECT_TRUE(st.ChangeFiles.empty());
}

TEST_F(ChangeFilesTest, TwoFilesFromOneCallerArrayKeepTheirOwnLists) {
  ASSERT_TRUE(SetNumberOfChangeFiles(st, 2));
  int32_t vars[] = {2, 3};
  ASSERT_TRUE(SetChangeFile(st, 1, "f", 2, vars, ","));
  // The caller reuses its array after registering; the first slot must hold its own copy or its
  // list would change here.
  vars[0] = 1;
  // Only the first element counts because nVar is 1, so the 3 still in the array is not stored.
  ASSERT_TRUE(SetChangeFile(st, 2, "g", 1, vars, ","));
  EXPECT_EQ(st.ChangeFiles[0].Vars, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(st.ChangeFiles[1].Vars, (std::vector<int32_t>{0}));
}

TEST_F(ChangeFilesTest, TheFirstFileNamingAVariableGivesItsValues) {
  // Variable 2 is named by both files, and a.tmp in the lower slot wins, giving 2 and not the 7 of
  // b.tmp. Variable 1 appears only in the second column of b.tmp, giving 8. Lookups here count
  // variables, slots and columns from 0.
  Register({{"a.tmp", "1,2\n", {3, 2}}, {"b.tmp", "7,8\n", {2, 1}}});
  const ChangeSource v2 = FindChangeFileVar(st, 1);
  EXPECT_EQ(v2.slot, 0);
  EXPECT_EQ(v2.column, 1);
  const ChangeSource v1 = FindChangeFileVar(st, 0);
  EXPECT_EQ(v1.slot, 1);
  EXPECT_EQ(v1.column, 1);
  ChangeFileSet set(st);
  // One call takes the next line of each registered file, so values from both are available
  // afterwards.
  ASSERT_TRUE(set.ReadNextLines(st));
  EXPECT_EQ(*set.ValueOf(st, 1), "2");
  EXPECT_EQ(*set.ValueOf(st, 2), "1");
  EXPECT_EQ(*set.ValueOf(st, 0), "8");
}

struct ReadCase {
  const char* what;
  const char* content;
  int32_t linesRead;  // lines that split, before the first refusal (or all)
  bool consumed;      // nothing left after two lines
};

TEST_F(ChangeFilesTest, LinesAreReadOneByOneWithTheirPositions) {
  const ReadCase cases[] = {
      {"LF", "1,2\n3,4\n", 2, true},
      {"CR LF", "1,2\r\n3,4\r\n", 2, true},
      {"no last line end", "1,2\n3,4", 2, true},
      {"trailing empty line", "1,2\n3,4\n\n", 2, true},
      {"one line too many", "1,2\n3,4\n5,6\n", 2, false},
      {"one line short", "1,2\n", 1, true},
      {"three values", "1,2\n3,4,5\n", 1, true},
      {"one value", "1\n3,4\n", 0, true},
      {"empty line inside", "\n3,4\n", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Register({{"c.tmp", c.content, {2, 3}}});
    ChangeFileSet set(st);
    int32_t read = 0;
    while (read < 2 && set.ReadNextLines(st)) ++read;
    EXPECT_EQ(read, c.linesRead);
    // What is left over is checked only after two good lines, so consumed has no effect in rows
    // that stop earlier. A trailing empty line counts as nothing left; a third line with values
    // does not.
    if (read == 2) {
      EXPECT_EQ(*set.ValueOf(st, 2), "4");
      EXPECT_EQ(set.AllConsumed(st), c.consumed);
    }
  }
}

TEST_F(ChangeFilesTest, AMissingFileRefusesTheFirstLine) {
  ASSERT_TRUE(SetNumberOfChangeFiles(st, 1));
  const int32_t vars[] = {2};
  // Registering does not look for the file, so a missing one shows only at the first read.
  ASSERT_TRUE(SetChangeFile(st, 1, dir.File("none.tmp"), 1, vars, ","));
  ChangeFileSet set(st);
  EXPECT_FALSE(set.ReadNextLines(st));
}

TEST_F(ChangeFilesTest, ASecondRunGoesOnFromTheNextLinePosition) {
  Register({{"c.tmp", "1,2\r\n3,4\r\n5,6\r\n", {2, 3}}});
  {
    ChangeFileSet set(st);
    ASSERT_TRUE(set.ReadNextLines(st));
    // "1,2" and its CR LF take 5 bytes. The position is kept in the state and not in the set,
    // which ends with this block.
    EXPECT_EQ(st.ChangeFiles[0].NextLinePos, 5);
  }
  // A new set starts from the stored position 5 and reads "3,4", which moves it on to 10.
  ChangeFileSet again(st);
  ASSERT_TRUE(again.ReadNextLines(st));
  EXPECT_EQ(*again.ValueOf(st, 1), "3");
  EXPECT_EQ(st.ChangeFiles[0].NextLinePos, 10);
}

TEST_F(ChangeFilesTest, WidthsOfNumericChangeValuesAsPrinted) {
  Var(1).nDec = 1;
  Var(2).DoRound = true;
  Var(2).RoundDec = 0;
  Register({{"c.tmp", "104.3,7,AB\n-2,12345.6,ABCDEF\n", {2, 3, 1}}});
  std::vector<int32_t> widths;
  ASSERT_TRUE(ChangeValueWidths(st, widths));
  // Indexed by variable from 0, not by file column: the file lists variables 2, 3 and 1. The
  // second variable prints as 104.3 and -2.0, the third as 7 and 12346, and the longest text of
  // each counts.
  EXPECT_EQ(widths, (std::vector<int32_t>{0, 5, 5}));  // "104.3"; "12346"; text not measured
  // Measuring reads the files but must leave the stored position at the start, so that a run
  // afterwards gets the first line.
  EXPECT_EQ(st.ChangeFiles[0].NextLinePos, 0);
}

TEST_F(ChangeFilesTest, TheLongestPrintedValueAtRoundingAndSignBoundaries) {
  Var(1).nDec = 1;
  struct Case {
    const char* what;
    const char* content;
    int32_t width;
  };
  // The width comes from the printed text, not from the largest number: a sign takes a character,
  // and rounding can add a digit. So -12.5 needs 5 where 99.9 needs 4, and in the last row x is
  // skipped and 1 prints as "1.0".
  const Case cases[] = {
      {"rounds up to a digit more", "9.94\n9.96\n", 4},        // "10.0"
      {"a tiny negative keeps its sign", "5.5\n-0.04\n", 4},   // "-0.0"
      {"negative zero", "0\n-0\n", 4},                         // "-0.0"
      {"the most negative", "-3.1\n-12.5\n-7\n", 5},          // "-12.5"
      {"larger positives", "123.45\n-1\n99.9\n", 5},          // "123.5"
      {"values that are no number are left out", "x\n1\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the file of the previous row, since a slot that is taken refuses another.
    ASSERT_TRUE(SetNumberOfChangeFiles(st, 0));
    Register({{"w.tmp", c.content, {2}}});
    std::vector<int32_t> widths;
    ASSERT_TRUE(ChangeValueWidths(st, widths));
    EXPECT_EQ(widths[1], c.width);
  }
}

}  // namespace
}  // namespace zev::test
