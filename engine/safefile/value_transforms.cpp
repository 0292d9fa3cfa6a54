#include "engine/safefile/value_transforms.h"

#include <algorithm>
#include <cmath>

namespace zev {

namespace {

// Largest bandwidth for which Rand30 mod 2b reaches every position.
constexpr int32_t kWideBand = 16384;

}  // namespace

double RoundToBase(double x, double base) {
  const double t = x >= 0.0 ? (x + base / 2.0 + 1e-10) / base : (x - base / 2.0 - 1e-10) / base;
  // + 0.0 turns the -0 of a small negative value into 0, which prints "0".
  return std::trunc(t) * base + 0.0;
}

int32_t Rand30(Random15& random) {
  const int32_t high = random.Next() % 16384;
  return high * 65536 + random.Next();
}

double WeightNoiseFactor(double y, double percent, Random15& random) {
  const auto n = static_cast<int32_t>(std::trunc(percent * 200.0));
  if (n < 1) return y;
  const int32_t r = random.Next() % n - n / 2;
  return (1.0 + 0.0001 * r) * y;
}

int32_t PramDraw(int32_t c, int32_t m, uint32_t keep, int32_t bandWidth, Random15& random) {
  const auto r = static_cast<uint32_t>(random.Next() % 100);
  if (r < keep || m <= 1) return c;
  if (bandWidth < 1) {
    const int32_t x = Rand30(random) % (m - 1);
    return x < c ? x : x + 1;
  }
  if (bandWidth > kWideBand) {
    // Rand30's low part has 15 bits, so mod 2b no longer reaches every
    // position and the search below could run for ever: one draw picks any
    // other code within the band instead.
    const int64_t lo = std::max<int64_t>(0, int64_t{c} - bandWidth);
    const int64_t hi = std::min<int64_t>(int64_t{m} - 1, int64_t{c} + bandWidth);
    const int64_t x = lo + Rand30(random) % (hi - lo);
    return static_cast<int32_t>(x < c ? x : x + 1);
  }
  // Any other code within bandWidth positions; with m >= 2 one of c - 1 and
  // c + 1 lies inside, and every x is reachable, so the search ends.
  for (;;) {
    int32_t x = Rand30(random) % (2 * bandWidth);
    if (x >= bandWidth) x += 1;
    const int32_t candidate = c - bandWidth + x;
    if (candidate >= 0 && candidate < m) return candidate;
  }
}

}  // namespace zev
