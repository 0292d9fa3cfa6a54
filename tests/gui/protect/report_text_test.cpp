// Escaping and the number forms of the report.
#include "gui/protect/report_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/core/text_helpers.h"

namespace zev::gui {
namespace {

// Input is always taken as plain text, so an entity that is already there is escaped again:
// "&nbsp;" becomes "&amp;nbsp;". The apostrophe and bytes above 127 pass unchanged.
TEST(HtmlTextTest, EscapesTheFourMarkupBytesOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"AGE x SEX", "AGE x SEX"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a&b \"c\" 'd'", "a&amp;b &quot;c&quot; 'd'"},
      {"&nbsp;", "&amp;nbsp;"},
      {"\xe9t\xe9", "\xe9t\xe9"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlText(c.in), c.out) << c.in;
}

// The first place holds a minus or a blank, and the zero before the point is dropped. At most 15
// significant digits remain, so 0.1 + 0.2 gives " .3"; 1e15 would need 16 and takes the exponent
// form. NaN prints as zero.
TEST(RealNumberTextTest, ShortestDecimalWithTheSignPlace) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {12, " 12"},
      {0.5, " .5"},
      {-3, "-3"},
      {-0.25, "-.25"},
      {0, " 0"},
      {100, " 100"},
      {0.1 + 0.2, " .3"},
      {1.0 / 3, " .333333333333333"},
      {123456.789, " 123456.789"},
      {0.0001, " .0001"},
      {999999999999999, " 999999999999999"},
      {1e15, " 1E+15"},
      {2.5e-7, " 2.5E-07"},
      {-1234.5, "-1234.5"},
      {NAN, " 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealNumberText(c.value), c.text) << c.value;
}

TEST(PrintedNumberTest, TrailingBlankAndTheLocaleSeparator) {
  EXPECT_EQ(PrintedNumber(80, '.'), " 80 ");
  EXPECT_EQ(PrintedNumber(0.5, ','), " ,5 ");
  EXPECT_EQ(PrintedNumber(-2.25, ','), "-2,25 ");
}

// Unlike the forms above, this one keeps the leading zero and has no sign place; 12345.678 with
// two digits rounds to 12345.68.
TEST(PatternNumberTest, FixedDigitsAfterTheSeparator) {
  EXPECT_EQ(PatternNumber(0.3, 6, '.'), "0.300000");
  EXPECT_EQ(PatternNumber(1.5, 2, ','), "1,50");
  EXPECT_EQ(PatternNumber(-0.5, 6, '.'), "-0.500000");
  EXPECT_EQ(PatternNumber(12345.678, 2, '.'), "12345.68");
}

}  // namespace
}  // namespace zev::gui
