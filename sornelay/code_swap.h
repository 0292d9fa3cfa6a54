// Code swapping of one variable: the lines whose field is a code are sorted
// by code index and each unpaired entry exchanges its code with a partner
// drawn within a window of N x p entries after it.
//
// The sort is the quadratic exchange sort on purpose: its order of equal
// codes decides which line receives which code. The workbench never asks
// for code swapping, and a library call holds at most 2000 lines.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/random15.h"

namespace zev::qual {

// codes[line]: code index (-1: not a code; such lines keep their code).
// Sets written[line] to the code index the line receives, -1 for lines that
// take no part. window is p, already rounded to single precision.
void SwapCodes(const std::vector<int32_t>& codes, float window, Random15& random,
               std::vector<int32_t>& written);

}  // namespace zev::qual
