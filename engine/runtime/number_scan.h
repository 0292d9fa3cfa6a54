// Locale-independent number reading for every file the system reads.
//
// The grammar is the decimal form of the C library's strtod: leading white
// space, an optional sign, digits with an optional decimal point (at least
// one digit), an optional exponent. Hexadecimal numbers, infinities and NaN
// are not numbers here, and a value beyond the range of a 64-bit real is no
// number either; a value too small to represent reads as the nearest
// representable one. The process locale (the workbench sets one) never
// changes the decimal point.
#pragma once

#include <cstddef>
#include <string_view>

namespace zev {

// The white space skipped before a number and trimmed from fields: blank,
// tab, LF, VT, FF and CR, never the locale's class.
constexpr bool IsSpaceByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Scans the longest number at the start of text after leading white space.
// Returns the number of bytes consumed (white space included) and sets value;
// returns 0 and leaves value untouched when no number starts there. *out_of_range
// (when given) is set when the digits form a number too large for a double, in
// which case 0 is returned.
size_t ScanNumber(std::string_view text, double& value, bool* out_of_range = nullptr);

// The microdata value reader: true and the value when text is a number
// followed by blanks (character 32) only. A text of blanks only, or an empty
// text, is the number 0 and true. "12  " is 12; "12a", "1,5", "A", a tab
// alone and "1e999" are false.
bool ParseNumber(std::string_view text, double& value);

// The leading number of a text, as atof reads it: 0 when none starts there.
double LeadingNumber(std::string_view text);

}  // namespace zev
