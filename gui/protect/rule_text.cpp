// Rule texts; see rule_text.h.
#include "gui/protect/rule_text.h"

#include <algorithm>

#include "gui/core/text_helpers.h"

namespace zev::gui {

std::string NormaliseLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string CleanRuleText(std::string_view text) {
  const std::string whole = Trim(NormaliseLineEnds(text));
  std::string out;
  out.reserve(whole.size());
  bool lineStart = true;
  for (size_t i = 0; i < whole.size(); ++i) {
    const char c = whole[i];
    if (lineStart && c == ' ') continue;
    out += c;
    lineStart = c == '\n' && i > 0 && whole[i - 1] == '\r';
  }
  return out;
}

size_t FaultOffset(std::string_view text, int32_t errorLine, int32_t errorPos) {
  if (errorLine < 1 || errorPos < 1) return std::string_view::npos;
  size_t start = 0;
  for (int32_t line = 1; line < errorLine; ++line) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) return std::string_view::npos;
    start = lf + 1;
  }
  size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  if (end > start && text[end - 1] == '\r') --end;
  return std::min(start + static_cast<size_t>(errorPos - 1), end);
}

}  // namespace zev::gui
