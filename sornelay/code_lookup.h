// Field values and their code indexes. A field's value is its bytes with
// every blank removed, and its code index is the place of the first code
// equal to that value (-1 when none is). A line's text ends before its line
// end, and a CR belongs to the line end, never to a field.
//
// tirbex looks up two or more fields in every line of extracts of millions
// of lines, so the lookup is a hash of the codes and the blank-free value is
// built in a buffer the caller keeps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zev::qual {

// Length of a line's text: the line without its LF and without a CR that
// precedes the LF or ends the file.
inline size_t LineTextLength(std::string_view line) {
  size_t n = line.size();
  if (n > 0 && line[n - 1] == '\n') --n;
  if (n > 0 && line[n - 1] == '\r') --n;
  return n;
}

// True when a field of width bytes from the 1-based column start lies
// wholly inside a text of textLength bytes (start >= 1, width >= 1).
inline bool FieldInside(int64_t start, int64_t width, size_t textLength) {
  return start >= 1 && width >= 1 && start - 1 + width <= static_cast<int64_t>(textLength);
}

class CodeLookup {
 public:
  explicit CodeLookup(const std::vector<std::string>& codes);

  // Code index of the value of a field (blanks removed), or -1.
  int32_t FindField(std::string_view field, std::string& buffer) const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> index_;
};

}  // namespace zev::qual
