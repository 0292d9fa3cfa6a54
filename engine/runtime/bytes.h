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

// The bytes of a code of 1 to 8 bytes as one little-endian word (byte i at
// bits 8i, the rest 0), made with fixed-size loads: no library call and no
// byte past the code read.
inline uint64_t CodeWord(const char* p, size_t n) {
  if (n >= 4) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    // hi holds bytes n-4 .. n-1; bytes 4 .. n-1 are its top n - 4.
    return lo | ((static_cast<uint64_t>(hi) >> (8 * (8 - n))) << 32);
  }
  uint64_t w = static_cast<unsigned char>(p[0]);
  if (n > 1) w |= static_cast<uint64_t>(static_cast<unsigned char>(p[1])) << 8;
  if (n > 2) w |= static_cast<uint64_t>(static_cast<unsigned char>(p[2])) << 16;
  return w;
}

}  // namespace zev
