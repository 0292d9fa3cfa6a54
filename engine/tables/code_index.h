// A hash from code bytes to the code's position in a variable's code list,
// for the counting pass: every record looks up the code of every variable in
// a table, so the lookup replaces the halving search over the sorted list.
// Built from the list after exploring, it gives exactly the positions that
// FindCode gives: the non-missing codes first, then the missing codes where
// they are not among the non-missing ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/bytes.h"

namespace zev {

class CodeIndex {
 public:
  // Indexes the first count entries of codes, the last nMissing of which are
  // the missing codes. codes must outlive the index and stay unchanged.
  void Build(const std::vector<std::string>& codes, int32_t count, int32_t nMissing);
  // Position of code, or -1 when the list does not hold it.
  int32_t Find(std::string_view code) const {
    if (slots_.empty()) return -1;
    for (size_t at = Hash(code) & mask_;; at = (at + 1) & mask_) {
      const int32_t pos = slots_[at];
      if (pos < 0) return -1;
      if (SameBytes((*codes_)[static_cast<size_t>(pos)], code)) return pos;
    }
  }

 private:
  static uint64_t Hash(std::string_view code) {
    // FNV-1a: codes are short (1 to 99 bytes), often digits only.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : code) h = (h ^ c) * 1099511628211ull;
    return h ^ (h >> 29);
  }
  void Insert(int32_t pos);

  const std::vector<std::string>* codes_ = nullptr;
  std::vector<int32_t> slots_;  // positions, -1 = empty; at most half full
  size_t mask_ = 0;
};

}  // namespace zev
