#include "engine/runtime/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace zev {

namespace {

// Pads text[start..] to |width| as printf does for a field width.
void PadField(std::string& out, size_t start, int width) {
  const size_t wanted = static_cast<size_t>(std::abs(static_cast<int64_t>(width)));
  const size_t have = out.size() - start;
  if (have >= wanted) return;
  if (width > 0) {
    out.insert(start, wanted - have, ' ');
  } else {
    out.append(wanted - have, ' ');
  }
}

// Values below 2^53 with at most 17 decimals: the protected file prints
// several such numbers per record. A double is m * 2^-k exactly (m below
// 2^53), so m * 10^decimals / 2^k, rounded to the nearest integer with ties
// to even in 128-bit integers, gives the very digits printf gives; the
// others take std::to_chars.
bool AppendFixedExact(std::string& out, double value, int decimals) {
  static constexpr uint64_t kPow10[] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull,
                                        10000000000000000ull,
                                        100000000000000000ull};
  if (decimals > 17) return false;
  const double magnitude = std::fabs(value);
  if (!(magnitude < 9007199254740992.0)) return false;  // 2^53; NaN too
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t m = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int k = biased == 0 ? 1074 : 1075 - biased;  // 0 or more below 2^53
  // m * 10^17 stays below 2^110: with k above 110 the scaled value is
  // below one half and rounds to 0.
  using u128 = unsigned __int128;
  u128 q = 0;
  if (k <= 110) {
    const u128 n = static_cast<u128>(m) * kPow10[decimals];
    q = n >> k;
    if (k > 0) {
      const u128 rest = n & ((u128{1} << k) - 1);
      const u128 half = u128{1} << (k - 1);
      if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
  }
  // The digits of q, at least decimals + 1 of them.
  char digits[48];
  char* end = digits + sizeof digits;
  char* p = end;
  while (q >= u128{10000000000000000000ull}) {
    const u128 high = q / 10000000000000000000ull;
    auto low = static_cast<uint64_t>(q - high * 10000000000000000000ull);
    for (int i = 0; i < 19; ++i, low /= 10) *--p = static_cast<char>('0' + low % 10);
    q = high;
  }
  for (auto low = static_cast<uint64_t>(q); low != 0; low /= 10) {
    *--p = static_cast<char>('0' + low % 10);
  }
  while (end - p < decimals + 1) *--p = '0';
  if (std::signbit(value)) out += '-';
  const char* point = end - decimals;
  out.append(p, static_cast<size_t>(point - p));
  if (decimals > 0) {
    out += '.';
    out.append(point, static_cast<size_t>(decimals));
  }
  return true;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  if (decimals < 0) decimals = 6;  // printf takes a negative precision as absent
  if (std::isnan(value)) {
    out += std::signbit(value) ? "-nan" : "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  if (AppendFixedExact(out, value, decimals)) return;
  // 1e308 with many decimals needs about 310 + decimals characters.
  char small[400];
  if (decimals <= 60) {
    auto res = std::to_chars(small, small + sizeof small, value, std::chars_format::fixed, decimals);
    out.append(small, res.ptr);
    return;
  }
  std::string big(static_cast<size_t>(decimals) + 320, '\0');
  auto res = std::to_chars(big.data(), big.data() + big.size(), value, std::chars_format::fixed,
                           decimals);
  out.append(big.data(), res.ptr);
}

std::string FormatFixed(double value, int decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

void AppendFixedWidth(std::string& out, double value, int width, int decimals) {
  const size_t start = out.size();
  AppendFixed(out, value, decimals);
  PadField(out, start, width);
}

std::string FormatFixedWidth(double value, int width, int decimals) {
  std::string out;
  AppendFixedWidth(out, value, width, decimals);
  return out;
}

void AppendInt(std::string& out, int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

std::string FormatInt(int64_t value) {
  std::string out;
  AppendInt(out, value);
  return out;
}

void AppendIntWidth(std::string& out, int64_t value, int width) {
  const size_t start = out.size();
  AppendInt(out, value);
  PadField(out, start, width);
}

std::string FormatIntWidth(int64_t value, int width) {
  std::string out;
  AppendIntWidth(out, value, width);
  return out;
}

}  // namespace zev
