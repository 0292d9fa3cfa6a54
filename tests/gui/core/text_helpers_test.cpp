// Token, field and width helpers.
#include "gui/core/text_helpers.h"

#include <gtest/gtest.h>

namespace zev::gui {
namespace {

// Checks the text helpers against tables and short sequences of input and expected output.
// NextToken and NextField take a piece off the front of the string they are given, so both the
// returned piece and what is left are compared. FitToLength and ReplaceAll also change their
// argument in place, while the number and case helpers only return a result.
TEST(NextTokenTest, TakesTokensOffTheFront) {
  const struct {
    const char* line;
    bool quotes;
    const char* token;
    const char* rest;
  } cases[] = {
      {"\"999\" \"\"", true, "999", "\"\""},
      {"\"\"", true, "", ""},
      {"AGE 1  3", false, "AGE", "1  3"},
      {"  x  ", false, "x", ""},
      {"\"a b\" c", true, "a b", "c"},
      {"\"a b\" c", false, "\"a", "b\" c"},
      {"\"open quote", true, "open quote", ""},
      {"", true, "", ""},
      {"\"x\"y z", true, "x", "y z"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row, because NextToken shortens its argument.
    std::string line = c.line;
    EXPECT_EQ(NextToken(line, c.quotes), c.token) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST(NextFieldTest, SplitsAtTheSeparator) {
  std::string line = "a, b ,c";
  EXPECT_EQ(NextField(line, ","), "a");
  // The blanks around b are trimmed away.
  EXPECT_EQ(NextField(line, ","), "b");
  EXPECT_EQ(NextField(line, ","), "c");
  EXPECT_EQ(line, "");
  line = "\"x y\";z";
  EXPECT_EQ(NextField(line, ";"), "x y");
  EXPECT_EQ(line, "z");
  // A quotation mark alone is returned as it is, not taken as the start of a quoted field.
  line = "\"";
  EXPECT_EQ(NextField(line, ";"), "\"");
  line = "a;;b";
  EXPECT_EQ(NextField(line, ";"), "a");
  // Two separators in a row enclose an empty field; they are not merged.
  EXPECT_EQ(NextField(line, ";"), "");
  EXPECT_EQ(NextField(line, ";"), "b");
}

// Padding goes in front and cutting takes from the end: "99" becomes " 99", "12345" becomes "123".
// A length of 0 or less leaves the text alone.
TEST(FitToLengthTest, PadsOrCutsInPlace) {
  const struct {
    const char* text;
    int32_t length;
    const char* result;
  } cases[] = {{"99", 3, " 99"}, {"12345", 3, "123"}, {"abc", 0, "abc"}, {"", 2, "  "},
               {"abc", 3, "abc"}, {"abc", -1, "abc"}};
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(FitToLength(text, c.length), c.result);
    EXPECT_EQ(text, c.result);
  }
}

TEST(SmallHelpersTest, NumbersCaseAndReplacement) {
  EXPECT_EQ(PadNumber(4, 12), "  12");
  // The width is a minimum, so a longer number is not cut.
  EXPECT_EQ(PadNumber(2, -123), "-123");
  // A number that is not negative gets a blank where the minus sign would stand.
  EXPECT_EQ(NumberText(12), " 12");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(CheckValue(true), 1);
  EXPECT_EQ(CheckValue(false), 0);
  EXPECT_EQ(UpperAscii("sex\xe9"), "SEX\xe9");
  EXPECT_TRUE(EqualsIgnoreCase("/b", "/B"));
  // Only ASCII letters are folded, so accented bytes must match exactly.
  EXPECT_FALSE(EqualsIgnoreCase("\xe9", "\xc9"));
  std::string text = "a\tb\t\tc";
  ReplaceAll(text, "\t", " ");
  EXPECT_EQ(text, "a b  c");
  text = "aa";
  ReplaceAll(text, "a", "aa");  // one pass: never loops
  EXPECT_EQ(text, "aaaa");
  // Only spaces are stripped. The tab at the end stays, and with it the space before it.
  EXPECT_EQ(Trim("  a b \t"), "a b \t");
}

TEST(WholeNumberTest, RoundsHalfToEvenWithin32Bits) {
  // Reading stops at the first character that does not fit, so "4x" gives 4 and "1,5" gives 1.
  // Finite values too large for 32 bits go to the nearest limit, but "1e999" and "inf" give 0.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},           {"abc", 0},        {"7", 7},
      {" 7 ", 7},        {"4x", 4},         {"2.5", 2},
      {"3.5", 4},        {"-2.5", -2},      {"-3", -3},
      {"1,5", 1},        {"0x10", 0},       {"1e999", 0},
      {"inf", 0},        {"2147483647", 2147483647},
      {"99999999999", 2147483647},           {"-99999999999", -2147483647 - 1},
      {"2147483647.4", 2147483647},          {"1e9", 1000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace zev::gui
