// Equality of short byte texts without a library call: codes are compared
// once or twice per variable per record in every pass, and most are a few
// bytes long.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace zev {

inline bool SameBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, p + i, 8);
      std::memcpy(&y, q + i, 8);
      if (x != y) return false;
    }
    if (i == n) return true;
    uint64_t x, y;  // the last 8 bytes, overlapping what was compared
    std::memcpy(&x, p + n - 8, 8);
    std::memcpy(&y, q + n - 8, 8);
    return x == y;
  }
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

}  // namespace zev
