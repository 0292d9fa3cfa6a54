// Texts of the HTML report: escaping of everything that comes from data,
// metadata, codelists, recode files, settings or file names, and the number
// forms the report prints. The literal markup of the report is written as it
// stands; only the texts passed through HtmlText change, and a text without
// "&", "<", ">" or a double quote keeps its bytes.
#pragma once

#include <string>
#include <string_view>

namespace zev::gui {

// Text with "&" as "&amp;", "<" as "&lt;", ">" as "&gt;" and a double quote
// as "&quot;".
std::string HtmlText(std::string_view text);

// A number written as an item of its own: RealNumberText followed by one
// blank, with decimalSeparator in place of ".".
std::string PrintedNumber(double value, char decimalSeparator);

// The patterns "###0.000000" (decimals 6) and "####0.00" (decimals 2): at
// least one digit before decimalSeparator and exactly decimals after it, no
// blanks ("0.300000", "-1.50").
std::string PatternNumber(double value, int decimals, char decimalSeparator);

}  // namespace zev::gui
