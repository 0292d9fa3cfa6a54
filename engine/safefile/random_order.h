// Random record order of the protected file: record k of the input goes to
// slot s(k) of the output, s(0) the first slot and s(k + 1) = (s(k) + step)
// mod n for n records; a step without a common divisor with n makes the
// slots a permutation of 0 to n - 1. Every slot holds one fixed-layout
// record plus CR LF, so slot s starts at byte s x (record length + 2) and
// the file is written at those offsets, whatever the order the records come
// in.
#pragma once

#include <cstdint>

#include "engine/runtime/random15.h"

namespace zev {

// Greatest common divisor of a and b (both 0 or more); 0 only for two 0s.
int64_t GreatestCommonDivisor(int64_t a, int64_t b);

struct RandomOrder {
  int32_t step = 0;
  int32_t first = 0;  // slot of the first record
};

// The step and the first slot for n records (n >= 1): below 10 records the
// step is 2; otherwise the generator is seeded again with seeds.Next() and
// step := draw mod (n / 2), at least 2. The step then grows by 1 until it
// has no common divisor with n; first slot := (draw mod step) mod n.
RandomOrder DrawRandomOrder(int32_t n, const SeedSource& seeds, Random15& random);


}  // namespace zev
