// The lines of a text the tests read back, whatever their line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gui/core/text_helpers.h"

namespace zev::gui::test {

// Lines of a text without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  std::string_view line;
  while (TakeLine(text, pos, line)) lines.emplace_back(line);
  return lines;
}

}  // namespace zev::gui::test
