#include "engine/datafile/code_collector.h"

#include <algorithm>
#include <cstring>

namespace zev {

namespace {

constexpr int kLengthBits = 24;  // codes are at most a line long; lines may be long

uint64_t HashBytes(const char* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

}  // namespace

std::string_view CodeCollector::At(uint32_t slot_value) const {
  const uint64_t packed = offsets_[slot_value - 1];
  return std::string_view(arena_.data() + (packed >> kLengthBits),
                          packed & ((uint64_t{1} << kLengthBits) - 1));
}

void CodeCollector::Grow() {
  const size_t capacity = slots_.empty() ? 64 : slots_.size() * 2;
  std::vector<uint32_t> fresh(capacity, 0);
  const size_t mask = capacity - 1;
  for (uint32_t i = 0; i < offsets_.size(); ++i) {
    const std::string_view code = At(i + 1);
    size_t pos = HashBytes(code.data(), code.size()) & mask;
    while (fresh[pos] != 0) pos = (pos + 1) & mask;
    fresh[pos] = i + 1;
  }
  slots_.swap(fresh);
}

void CodeCollector::Add(std::string_view code) {
  if (has_last_ && code == last_) return;
  last_.assign(code);
  has_last_ = true;
  // Codes longer than the length field can hold are kept whole in last_ but
  // cannot arise: values are cut to their variable's width of at most 99.
  if ((offsets_.size() + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t pos = HashBytes(code.data(), code.size()) & mask;
  while (slots_[pos] != 0) {
    if (At(slots_[pos]) == code) return;
    pos = (pos + 1) & mask;
  }
  offsets_.push_back((static_cast<uint64_t>(arena_.size()) << kLengthBits) | code.size());
  arena_.append(code);
  slots_[pos] = static_cast<uint32_t>(offsets_.size());
}

std::vector<std::string> CodeCollector::TakeSorted() {
  std::vector<std::string> codes;
  codes.reserve(offsets_.size());
  for (uint32_t i = 0; i < offsets_.size(); ++i) codes.emplace_back(At(i + 1));
  std::sort(codes.begin(), codes.end());
  arena_.clear();
  offsets_.clear();
  slots_.clear();
  has_last_ = false;
  return codes;
}

}  // namespace zev
