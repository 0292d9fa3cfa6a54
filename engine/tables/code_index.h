// A hash from code bytes to the code's position in a variable's code list,
// for the passes that look up every record's codes (counting, risks, the
// protected file): it replaces the halving search over the sorted list.
// Built from the list after exploring, it gives exactly the positions that
// FindCode gives: the non-missing codes first, then the missing codes where
// they are not among the non-missing ones.
//
// Codes of 1 or 2 bytes are read from a table indexed by the bytes; codes of
// 3 to 8 bytes are compared and hashed as one 64-bit word; longer codes keep
// a hash over their bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/bytes.h"

namespace zev {

class CodeIndex {
 public:
  CodeIndex() { direct1_.fill(-1); }
  // Indexes the first count entries of codes, the last nMissing of which are
  // the missing codes. codes must outlive the index and stay unchanged.
  void Build(const std::vector<std::string>& codes, int32_t count, int32_t nMissing);
  // Position of code, or -1 when the list does not hold it.
  int32_t Find(std::string_view code) const {
    const size_t n = code.size();
    if (n == 1) return direct1_[static_cast<unsigned char>(code[0])];
    if (n == 2) {
      if (direct2_.empty()) return -1;
      return direct2_[static_cast<size_t>(static_cast<unsigned char>(code[0])) << 8 |
                      static_cast<unsigned char>(code[1])];
    }
    if (n == 0) return empty_;
    if (n <= 8) {
      if (words_.empty()) return -1;
      const uint64_t word = CodeWord(code.data(), n);
      for (size_t at = WordHash(word, n) & wordMask_;; at = (at + 1) & wordMask_) {
        const WordSlot& slot = words_[at];
        if (slot.pos < 0) return -1;
        if (slot.word == word && slot.length == n) return slot.pos;
      }
    }
    if (slots_.empty()) return -1;
    for (size_t at = Hash(code) & mask_;; at = (at + 1) & mask_) {
      const int32_t pos = slots_[at];
      if (pos < 0) return -1;
      if (SameBytes((*codes_)[static_cast<size_t>(pos)], code)) return pos;
    }
  }

 private:
  struct WordSlot {
    uint64_t word = 0;
    int32_t pos = -1;  // -1 = empty
    uint32_t length = 0;
  };

  static uint64_t WordHash(uint64_t word, size_t length) {
    uint64_t h = (word ^ (static_cast<uint64_t>(length) << 59)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
  }
  static uint64_t Hash(std::string_view code) {
    // FNV-1a: codes are short (1 to 99 bytes), often digits only.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : code) h = (h ^ c) * 1099511628211ull;
    return h ^ (h >> 29);
  }
  // Enters the code at pos unless the list already gave its bytes a place.
  void Insert(int32_t pos);

  const std::vector<std::string>* codes_ = nullptr;
  int32_t empty_ = -1;                  // position of the empty code
  std::array<int32_t, 256> direct1_{};  // codes of one byte, by the byte
  std::vector<int32_t> direct2_;        // codes of two bytes, 65,536 entries when any
  std::vector<WordSlot> words_;         // codes of 3 to 8 bytes; at most half full
  size_t wordMask_ = 0;
  std::vector<int32_t> slots_;  // longer codes: positions, -1 = empty; at most half full
  size_t mask_ = 0;
};

}  // namespace zev
