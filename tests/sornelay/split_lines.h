// Splits a file's bytes into its lines, each with its line end, so that the
// tests can compare masked and original files line by line.
#pragma once

#include <string>
#include <vector>

namespace zev::test {

inline std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines;
  size_t b = 0;
  while (b < s.size()) {
    const size_t e = s.find('\n', b);
    const size_t end = e == std::string::npos ? s.size() : e + 1;
    lines.push_back(s.substr(b, end - b));
    b = end;
  }
  return lines;
}

}  // namespace zev::test
