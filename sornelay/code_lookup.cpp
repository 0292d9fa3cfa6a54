// Code lookup of field values.
#include "sornelay/code_lookup.h"

namespace zev::qual {

CodeLookup::CodeLookup(const std::vector<std::string>& codes) {
  index_.reserve(codes.size());
  // emplace leaves a key that is already there alone, so a repeated code keeps its first index: A,
  // B, A gives A 0 and B 1.
  for (size_t i = 0; i < codes.size(); ++i) index_.emplace(codes[i], static_cast<int32_t>(i));
}

int32_t CodeLookup::FindField(std::string_view field, std::string& buffer) const {
  std::string_view value = field;
  // A field without blanks is looked up in place, with no copy.
  if (field.find(' ') != std::string_view::npos) {
    buffer.clear();
    for (const char c : field) {
      if (c != ' ') buffer.push_back(c);
    }
    value = buffer;
  }
  const auto it = index_.find(value);
  return it == index_.end() ? -1 : it->second;
}

}  // namespace zev::qual
