/*
 * Exercises the code lists of a single variable without an engine: adding and finding codes,
 * translating a record's code through a recoding, and bringing recoded codes to one width. The
 * tests rest on one layout, with sorted non-missing codes first and the missing codes at the end,
 * so a position alone tells whether a code is missing.
 */
#include "engine/variables/variable_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zev {
namespace {

using Codes = std::vector<std::string>;

TEST(AddCode, KeepsNonMissingCodesSortedAndUniqueAndMissingLast) {
  VariableInfo var;
  var.IsCategorical = true;
  // The repeated " 9" must not give a second entry. A space sorts below the digits, which puts "
  // 9" before "10".
  for (const char* c : {" 9", "10", " 8", " 9"}) var.AddCode(c, false);
  EXPECT_EQ(var.Codes, (Codes{" 8", " 9", "10"}));  // right-justified numbers sort numerically
  var.AddCode("99", true);
  var.AddCode("99", true);
  EXPECT_EQ(var.Codes, (Codes{" 8", " 9", "10", "99"}));
}

TEST(AddCode, ComparesUnsignedBytesShorterFirst) {
  VariableInfo var;
  // The byte 0xE9 is negative where char is signed and would then sort before "A". Shorter comes
  // first only when one code begins the other, as "a" does "ab"; "ab" still precedes "z".
  for (const char* c : {"\xe9", "z", "a", "ab", "A"}) var.AddCode(c, false);
  EXPECT_EQ(var.Codes, (Codes{"A", "a", "ab", "z", "\xe9"}));
}

TEST(FindCode, FindsCodesAndMissingCodes) {
  const Codes list{" 1", " 3", " 5", " 7", "11", " 8", " 9"};  // two missing codes at the end
  struct Case {
    const char* code;
    int32_t pos;
    bool missing;
  } cases[] = {
      {" 1", 0, false}, {" 3", 1, false}, {" 5", 2, false}, {" 7", 3, false},
      {"11", 4, false}, {" 8", 5, true},  {" 9", 6, true},  {" 2", -1, false},
      {"12", -1, false}, {"", -1, false},
  };
  for (const auto& c : cases) {
    // Starts from the opposite answer, so the test fails if the call leaves the flag untouched.
    bool missing = !c.missing;
    EXPECT_EQ(FindCode(list, c.code, 2, missing), c.pos) << c.code;
    EXPECT_EQ(missing, c.missing) << c.code;
  }
}

TEST(FindCode, ListOfMissingCodesOnly) {
  const Codes list{" 8", " 9"};
  bool missing = false;
  // With two missing codes in a list of two, the non-missing part is empty and the search must
  // still reach the end of the list.
  EXPECT_EQ(FindCode(list, " 9", 2, missing), 1);
  EXPECT_TRUE(missing);
  // The missing count exceeds the size of the empty list; the flag, true from the call before,
  // must be reset.
  EXPECT_EQ(FindCode({}, " 9", 2, missing), -1);
  EXPECT_FALSE(missing);
}

TEST(LookupRecordCode, GoesThroughTheRecodeMap) {
  VariableInfo var;
  var.Codes = {"1", "2", "3", "9"};
  var.nCodes = 4;
  var.nMissing = 1;
  var.Missing1 = var.Missing2 = "9";
  ASSERT_TRUE(var.LookupRecordCode("2"));
  EXPECT_EQ(var.CurCode, 1);
  ASSERT_TRUE(var.StartRecode());
  // Old positions index the map: "2" stands at position 1 and goes to 0, "3" has -1 and fails, and
  // "9" goes from position 3 to 1.
  var.RecodeMap = {0, 0, -1, 1};
  var.IsRecoded = true;
  ASSERT_TRUE(var.LookupRecordCode("2"));
  EXPECT_EQ(var.CurCode, 0);
  EXPECT_FALSE(var.LookupRecordCode("3"));  // not mapped
  EXPECT_FALSE(var.LookupRecordCode("7"));  // not in the list
  EXPECT_EQ(var.CurCode, -1);
  ASSERT_TRUE(var.LookupRecordCode("9"));
  EXPECT_TRUE(var.CurIsMissing);  // missing in the original list
}

TEST(FinishRecodedCodes, RightJustifiesToTheWidestCode) {
  VariableInfo var;
  var.Missing1 = var.Missing2 = "999";
  var.nMissing = 1;
  ASSERT_TRUE(var.StartRecode());
  // Adding returns the code's position, and a repeated code returns the one it already has.
  EXPECT_EQ(var.AddRecodedCode("1"), 0);
  EXPECT_EQ(var.AddRecodedCode("10"), 1);
  EXPECT_EQ(var.AddRecodedCode("1"), 0);
  EXPECT_EQ(var.FinishRecodedCodes("", ""), 3);  // the old missing code counts
  EXPECT_EQ(var.RecodedCodes, (Codes{"  1", " 10"}));
  EXPECT_EQ(var.FinishRecodedCodes("9", ""), 3);  // padded codes keep their width
}

TEST(PadCodeLeft, PadsShortTextsOfAnyLength) {
  EXPECT_EQ(PadCodeLeft("7", 3), "  7");
  // A text longer than the width comes back whole, not cut.
  EXPECT_EQ(PadCodeLeft("1234", 3), "1234");
  EXPECT_EQ(PadCodeLeft("", 2), "  ");
  const std::string longCode(150, 'x');
  EXPECT_EQ(PadCodeLeft(longCode, 200), std::string(50, ' ') + longCode);
}

}  // namespace
}  // namespace zev
