#include "engine/datafile/code_collector.h"

#include <algorithm>
#include <cstring>

#include "engine/runtime/bytes.h"

namespace zev {

namespace {

uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// The slot word of a code: its bytes when it has at most 8, else a hash.
uint64_t WordOf(std::string_view code) {
  const size_t n = code.size();
  if (n <= 8) {
    uint64_t w = 0;
    std::memcpy(&w, code.data(), n);
    return w;
  }
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  const char* p = code.data();
  size_t left = n;
  while (left >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = Mix(h ^ w);
    p += 8;
    left -= 8;
  }
  if (left > 0) {
    uint64_t w = 0;
    std::memcpy(&w, p, left);
    h = Mix(h ^ w);
  }
  return h;
}

size_t SlotOf(uint64_t word, uint32_t length, size_t mask) {
  return static_cast<size_t>(Mix(word + length)) & mask;
}

}  // namespace

std::string_view CodeCollector::Code(uint32_t index) const {
  return std::string_view(arena_.data() + offsets_[index - 1], lengths_[index - 1]);
}

bool CodeCollector::Matches(const Slot& slot, std::string_view code, uint64_t word) const {
  if (slot.word != word || slot.length != code.size()) return false;
  return code.size() <= 8 || SameBytes(Code(slot.index), code);
}

void CodeCollector::Grow() {
  const size_t capacity = slots_.empty() ? 64 : slots_.size() * 2;
  std::vector<Slot> fresh(capacity);
  const size_t mask = capacity - 1;
  for (const Slot& slot : slots_) {
    if (slot.index == 0) continue;
    size_t pos = SlotOf(slot.word, slot.length, mask);
    while (fresh[pos].index != 0) pos = (pos + 1) & mask;
    fresh[pos] = slot;
  }
  slots_.swap(fresh);
}

void CodeCollector::Add(std::string_view code) {
  if (last_ != 0 && SameBytes(Code(last_), code)) return;
  if ((offsets_.size() + 1) * 2 > slots_.size()) Grow();
  const uint64_t word = WordOf(code);
  const auto length = static_cast<uint32_t>(code.size());
  const size_t mask = slots_.size() - 1;
  size_t pos = SlotOf(word, length, mask);
  while (slots_[pos].index != 0) {
    if (Matches(slots_[pos], code, word)) {
      last_ = slots_[pos].index;
      return;
    }
    pos = (pos + 1) & mask;
  }
  offsets_.push_back(arena_.size());
  lengths_.push_back(length);
  arena_.append(code);
  slots_[pos] = Slot{word, static_cast<uint32_t>(offsets_.size()), length};
  last_ = slots_[pos].index;
}

std::vector<std::string> CodeCollector::TakeSorted() {
  std::vector<std::string> codes;
  codes.reserve(offsets_.size());
  for (uint32_t i = 1; i <= offsets_.size(); ++i) codes.emplace_back(Code(i));
  std::sort(codes.begin(), codes.end());
  arena_.clear();
  offsets_.clear();
  lengths_.clear();
  slots_.clear();
  last_ = 0;
  return codes;
}

}  // namespace zev
