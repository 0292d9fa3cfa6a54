/*
 * Explores small texts with the engine and checks what it learns from them: code lists, value
 * ranges, record and household counts, or the error code with its line and variable. Each test
 * sets the file format, declares its variables and then explores, in that order. The two fixtures
 * differ only in the format they start from, fixed columns or comma-separated fields, and a test
 * may replace it before declaring. Later tests explore repeatedly with one engine to see what a
 * new or failed run leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace zev::test {
namespace {

using CodeList = std::vector<std::string>;

// Values are found by column position here, so the separator is empty; the last argument says that
// no line of names comes first.
class ExploreFixed : public EngineTest {
 protected:
  void SetUp() override { engine.SetInFileInfo(true, "", false); }
};

class ExploreFree : public EngineTest {
 protected:
  void SetUp() override { engine.SetInFileInfo(false, ",", false); }
};

TEST_F(ExploreFixed, BuildsCodeListsRangesAndCounts) {
  // sex (1), age (2-3, missing 99), income (4-8, numeric, missing 99999)
  Declare({Cat(1, 1), Cat(2, 2, "99", "98"), Num(4, 5)});
  // The fourth record packs its fields without blanks: sex 2, age 98 and income 1.5e2, which is
  // 150. The incomes are thus 1200, -5, 1000, 150 and 1200.
  const auto r = ExploreText("130 1200\r\n299   -5\r\n112  1e3\r\n2981.5e2\r\n130 1200\r\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(engine.NumberofRecords(), 5);
  // No record holds "9": it is the missing code Cat declares by default, and it joins the list all
  // the same.
  EXPECT_EQ(Codes(0), (CodeList{"1", "2", "9"}));
  EXPECT_EQ(Var(0).nCodes, 3);
  EXPECT_EQ(Codes(1), (CodeList{"12", "30", "99", "98"}));  // missing codes last, in their order
  EXPECT_EQ(Var(1).nCodes, 4);
  EXPECT_EQ(Var(2).MinValue, -5);
  EXPECT_EQ(Var(2).MaxValue, 1200);
  EXPECT_EQ(Var(2).nCodes, 0);
  EXPECT_FALSE(engine.State().ExploredFile.empty());
  // The length leaves out the CR LF: 1 + 2 + 5 columns.
  EXPECT_EQ(engine.State().RecordLength, 8);
}

TEST_F(ExploreFixed, VariableMustEndWithinTheFirstLine) {
  // Columns 4 to 6 overrun a line of 5 characters; columns 3 to 5 below just fit.
  Declare({Cat(4, 3)});
  auto r = ExploreText("abcde\nabcde\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, 1004);
  Declare({Cat(3, 3)});
  r = ExploreText("abcde\nabcde\n");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Codes(0), (CodeList{"cde", "9"}));
}

TEST_F(ExploreFixed, FileErrors) {
  struct Case {
    const char* what;
    std::string content;
    int32_t error, line;
  } cases[] = {
      {"empty file", "", 1002, 0},
      {"empty first line", "\nabc\n", 1002, 0},
      {"one-character first line", "a\r\nabc\n", 1002, 0},
      {"record that lost trailing blanks", "ab \nab \nab\nab \n", 1003, 3},
      {"longer record", "abc\nabcd\n", 1003, 2},
  };
  for (const auto& c : cases) {
    Declare({Cat(1, 1)});
    const auto r = ExploreText(c.content);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
    EXPECT_EQ(r.var, 0) << c.what;
  }
  Declare({Cat(1, 1)});
  const auto r = Explore(dir.File("absent.asc"));
  EXPECT_EQ(r.error, 1000);
  EXPECT_FALSE(r.ok);
}

TEST_F(ExploreFixed, NoVariables) {
  const auto r = ExploreText("abc\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, 1006);
}

TEST_F(ExploreFixed, ShortLinesAreSkippedAndNotCounted) {
  Declare({Cat(1, 2)});
  // Lines of fewer than two characters are passed over: the empty ones, "x" and the lone tab. That
  // leaves "ab", "cd" and "ef".
  const auto r = ExploreText("ab\n\nx\ncd\r\n\t\n\r\nef");  // last line without line end
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(engine.NumberofRecords(), 3);
  EXPECT_EQ(Codes(0), (CodeList{"ab", "cd", "ef", "9"}));
}

TEST_F(ExploreFixed, NumericValueThatIsNoNumber) {
  Declare({Cat(1, 1), Num(2, 3)});
  const auto r = ExploreText("1 12\n2 1a\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, 1005);
  // Line and variable both count from 1: the field " 1a" belongs to the second variable of the
  // second line.
  EXPECT_EQ(r.line, 2);
  EXPECT_EQ(r.var, 2);
  // The lists built so far stay, but nothing counts as explored.
  EXPECT_EQ(Codes(0), (CodeList{"1", "2"}));
  EXPECT_TRUE(engine.State().ExploredFile.empty());
  // -1 is the count as long as no run has succeeded.
  EXPECT_EQ(engine.NumberofRecords(), -1);
}

TEST_F(ExploreFixed, ValueOutOfRangeIsNoNumber) {
  Declare({Num(1, 5)});
  // 1e999 is written like a number but is too large for a double, so it fails just as letters
  // would.
  const auto r = ExploreText("  1.5\n1e999\n");
  EXPECT_EQ(r.error, 1005);
  EXPECT_EQ(r.line, 2);
}

TEST_F(ExploreFixed, VariablesOfNeitherKindAreNotRead) {
  // With categorical switched off and no numeric flag the variable has no kind, so "abc" and "x!z"
  // raise no error.
  VarSpec text = Cat(2, 3, "", "");
  text.categorical = false;
  Declare({Cat(1, 1), text});
  const auto r = ExploreText("1abc\n2x!z\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(Codes(1).empty());
}

TEST_F(ExploreFixed, CategoricalWeightGetsNoEmptyMissingCode) {
  VarSpec w = Cat(2, 3, "999");
  w.weight = true;
  Declare({Cat(1, 1), w});
  ASSERT_TRUE(ExploreText("1 10\n2 12\n").ok);
  // The declared "999" is not kept as a missing code for a weight, so it is absent from the list
  // below as well.
  EXPECT_EQ(Var(1).nMissing, 0);
  EXPECT_EQ(Codes(1), (CodeList{" 10", " 12"}));
  EXPECT_EQ(Var(1).MinValue, 10);
}

TEST_F(ExploreFixed, AllValuesMissingGivesMissingCodesOnly) {
  // One-character lines are no records, so the records have two columns.
  Declare({Cat(1, 1, "8", "9")});
  ASSERT_TRUE(ExploreText("9x\n8x\n9x\n").ok);
  // The order is that of the declaration, not of the file, where 9 comes first.
  EXPECT_EQ(Codes(0), (CodeList{"8", "9"}));
  bool missing = false;
  // The position counts from 0, and missing codes are found in the same list as ordinary ones.
  EXPECT_EQ(Var(0).FindVarCode("9", missing), 1);
  EXPECT_TRUE(missing);
}

TEST_F(ExploreFixed, ReadsVeryLongRecordsWhole) {
  // Lengths just below, at and just above 32000, and one far beyond. The second variable takes the
  // last two columns, so a record that was cut or split would show in its codes.
  for (size_t length : {31999u, 32000u, 32001u, 100000u}) {
    Declare({Cat(1, 1), Cat(static_cast<int32_t>(length) - 1, 2)});
    std::string a(length, '.'), b(length, '.');
    a[0] = '1';
    b[0] = '2';
    a.replace(length - 2, 2, "AB");
    b.replace(length - 2, 2, "CD");
    const auto r = ExploreText(a + "\r\n" + b + "\r\n");
    ASSERT_TRUE(r.ok) << length << " error " << r.error << " line " << r.line;
    EXPECT_EQ(engine.NumberofRecords(), 2);
    EXPECT_EQ(Codes(1), (CodeList{"AB", "CD", "9"})) << length;
  }
}

TEST_F(ExploreFixed, HouseholdsAreRunsOfEqualIdentifiers) {
  VarSpec id = Cat(1, 1);
  id.hhIdent = true;
  Declare({id, Cat(2, 1)});
  ASSERT_TRUE(ExploreText("1a\n1b\n2a\n2a\n2b\n1a\n").ok);
  // The runs are 1 1, 2 2 2 and 1: the identifier 1 counts again when it returns after another
  // household.
  EXPECT_EQ(engine.NumberOfHouseholds(), 3);
}

TEST_F(ExploreFree, FileOfNamesOnlyHasNoRecordsNorHouseholds) {
  engine.SetInFileInfo(false, ",", true);
  VarSpec id = Cat(1, 2);
  id.hhIdent = true;
  Declare({id, Cat(2, 1)});
  ASSERT_TRUE(ExploreText("hh,sex\r\n").ok);
  // The run succeeds, so the count is 0 and not the -1 of an engine that has explored nothing.
  EXPECT_EQ(engine.NumberofRecords(), 0);
  EXPECT_EQ(engine.NumberOfHouseholds(), 0);
}

TEST_F(ExploreFree, NamesLineIsNoRecord) {
  engine.SetInFileInfo(false, ";", true);
  Declare({Cat(1, 2), Num(2, 4)});
  // The empty line after the names is skipped too. Blanks and quotes around a number are removed
  // before it is read, so the values are 10, 20 and 30.
  const auto r = ExploreText("a;inc\n\n1;10\n 2 ; 20 \n3;\"30\"\n");
  ASSERT_TRUE(r.ok) << r.error << " line " << r.line;
  EXPECT_EQ(engine.NumberofRecords(), 3);
  EXPECT_EQ(Codes(0), (CodeList{" 1", " 2", " 3", "9"}));
  EXPECT_EQ(Var(1).MinValue, 10);
  EXPECT_EQ(Var(1).MaxValue, 30);
}

TEST_F(ExploreFree, FieldsAreTrimmedUnquotedAndRightJustified) {
  Declare({Cat(1, 3), Cat(2, 3), Num(3, 3)});
  const auto r = ExploreText(" 07 ,\"A\",   \n1,,1e2\n");
  ASSERT_TRUE(r.ok) << r.error << " line " << r.line << " var " << r.var;
  // " 07 " is trimmed to "07" and then padded on the left to the width of 3. A blank sorts before
  // "0", which puts "  1" first.
  EXPECT_EQ(Codes(0), (CodeList{"  1", " 07", "9"}));
  EXPECT_EQ(Codes(1), (CodeList{"   ", "  A", "9"}));  // two separators in a row: blanks
  EXPECT_EQ(Var(2).MinValue, 0);                     // blanks count as 0
  EXPECT_EQ(Var(2).MaxValue, 100);
}

TEST_F(ExploreFree, LongerFieldsAreCutToTheWidth) {
  Declare({Cat(1, 2), Cat(2, 1)});
  ASSERT_TRUE(ExploreText("abcd,x\n").ok);
  // The front of the field is kept: "abcd" at width 2 becomes "ab".
  EXPECT_EQ(Codes(0), (CodeList{"ab", "9"}));
}

TEST_F(ExploreFree, RecordsOfTheWrongShape) {
  // Three variables are declared, so a line must split into three fields, even though the first
  // variable is not read. In the last case "1::2:3" gives only two, "1" and "2:3".
  struct Case {
    const char* what;
    std::string separator;
    std::string content;
    int32_t line;
  } cases[] = {
      {"ends with the separator", ",", "1,2,3\n1,2,\n", 2},
      {"four fields", ",", "1,2,3\n1,2,3,4\n", 2},
      {"two fields", ",", "1,2\n", 1},
      {"blank separator", " ", "1 2 3\n", 1},
      {"empty separator", "", "1,2,3\n", 1},
      {"multi-byte separator, one missing", "::", "1::2::3\n1::2:3\n", 2},
  };
  for (const auto& c : cases) {
    engine.SetInFileInfo(false, c.separator, false);
    VarSpec skipped = Cat(1, 1, "", "");
    skipped.categorical = false;
    Declare({skipped, Cat(2, 1), Cat(3, 1)});
    const auto r = ExploreText(c.content);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error, 1005) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
    EXPECT_EQ(r.var, 2) << c.what;  // the first variable that is read
  }
}

TEST_F(ExploreFree, MultiByteSeparatorSplitsAsText) {
  engine.SetInFileInfo(false, "::", false);
  Declare({Cat(1, 1), Cat(2, 2)});
  // A single colon is ordinary text when the separator is two colons, so the second field of the
  // last line is "c:".
  ASSERT_TRUE(ExploreText("1::ab\n2::c:\n").ok);
  EXPECT_EQ(Codes(1), (CodeList{"ab", "c:", "9"}));
}

TEST_F(ExploreFixed, SecondExploreStartsFromEmptyLists) {
  Declare({Cat(1, 1), Num(2, 2)});
  ASSERT_TRUE(ExploreText("a10\nb20\n").ok);
  ASSERT_TRUE(ExploreText("c30\nc40\nc50\n").ok);
  // Nothing of the first run remains: codes a and b are gone, and the minimum is 30, not 10.
  EXPECT_EQ(Codes(0), (CodeList{"c", "9"}));
  EXPECT_EQ(Var(1).MinValue, 30);
  EXPECT_EQ(engine.NumberofRecords(), 3);
  // A failed run leaves no file explored, and the counts of the last good run.
  const auto r = ExploreText("d10\nxx\n");
  EXPECT_EQ(r.error, 1003);
  EXPECT_TRUE(engine.State().ExploredFile.empty());
  EXPECT_EQ(engine.NumberofRecords(), 3);
  // The code read before the failure is listed, but the missing code "9" is not, because missing
  // codes are added only when a run completes.
  EXPECT_EQ(Codes(0), (CodeList{"d"}));
}

TEST_F(ExploreFixed, BinaryGarbageEndsInAnErrorCode) {
  Declare({Cat(1, 2), Num(3, 2)});
  std::string garbage;
  // A fixed start value makes the bytes the same in every run; the unsigned arithmetic wraps
  // around by definition.
  uint32_t s = 12345;
  for (int i = 0; i < 20000; ++i) {
    s = s * 214013u + 2531011u;
    garbage.push_back(static_cast<char>(s >> 16));
  }
  const auto r = ExploreText(garbage);
  EXPECT_FALSE(r.ok);
  // Which check trips first depends on the bytes, so any of the four codes for unusable content
  // will do.
  EXPECT_TRUE(r.error == 1003 || r.error == 1005 || r.error == 1002 || r.error == 1004) << r.error;
}

}  // namespace
}  // namespace zev::test
