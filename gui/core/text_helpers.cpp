// Token, field and width helpers; see text_helpers.h.
#include "gui/core/text_helpers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/runtime/number_format.h"
#include "engine/runtime/number_scan.h"

namespace zev::gui {

// Byte-wise text helpers that cut lines into tokens and fields, fit texts to widths and print or
// read numbers. TakeLine walks a whole text by position, while NextToken and NextField consume one
// line from its front, so repeated calls yield the successive parts until the line is empty. Trim
// underlies both of them and strips blanks only, so tabs stay. The number functions build on
// FormatInt, LeadingNumber and std::to_chars.
std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Equal sizes are needed before the loop, which indexes b by the length of a.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string NextToken(std::string& line, bool allowQuotes) {
  std::string text = Trim(line);
  char delimiter = ' ';
  size_t start = 0;
  if (allowQuotes && !text.empty() && text[0] == '"') {
    delimiter = '"';
    start = 1;
  }
  const size_t stop = text.find(delimiter, start);
  std::string token;
  if (stop == std::string::npos) {
    token = text.substr(start);
    line.clear();
  } else {
    token = text.substr(start, stop - start);
    // The rest is cut from the copy in text, so line can be overwritten: "a b" c with allowQuotes
    // gives the token a b and leaves c.
    line = Trim(std::string_view(text).substr(stop + 1));
  }
  return token;
}

std::string NextField(std::string& line, std::string_view separator) {
  std::string field;
  const size_t at = separator.empty() ? std::string::npos : line.find(separator);
  if (at == std::string::npos) {
    field = Trim(line);
    line.clear();
  } else {
    field = Trim(std::string_view(line).substr(0, at));
    line = Trim(std::string_view(line).substr(at + 1));
  }
  // The quotes come off after trimming, so blanks inside them survive. The size test keeps a lone
  // quote character from counting as both ends.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  return field;
}

std::string& FitToLength(std::string& text, int32_t length) {
  if (length <= 0) return text;
  const auto width = static_cast<size_t>(length);
  if (text.size() > width) {
    // The cut drops the end, so "12345" at 3 becomes "123"; PadNumber, in contrast, never shortens
    // a number.
    text.resize(width);
  } else if (text.size() < width) {
    text.insert(0, width - text.size(), ' ');
  }
  return text;
}

std::string PadNumber(int32_t width, int32_t value) {
  std::string text = FormatInt(value);
  if (width > 0 && text.size() < static_cast<size_t>(width)) {
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  }
  return text;
}

void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
  // An empty find would match at pos without moving it, and the loop would never end.
  if (find.empty()) return;
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    const size_t at = text.find(find, pos);
    if (at == std::string::npos) break;
    out.append(text, pos, at - pos);
    out.append(replacement);
    // The search goes on behind the match in the old text, so inserted text is not searched again
    // and replacing "\n" by "\r\n" ends normally.
    pos = at + find.size();
  }
  out.append(text, pos, std::string::npos);
  text.swap(out);
}

int32_t CheckValue(bool flag) { return flag ? 1 : 0; }

bool TakeLine(std::string_view content, size_t& pos, std::string_view& line) {
  if (pos >= content.size()) return false;
  size_t end = content.find('\n', pos);
  if (end == std::string_view::npos) end = content.size();
  line = content.substr(pos, end - pos);
  // This may land one past the end of content, which the test at the top allows for. A final LF
  // therefore adds no empty last line, while "a\n\nb" does give an empty one in the middle. The
  // line is a view into content and lives only as long as it.
  pos = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

std::string NumberText(int64_t value) {
  std::string text = FormatInt(value);
  if (value >= 0) text.insert(0, 1, ' ');
  return text;
}

int32_t WholeNumber(std::string_view text) {
  // std::nearbyint rounds by the current mode, which is the default
  // round-to-nearest-even in this program (nothing changes it).
  const double value = std::nearbyint(LeadingNumber(text));
  // The bounds are tested while the value is still a double, because converting one outside the
  // int32_t range is undefined.
  if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

std::string RealNumberText(double value) {
  if (!std::isfinite(value) || value == 0) return " 0";
  // Fifteen significant digits in scientific form, then the trailing zeros
  // of the mantissa dropped: the shortest text that rounds to those digits.
  char buffer[64];
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                 std::chars_format::scientific, 14);
  const std::string sci(buffer, res.ptr);
  const size_t e = sci.find('e');
  // Skips the point at index 1: 250 prints as "2.50000000000000e+02", which leaves the digits
  // "25", once the zeros are dropped, and the exponent 2.
  std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
  const int exponent = std::atoi(sci.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = value < 0 ? "-" : " ";
  // The exponent is that of the rounded digits, so 999999999999999.9 rounds up to 1E+15 and takes
  // this form.
  if (exponent >= 15 || exponent < -5) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += exponent < 0 ? "E-" : "E+";
    const int size = std::abs(exponent);
    if (size < 10) text += "0";
    text += std::to_string(size);
  } else if (exponent < 0) {
    // For .025 the digits are "25" and the exponent -2, so one zero goes between point and digits.
    text += "." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<int>(digits.size()) <= exponent + 1) {
    // No fraction remains: "25" with exponent 2 needs three digits and becomes "250". Otherwise
    // the point falls inside the digits, as "125" with exponent 1 gives "12.5".
    text += digits + std::string(static_cast<size_t>(exponent + 1) - digits.size(), '0');
  } else {
    text += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<size_t>(exponent) + 1);
  }
  return text;
}

}  // namespace zev::gui
