/*
 * Maps code texts to their positions in a code list, with storage chosen by text length: one field
 * for the empty text, direct tables for one and two bytes, and two hash tables for longer ones.
 * Build first counts lengths to size the tables, then inserts in list order. A repeated code keeps
 * its first position.
 */
#include "engine/tables/code_index.h"

namespace zev {

namespace {

size_t Capacity(size_t entries) {
  // A power of two lets size - 1 serve as the mask; at most half full, probing always meets a free
  // slot. 8 entries give 16 slots, 9 give 32.
  size_t capacity = 16;
  while (capacity < entries * 2) capacity *= 2;
  return capacity;
}

}  // namespace

void CodeIndex::Build(const std::vector<std::string>& codes, int32_t count, int32_t nMissing) {
  codes_ = &codes;
  if (count > static_cast<int32_t>(codes.size())) count = static_cast<int32_t>(codes.size());
  if (count < 0) count = 0;
  empty_ = -1;
  direct1_.fill(-1);
  direct2_.clear();
  size_t words = 0, longer = 0;
  for (int32_t pos = 0; pos < count; ++pos) {
    const size_t n = codes[static_cast<size_t>(pos)].size();
    if (n == 2 && direct2_.empty()) direct2_.assign(size_t{1} << 16, -1);
    if (n >= 3 && n <= 8) ++words;
    if (n > 8) ++longer;
  }
  words_.assign(words > 0 ? Capacity(words) : 0, WordSlot{});
  wordMask_ = words_.empty() ? 0 : words_.size() - 1;
  slots_.assign(longer > 0 ? Capacity(longer) : 0, -1);
  mask_ = slots_.empty() ? 0 : slots_.size() - 1;
  // Non-missing codes first, so that a missing code that also stands among
  // them (never after exploring) is found where the halving search finds it.
  for (int32_t pos = 0; pos < count; ++pos) Insert(pos);
  (void)nMissing;  // the missing codes come last in the list, so they come last here too
}

void CodeIndex::Insert(int32_t pos) {
  const std::string& code = (*codes_)[static_cast<size_t>(pos)];
  const size_t n = code.size();
  if (n == 0) {
    if (empty_ < 0) empty_ = pos;
    return;
  }
  if (n == 1) {
    int32_t& slot = direct1_[static_cast<unsigned char>(code[0])];
    if (slot < 0) slot = pos;
    return;
  }
  if (n == 2) {
    // The first byte is the high one: "AB" goes to 65 * 256 + 66 = 16706.
    int32_t& slot = direct2_[static_cast<size_t>(static_cast<unsigned char>(code[0])) << 8 |
                             static_cast<unsigned char>(code[1])];
    if (slot < 0) slot = pos;
    return;
  }
  if (n <= 8) {
    const uint64_t word = CodeWord(code.data(), n);
    size_t at = WordHash(word, n) & wordMask_;
    while (words_[at].pos >= 0) {
      if (words_[at].word == word && words_[at].length == n) return;
      at = (at + 1) & wordMask_;
    }
    words_[at] = WordSlot{word, pos, static_cast<uint32_t>(n)};
    return;
  }
  size_t at = Hash(code) & mask_;
  // Slots hold only positions, so equality is tested on the listed text itself.
  while (slots_[at] >= 0) {
    if ((*codes_)[static_cast<size_t>(slots_[at])] == code) return;
    at = (at + 1) & mask_;
  }
  slots_[at] = pos;
}

}  // namespace zev
