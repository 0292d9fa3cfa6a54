// The lines of a text the system wrote, each of which must end with CR LF.
#pragma once

#include <string>
#include <vector>

namespace zev::test {

// Lines of a text whose lines end with CR LF, without their line ends; a
// last line without one is marked.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("<no CR LF>" + text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace zev::test
