#include "engine/tables/code_index.h"

namespace zev {

void CodeIndex::Build(const std::vector<std::string>& codes, int32_t count, int32_t nMissing) {
  codes_ = &codes;
  if (count > static_cast<int32_t>(codes.size())) count = static_cast<int32_t>(codes.size());
  if (count < 0) count = 0;
  size_t capacity = 16;
  while (capacity < static_cast<size_t>(count) * 2) capacity *= 2;
  slots_.assign(capacity, -1);
  mask_ = capacity - 1;
  // Non-missing codes first, so that a missing code that also stands among
  // them (never after exploring) is found where the halving search finds it.
  const int32_t valid = count - nMissing > 0 ? count - nMissing : 0;
  for (int32_t pos = 0; pos < count; ++pos) {
    if (pos >= valid && Find(codes[static_cast<size_t>(pos)]) >= 0) continue;
    Insert(pos);
  }
}

void CodeIndex::Insert(int32_t pos) {
  size_t at = Hash((*codes_)[static_cast<size_t>(pos)]) & mask_;
  while (slots_[at] >= 0) {
    if ((*codes_)[static_cast<size_t>(slots_[at])] == (*codes_)[static_cast<size_t>(pos)]) return;
    at = (at + 1) & mask_;
  }
  slots_[at] = pos;
}

}  // namespace zev
