/*
 * Recodes variables through DoRecode and reads back the new code list, the map from old to new
 * codes, the width and the warning text. Two table-driven tests, one for rules that succeed and
 * one for rules that fail, load the engine once and run all their cases on it, which works because
 * each recoding starts from the original codes. The remaining tests cover what must be in place
 * before a recoding, the lookup of record codes through the map, and variables with no missing
 * codes or with nothing but missing codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recode/recode_fixture.h"

namespace zev::test {
namespace {

using CodeList = std::vector<std::string>;

// Old codes of A in list order: " 1", " 2", " 3", " 4", " 5", "98", "99".
struct RecodeCase {
  const char* what;
  std::string rules, m1, m2;
  CodeList list;    // recoded list, missing codes last
  CodeList mapped;  // what each old code becomes
  // Width is that of the widest code in the new list, to which shorter codes are padded with
  // blanks on the left. nRecMissing counts the missing codes at the end of the list.
  int32_t width, nRecMissing;
  std::string warning;
};

class DoRecodeTest : public RecodeTest {};

TEST_F(DoRecodeTest, RecodedListMapAndWarnings) {
  // In the overlap case, "9: 1, 1" names the old code 1 twice, which counts as one overlapping
  // code, while 2 to 5 stay untouched and count as four. The missing codes 98 and 99 are not
  // counted as untouched. Untouched codes keep their two bytes, so the width stays 2 even where
  // all codes show a single character, unless they merge with a narrower new code, as " 1" does
  // with "1".
  const RecodeCase cases[] = {
      {"two ranges", "1: 1-3\r\n2: 4-", "", "",
       {" 1", " 2", "98", "99"}, {" 1", " 1", " 1", " 2", " 2", "98", "99"}, 2, 2, "Recode OK"},
      {"untouched code equal to the new code", "1: 2-3", "", "",
       {" 1", " 4", " 5", "98", "99"}, {" 1", " 1", " 1", " 4", " 5", "98", "99"}, 2, 2,
       "Number of untouched codes: 3\r\n"},
      {"blanks before the new code", "  1: 2-3", "", "",
       {" 1", " 4", " 5", "98", "99"}, {" 1", " 1", " 1", " 4", " 5", "98", "99"}, 2, 2,
       "Number of untouched codes: 3\r\n"},
      {"overlap", "9: 1, 1", "", "",
       {" 2", " 3", " 4", " 5", " 9", "98", "99"}, {" 9", " 2", " 3", " 4", " 5", "98", "99"}, 2,
       2, "Number of untouched codes: 4\r\nNumber of overlapping codes: 1\r\n"},
      {"later item wins an overlap", "7: 1-3\r\n8: 2", "", "",
       {" 4", " 5", " 7", " 8", "98", "99"}, {" 7", " 8", " 7", " 4", " 5", "98", "99"}, 2, 2,
       "Number of untouched codes: 2\r\nNumber of overlapping codes: 1\r\n"},
      {"no-sense items keep their new code", "9: 7, 6-8", "", "",
       {" 1", " 2", " 3", " 4", " 5", " 9", "98", "99"},
       {" 1", " 2", " 3", " 4", " 5", "98", "99"}, 2, 2,
       "Number of untouched codes: 5\r\nNumber of \"no sense\" codes: 2\r\n"},
      {"one new missing code narrows the width", "1: 1-3\r\n2: 4-", "0", "",
       {"1", "2", "0"}, {"1", "1", "1", "2", "2", "0", "0"}, 1, 1, "Recode OK"},
      {"only the second new missing code given", "1: 1-3\r\n2: 4-", "", "X",
       {"1", "2", "X"}, {"1", "1", "1", "2", "2", "X", "X"}, 1, 1, "Recode OK"},
      {"untouched code merged with a narrower new code", "1: 2-", "0", "",
       {"1", "0"}, {"1", "1", "1", "1", "1", "0", "0"}, 1, 1, "Number of untouched codes: 1\r\n"},
      {"quoted new code merged with a narrower one", "1: 1-2\r\n\" 1\": 3-", "0", "",
       {"1", "0"}, {"1", "1", "1", "1", "1", "0", "0"}, 1, 1, "Recode OK"},
      {"two new missing codes", "1: -5", "A", "B",
       {"1", "A", "B"}, {"1", "1", "1", "1", "1", "A", "B"}, 1, 2, "Recode OK"},
      {"equal new missing codes are one", "1: -5", "A", " A",
       {" 1", " A"}, {" 1", " 1", " 1", " 1", " 1", " A", " A"}, 2, 1, "Recode OK"},
      {"old missing code to the new missing code", "7: 98", "7", "",
       {" 1", " 2", " 3", " 4", " 5", " 7"}, {" 1", " 2", " 3", " 4", " 5", " 7", " 7"}, 2, 1,
       "Number of untouched codes: 5\r\n"},
      {"untouched code equal to the new missing code", "1: 1-2", "5", "",
       {" 1", " 3", " 4", " 5"}, {" 1", " 1", " 3", " 4", " 5", " 5", " 5"}, 2, 1,
       "Number of untouched codes: 3\r\n"},
      {"range ending at a missing code", "0: 5-98", "0", "",
       {" 1", " 2", " 3", " 4", " 0"}, {" 1", " 2", " 3", " 4", " 0", " 0", " 0"}, 2, 1,
       "Number of untouched codes: 4\r\n"},
      {"up to the second missing code", "0: -99", "0", "",
       {"0"}, {"0", "0", "0", "0", "0", "0", "0"}, 1, 1, "Recode OK"},
      {"from a missing code covers nothing", "1: 98-", "", "",
       {" 1", " 2", " 3", " 4", " 5", "98", "99"}, {" 1", " 2", " 3", " 4", " 5", "98", "99"}, 2,
       2, "Number of untouched codes: 5\r\nNumber of \"no sense\" codes: 1\r\n"},
      {"range between codes that are not there", "7: 0-2", "", "",
       {" 3", " 4", " 5", " 7", "98", "99"}, {" 7", " 7", " 3", " 4", " 5", "98", "99"}, 2, 2,
       "Number of untouched codes: 3\r\n"},
      {"quoted new code with a dash", "\"1-2\": 1", "", "",
       {"  2", "  3", "  4", "  5", "1-2", " 98", " 99"},
       {"1-2", "  2", "  3", "  4", "  5", " 98", " 99"}, 3, 2, "Number of untouched codes: 4\r\n"},
      {"new codes wider than the variable", "LONG: 1-5", "", "",
       {"LONG", "  98", "  99"}, {"LONG", "LONG", "LONG", "LONG", "LONG", "  98", "  99"}, 4, 2,
       "Recode OK"},
  };
  LoadStandard();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = Recode(1, c.rules, c.m1, c.m2);
    ASSERT_TRUE(r.ok) << r.type << " line " << r.line << " pos " << r.pos;
    // Success sets type, line and pos to -1, replacing the -7 that the result starts with.
    EXPECT_EQ(r.type, -1);
    EXPECT_EQ(r.line, -1);
    EXPECT_EQ(r.pos, -1);
    EXPECT_EQ(r.warning, c.warning);
    const VariableInfo& a = Var(0);
    EXPECT_TRUE(a.IsRecoded);
    EXPECT_EQ(a.RecodedCodes, c.list);
    EXPECT_EQ(a.nRecodedCodes, static_cast<int32_t>(c.list.size()));
    // The map has one entry per old code, missing codes included, so its length stays 7 however
    // short the new list becomes.
    EXPECT_EQ(MappedCodes(0), c.mapped);
    EXPECT_EQ(a.RecodedWidth, c.width);
    EXPECT_EQ(a.nRecMissing, c.nRecMissing);
    // The missing codes close the list, so with two of them the first sits at size - 2, and with
    // one both RecMissing fields hold the last code. A case added here needs at least one missing
    // code, or the index would run past the end.
    EXPECT_EQ(a.RecMissing1, c.list[c.list.size() - static_cast<size_t>(c.nRecMissing)]);
    EXPECT_EQ(a.RecMissing2, c.list.back());
    EXPECT_EQ(engine.State().RecodeWarning, c.warning);
  }
}

struct FailCase {
  const char* what;
  int32_t var;
  std::string rules, m1;
  // Line and pos count from 1, and both are -1 when the error does not lie in the rule text. For a
  // bad item, pos names the character right after the separator, even if that is a blank: in "2:
  // 4,  -98" the comma is at 5, so the error is reported at 6.
  int32_t type, line, pos;
};

TEST_F(DoRecodeTest, FailuresLeaveTheVariableUnrecoded) {
  const FailCase cases[] = {
      {"empty text", 1, "", "", 2006, 1, 1},
      {"blank lines only", 1, "\r\n   \r\n", "", 2006, 1, 1},
      {"tab line only", 1, "\t1: 1", "", 2006, 1, 1},
      {"missing code to a valid code", 1, "7: 98", "", 3003, 1, 3},
      {"missing code reached by a range", 1, "1: 1\r\n2: 4,  -98", "", 3003, 2, 6},
      {"both ends missing", 1, "7: 98-99", "", 3003, 1, 3},
      {"valid new code, missing given", 1, "6: 98", "7", 3003, 1, 3},
      {"item code too long", 1, "5: 123", "", 2003, 1, 3},
      {"range upside down", 1, "5: 3-1", "", 2004, 1, 3},
      {"syntax", 1, "1-2: 3", "", 2000, 1, 3},
      {"new missing code over 100 bytes", 1, "1: 1", std::string(101, 'x'), 2003, -1, -1},
      {"variable 0", 0, "1: 1", "", 2005, -1, -1},
      {"variable beyond nVar", 4, "1: 1", "", 2005, -1, -1},
      {"numeric variable", 3, "1: 1", "", 2005, -1, -1},
  };
  LoadStandard();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A valid recoding comes before each case, so that the check of IsRecoded can tell a call that
    // was refused from one that failed and dropped the earlier recoding.
    ASSERT_TRUE(Recode(1, "1: 1-2").ok);
    const auto r = Recode(c.var, c.rules, c.m1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.pos, c.pos);
    // The start value of the fixture survives, which shows that a failing call does not write the
    // warning.
    EXPECT_EQ(r.warning, "(untouched)");
    // A refusal leaves the variable as it was; every later failure unrecodes it.
    EXPECT_EQ(Var(0).IsRecoded, c.type == 2005);
  }
}

TEST_F(DoRecodeTest, NeedsVariablesTablesAndAnExploredFile) {
  // The same error 2002 is expected at each stage until variables, an explored file and tables are
  // all present.
  EXPECT_EQ(Recode(1, "1: 1").type, 2002);
  Declare(Vars());
  EXPECT_EQ(Recode(1, "1: 1").type, 2002);
  ASSERT_TRUE(ExploreText(Records()).ok);
  EXPECT_EQ(Recode(1, "1: 1").type, 2002);
  DeclareTables({{1, {1, 2}}});
  // Declared tables and an explored file suffice; counting is not needed.
  EXPECT_TRUE(Recode(1, "1: 1").ok);
}

TEST_F(DoRecodeTest, EveryRecodingStartsFromTheOriginalCodes) {
  LoadStandard();
  ASSERT_TRUE(Recode(1, "1: 1-5").ok);
  // Had this worked on the result of the first recoding, where 1 to 5 had all become 1, there
  // would be no code 2 left to name and the list would stay merged.
  ASSERT_TRUE(Recode(1, "2: 2").ok);
  EXPECT_EQ(Var(0).RecodedCodes, (CodeList{" 1", " 2", " 3", " 4", " 5", "98", "99"}));
  EXPECT_EQ(MappedCodes(0), (CodeList{" 1", " 2", " 3", " 4", " 5", "98", "99"}));
  // Recoded codes are never recoded again: "1" names the old code " 1".
  ASSERT_TRUE(Recode(2, "1: 1-2").ok);
  EXPECT_EQ(Var(1).RecodedCodes, (CodeList{"1", "3", "9"}));
}

TEST_F(DoRecodeTest, RecordLookupGoesThroughTheMap) {
  LoadStandard();
  ASSERT_TRUE(Recode(1, "1: 1-3\r\n2: 4-", "0").ok);
  // The lookup stores its result in the variable itself, so it runs on a copy and leaves the
  // engine's state alone.
  VariableInfo a = Var(0);
  ASSERT_TRUE(a.LookupRecordCode(" 4"));
  // CurCode is an index into the recoded list, not the old one: " 4" is the fourth old code but
  // leads to "2", the second entry of "1", "2", "0".
  EXPECT_EQ(a.RecodedCodes[static_cast<size_t>(a.CurCode)], "2");
  ASSERT_TRUE(a.LookupRecordCode("99"));
  EXPECT_TRUE(a.CurIsMissing);
  EXPECT_EQ(a.RecodedCodes[static_cast<size_t>(a.CurCode)], "0");
  // Without missing codes the count covers "1" and "2"; with them it also takes in "0".
  EXPECT_EQ(a.CodeCount(false), 2);
  EXPECT_EQ(a.CodeCount(true), 3);
}

// A categorical weight has no missing codes: none are kept or appended.
TEST_F(DoRecodeTest, VariableWithoutMissingCodes) {
  VarSpec w = Cat(1, 1, "9");
  w.weight = true;
  Load({w, Cat(2, 1)}, "11\n21\n31\n", {{1, {1, 2}}});
  // The weight was declared with "9" as its missing code, yet none is held, and the checks below
  // depend on that.
  ASSERT_EQ(Var(0).nMissing, 0);
  auto r = Recode(1, "1: 1-2");
  ASSERT_TRUE(r.ok) << r.type;
  EXPECT_EQ(Var(0).RecodedCodes, (CodeList{"1", "3"}));
  EXPECT_EQ(Var(0).nRecMissing, 0);
  EXPECT_EQ(MappedCodes(0), (CodeList{"1", "1", "3"}));
  // A new missing code given explicitly is appended to the list even though the variable had no
  // missing code for it to replace.
  r = Recode(1, "1: 1-2", "9");
  ASSERT_TRUE(r.ok) << r.type;
  EXPECT_EQ(Var(0).RecodedCodes, (CodeList{"1", "3", "9"}));
  EXPECT_EQ(Var(0).nRecMissing, 1);
}

// Every value missing: there is no non-missing old code, so items cover only
// the missing codes they name.
TEST_F(DoRecodeTest, CodeListOfMissingCodesOnly) {
  Load({Cat(1, 1, "8", "9"), Cat(2, 1)}, "81\n91\n82\n", {{1, {1, 2}}});
  ASSERT_EQ(Codes(0), (CodeList{"8", "9"}));
  // None of the four items finds a code to cover, so each counts as no sense, but the new code "1"
  // still enters the list.
  auto r = Recode(1, "1: -5, 3-, 2-4, 1");
  ASSERT_TRUE(r.ok) << r.type;
  EXPECT_EQ(r.warning, "Number of \"no sense\" codes: 4\r\n");
  EXPECT_EQ(Var(0).RecodedCodes, (CodeList{"1", "8", "9"}));
  EXPECT_EQ(MappedCodes(0), (CodeList{"8", "9"}));
  // Naming 9 as the end of the range covers a missing code, which may not become the valid code 1.
  EXPECT_EQ(Recode(1, "1: -9").type, 3003);
  // Here the new code is itself the new missing code, so the same range is accepted, and both old
  // codes fall together into a single entry.
  r = Recode(1, "0: -9", "0");
  ASSERT_TRUE(r.ok) << r.type;
  EXPECT_EQ(MappedCodes(0), (CodeList{"0", "0"}));
  EXPECT_EQ(Var(0).RecodedCodes, (CodeList{"0"}));
}

}  // namespace
}  // namespace zev::test
