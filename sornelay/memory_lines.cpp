// The original file of a library call in memory.
#include "sornelay/memory_lines.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/line_reader.h"

namespace zev::qual {

MemoryLines::MemoryLines(const std::vector<QualVariable>& vars) : vars_(vars) {
  lookups_.reserve(vars.size());
  for (const QualVariable& v : vars) lookups_.emplace_back(v.codes);
}

bool MemoryLines::Load(const std::string& path, size_t maxLines) {
  lines_.clear();
  textLength_.clear();
  LineReader reader;
  if (!reader.Open(path)) return false;
  std::string_view line;
  while (reader.NextLine(line)) {
    // Tested before the line is stored, so a file of exactly maxLines lines loads, while one more
    // line fails and leaves the first maxLines lines in lines_.
    if (lines_.size() >= maxLines) return false;
    lines_.emplace_back(line);
    textLength_.push_back(LineTextLength(line));
  }
  return !reader.Failed();
}

bool MemoryLines::Save(const std::string& path) const {
  CrLfWriter writer;
  if (!writer.Open(path)) return false;
  for (const std::string& line : lines_) {
    writer.Write(line);
    if (!writer.Ok()) break;
  }
  // Close alone decides the result, also after the loop broke off early; on false the file is
  // removed so that no partial output stays.
  if (writer.Close()) return true;
  std::remove(path.c_str());
  return false;
}

void MemoryLines::Read(size_t var, std::vector<int32_t>& codes) {
  const QualVariable& v = vars_[var];
  codes.assign(lines_.size(), -1);
  std::string buffer;
  for (size_t line = 0; line < lines_.size(); ++line) {
    // A field with start 5 and width 3 needs at least 7 bytes of text; on a shorter line the code
    // stays at the -1 set above.
    if (!FieldInside(v.start, v.width, textLength_[line])) continue;
    const std::string_view field =
        std::string_view(lines_[line]).substr(static_cast<size_t>(v.start - 1),
                                              static_cast<size_t>(v.width));
    codes[line] = lookups_[var].FindField(field, buffer);
  }
}

void MemoryLines::Write(size_t var, const std::vector<int32_t>& written) {
  const QualVariable& v = vars_[var];
  for (size_t line = 0; line < lines_.size(); ++line) {
    const int32_t code = written[line];
    // The same test as in Read keeps the copy and the fill below inside the line's text.
    if (code < 0 || !FieldInside(v.start, v.width, textLength_[line])) continue;
    const std::string& text = v.codes[static_cast<size_t>(code)];
    const size_t width = static_cast<size_t>(v.width);
    // With width 4, the code AB is written as AB and two blanks, and ABCDE is cut to ABCD. Exactly
    // width bytes change, so the line keeps its length and textLength_ stays right.
    const size_t n = std::min(text.size(), width);
    char* field = lines_[line].data() + (v.start - 1);
    std::copy_n(text.data(), n, field);
    std::fill(field + n, field + width, ' ');
  }
}

}  // namespace zev::qual
