// The number transformations of the protected file that draw on or depend
// on exact arithmetic: rounding to a base, the noise factor of a weight and
// the 30-bit draw of PRAM. They run once per value per record; the draws
// come from the engine's one generator, so their order fixes the output for
// a given seed.
#pragma once

#include <cstdint>

#include "engine/runtime/random15.h"

namespace zev {

// x rounded to a multiple of base, half away from zero (a tiny 1e-10 pushes
// values that print as halves upward): the integer part, taken in 64-bit
// reals toward zero, of (x +- base / 2 +- 1e-10) / base, times base. A
// result of zero is always +0.
double RoundToBase(double x, double base);

// A draw of 0 to 2^30 - 1 from two draws of the generator; the first gives
// the high part.
int32_t Rand30(Random15& random);

// y times a random factor of noise percent percent: n := percent * 200
// truncated, r := (draw mod n) - n / 2, factor 1 + 0.0001 r (for 10 %, 0.9 to
// 1.0999). Takes one draw. With n below 1 (refused when the noise is set)
// y is returned without a draw.
double WeightNoiseFactor(double y, double percent, Random15& random);

// The PRAM code drawn for a record whose code position c is below m, the
// number of non-missing codes: the keep test (one draw mod 100 against
// keep) first, then, when it fails, any other code with equal chance
// (bandWidth -1) or any other code within bandWidth positions, from Rand30
// draws. With m of 1 a failed keep test keeps the code. A bandwidth above
// 16384 takes one Rand30 draw over the band's other codes, since the
// repeated draw would not reach every position.
int32_t PramDraw(int32_t c, int32_t m, uint32_t keep, int32_t bandWidth, Random15& random);

}  // namespace zev
