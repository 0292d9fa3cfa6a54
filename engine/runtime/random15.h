// The system's pseudo-random generator: integers 0 to 32767 from a 32-bit
// linear congruential state (state = state * 214013 + 2531011 mod 2^32,
// value = (state >> 16) & 0x7FFF). Every component owns one generator and one
// seed source; the seed is the time in seconds unless a test has fixed it, so
// that record orders, PRAM draws, noise and swaps are reproducible in tests.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace zev {

class Random15 {
 public:
  static constexpr int kMax = 32767;

  explicit Random15(uint32_t seed = 1) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  // Next value, 0 to kMax.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  uint32_t state_;
};

// Where a component's seeds come from: the clock in seconds, or a seed that a
// test has fixed.
class SeedSource {
 public:
  void Fix(uint32_t seed) { fixed_ = seed; }
  void Release() { fixed_.reset(); }
  uint32_t Next() const {
    return fixed_ ? *fixed_ : static_cast<uint32_t>(std::time(nullptr));
  }

 private:
  std::optional<uint32_t> fixed_;
};

}  // namespace zev
