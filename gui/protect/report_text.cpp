// Report texts; see report_text.h.
#include "gui/protect/report_text.h"

#include "engine/runtime/number_format.h"
#include "gui/core/text_helpers.h"

namespace zev::gui {

// Each byte is looked at once, so the "&" of an entity just added is not escaped again. A second
// call on the result would do so, turning "&lt;" into "&amp;lt;"; pass each text through once.
std::string HtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string PrintedNumber(double value, char decimalSeparator) {
  std::string text = RealNumberText(value);
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text + " ";
}

// Unlike PrintedNumber it adds no blank: 0.3 with 2 decimals and a comma gives "0,30".
std::string PatternNumber(double value, int decimals, char decimalSeparator) {
  std::string text = FormatFixed(value, decimals);
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}

}  // namespace zev::gui
