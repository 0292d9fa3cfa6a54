// Token, field and width helpers shared by the workbench's file readers and
// windows. Texts are bytes; widths and positions count bytes; "blank" is the
// byte 32 and case rules are ASCII-only. Several helpers change their text
// argument in place, and callers rely on it (a reader walks a line by taking
// tokens off its front).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zev::gui {

// Text without blanks (byte 32) at both ends.
std::string Trim(std::string_view text);

// ASCII upper case; bytes above 127 stay as they are.
std::string UpperAscii(std::string_view text);

// Equal ignoring ASCII case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Takes the next token off the front of line. Line is trimmed first. With
// allowQuotes and a leading double quote, the token runs to the next double
// quote (both quotes dropped, so "" is an empty token); otherwise it runs to
// the first blank. Line becomes the trimmed rest; without a closing
// delimiter the token is all of line and line becomes empty.
std::string NextToken(std::string& line, bool allowQuotes);

// Takes the next field off the front of line: the text before the first
// separator, trimmed, and line becomes the trimmed text after the separator's
// first byte; without a separator the whole trimmed line, and line becomes
// empty. A field of two or more bytes in double quotes loses both quotes.
std::string NextField(std::string& line, std::string_view separator);

// Right-justifies text with leading blanks to length, or cuts it to its
// first length bytes; a length of 0 or less leaves it unchanged. Changes
// text in place and returns it.
std::string& FitToLength(std::string& text, int32_t length);

// The decimal text of value, preceded by blanks up to width.
std::string PadNumber(int32_t width, int32_t value);

// Replaces every occurrence of find in text by replacement, in place, in one
// pass from the left (an empty find changes nothing).
void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement);

// 1 for true, 0 for false (a check-box value).
int32_t CheckValue(bool flag);

// The next line of text from pos without its LF and a CR before it; pos
// moves past the line. False at the end of the text.
bool TakeLine(std::string_view content, size_t& pos, std::string_view& line);

// A number as the workbench puts it into messages and its own text files:
// a blank before a value of 0 or more, a minus sign otherwise (" 12", "-3").
std::string NumberText(int64_t value);

// A whole number typed or read as text: the leading number of text (0 when
// none starts there) rounded half to even and held within 32 bits, so values
// beyond the range give the nearest bound ("2.5" is 2, "3.5" is 4,
// "99999999999" is 2147483647).
int32_t WholeNumber(std::string_view text);

// A real number in the form of NumberText: the shortest decimal of at most 15
// significant digits, "." as decimal point whatever the locale, no 0 before
// it, and the sign place (" 12", " .5", "-3", "-.25"). Values of 1E15 and more
// or below 1E-5 in size take the exponent form (" 1E+15", " 2.5E-07");
// infinities and NaN, which no caller passes, give " 0".
std::string RealNumberText(double value);

}  // namespace zev::gui
