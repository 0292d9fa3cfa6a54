// Field texts of SPSS values: the table of rules, the formats, and reading a
// field back. The comparison with PSPP's own WRITE is in spss_bridge_test.
#include "gui/core/spss_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zev::gui {
namespace {

// One row of the table of rules. With digits set, the field is filled with leading zeros instead
// of blanks.
struct NumberCase {
  double value;
  bool systemMissing;
  int32_t width;
  int32_t decimals;
  bool digits;
  const char* expected;  // nullptr: does not fit
};

TEST(SpssField, NumbersFollowTheWriteRules) {
  // The width is judged after rounding: 999.6 becomes 1000 and no longer fits 3 columns. A
  // negative value that rounds to zero loses its sign, as -0.04 does. The last row is 2 to the
  // power 52 plus 1, where a double has no room for a half, so rounding by adding 0.5 would change
  // the number.
  const NumberCase cases[] = {
      {98, false, 3, 0, false, " 98"},
      {99, false, 3, 0, false, " 99"},
      {-1, false, 8, 2, false, "   -1.00"},
      {0.145, false, 4, 2, false, " .15"},
      {2.675, false, 4, 2, false, "2.67"},
      {-0.04, false, 3, 0, false, "  0"},
      {-0.004, false, 5, 2, false, "  .00"},
      {0, false, 8, 2, false, "     .00"},
      {0, false, 3, 0, false, "  0"},
      {2.5, false, 2, 0, false, " 3"},
      {-2.5, false, 3, 0, false, " -3"},
      {0.5, false, 3, 0, false, "  1"},
      {1234.56, false, 8, 2, false, " 1234.56"},
      {123456.78, false, 8, 2, false, "123456.8"},
      {1234567.8, false, 8, 2, false, " 1234568"},
      {123456789, false, 8, 2, false, nullptr},
      {999.6, false, 3, 0, false, nullptr},
      {-999, false, 3, 0, false, nullptr},
      {0, true, 4, 0, false, "    "},
      {12534912000, false, 12, 0, false, " 12534912000"},
      {7, false, 2, 0, true, "07"},
      {12, false, 2, 0, true, "12"},
      {3.5, false, 5, 1, true, "003.5"},
      {-3, false, 2, 0, true, nullptr},
      {123, false, 2, 0, true, nullptr},
      {0, true, 2, 0, true, "  "},
      {std::numeric_limits<double>::infinity(), false, 8, 0, false, nullptr},
      {std::nan(""), false, 8, 0, false, nullptr},
      {1e300, false, 40, 0, false, nullptr},
      {4503599627370497.0, false, 17, 0, false, " 4503599627370497"},
  };
  for (const NumberCase& c : cases) {
    // The leading character shows that the field is appended and not assigned. It also shows that
    // a value that does not fit leaves the text untouched, without a half-written field.
    std::string out = "<";
    const bool fits = AppendSpssNumber(out, c.value, c.systemMissing, c.width, c.decimals, c.digits);
    SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.width) + "." + std::to_string(c.decimals));
    if (c.expected == nullptr) {
      EXPECT_FALSE(fits);
      EXPECT_EQ(out, "<");
    } else {
      EXPECT_TRUE(fits);
      EXPECT_EQ(out, std::string("<") + c.expected);
    }
  }
}

TEST(SpssField, TextsArePaddedAndNeverCut) {
  std::string out;
  EXPECT_TRUE(AppendSpssText(out, "XX", 3));
  EXPECT_EQ(out, "XX ");
  // An empty text still fills its field: two blanks follow the one that padded XX.
  EXPECT_TRUE(AppendSpssText(out, "", 2));
  EXPECT_EQ(out, "XX   ");
  // The width counts bytes: the ü takes two in UTF-8, so the name needs 7 and is refused at 6. The
  // text built so far must stay as it was.
  EXPECT_FALSE(AppendSpssText(out, "Z\xC3\xBCrich", 6));
  EXPECT_EQ(out, "XX   ");
}

TEST(SpssField, FormatsGiveWidthsAndDecimals) {
  // The field width is kept apart from the format's own width, because the two differ for short
  // date formats.
  struct Case {
    const char* text;
    bool ok;
    SpssFieldKind kind;
    int32_t width;
    int32_t decimals;
    int32_t fieldWidth;
  };
  // Dates are exported as plain numbers, and one such as 12534912000 has 11 digits. ADATE10 would
  // be too narrow for it, so both short date formats get a field of 12. The refused texts lack a
  // width, lack decimals after the point, lack the type letter, or have width 0.
  const Case cases[] = {
      {"F8.2", true, SpssFieldKind::kNumber, 8, 2, 8},
      {"A300", true, SpssFieldKind::kText, 300, 0, 300},
      {"N5", true, SpssFieldKind::kDigits, 5, 0, 5},
      {"DATE11", true, SpssFieldKind::kNumber, 11, 0, 12},
      {"ADATE10", true, SpssFieldKind::kNumber, 10, 0, 12},
      {"DATETIME23.2", true, SpssFieldKind::kNumber, 23, 2, 23},
      {"DATETIME17.3", true, SpssFieldKind::kNumber, 17, 3, 16 + 1},
      {"TIME8", true, SpssFieldKind::kNumber, 8, 0, 8},
      {"COMMA10.2", true, SpssFieldKind::kNumber, 10, 2, 10},
      {"", false, SpssFieldKind::kNumber, 0, 0, 0},
      {"F", false, SpssFieldKind::kNumber, 0, 0, 0},
      {"F8.", false, SpssFieldKind::kNumber, 0, 0, 0},
      {"8.2", false, SpssFieldKind::kNumber, 0, 0, 0},
      {"F0", false, SpssFieldKind::kNumber, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SpssFormat f;
    ASSERT_EQ(ParseSpssFormat(c.text, f), c.ok);
    // After a refusal the contents of the format are not looked at; the rows only fill those
    // places.
    if (!c.ok) continue;
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.decimals, c.decimals);
    EXPECT_EQ(SpssFieldWidth(f), std::max(c.fieldWidth, c.width));
  }
}

TEST(SpssField, FieldsReadBack) {
  struct Case {
    const char* field;
    bool ok;
    bool systemMissing;
    double value;
  };
  // Reading is stricter than the C library's number parser, which would accept 0x10, inf and nan.
  // A decimal comma or a blank between digits is refused too, while blanks around the number are
  // allowed. A blank or empty field is a valid system-missing value, not an error.
  const Case cases[] = {
      {"   12", true, false, 12},   {" -1.50 ", true, false, -1.5}, {"   .15", true, false, 0.15},
      {"     ", true, true, 0},     {"", true, true, 0},            {"1e3", true, false, 1000},
      {"0x10", false, false, 0},    {"inf", false, false, 0},       {"nan", false, false, 0},
      {"1,5", false, false, 0},     {"12 3", false, false, 0},      {"A", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Neither start value is a right answer for the rows that need it: -7 is in no row, and a
    // blank field has to turn the flag to true.
    double value = -7;
    bool missing = false;
    ASSERT_EQ(ReadSpssNumber(c.field, value, missing), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(missing, c.systemMissing);
    if (!c.systemMissing) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
}  // namespace zev::gui
