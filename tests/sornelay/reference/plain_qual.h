// A plain, literal rendering of the qualitative masking (microaggregation
// blocks with the quadratic exchange sort and per-line work, then code
// swapping), written for clarity and small inputs only. The tests compare
// the core with it on many random inputs and seeds. It follows the same
// readings of open points as the core (lines with values outside the codes
// sit out, empty clusters keep their ordinal centre, ...).
#pragma once

#include <cstdint>
#include <vector>

namespace zev::qual::ref {

struct PlainVar {
  int kind = 1;
  int nCodes = 0;
  char method = '-';  // 'M', 'R' or '-'
  float p = 0;
};

struct PlainParams {
  int alwaysMode = 0, randomSelection = 0, makeConvex = 0;
  int numberVar = 1, constantK = 1, numIterations = 1;
  double alfa = 1;
  bool lastOnTies = false;  // deliberately wrong variant: shows the comparison can fail
};

// codes[line][var]: code index (-1: not a code). Returns written[line][var]:
// the code index the line's field receives, -1 when it is not written.
std::vector<std::vector<int>> PlainMask(const std::vector<PlainVar>& vars, const PlainParams& params,
                                        const std::vector<std::vector<int>>& codes, uint32_t seed);

}  // namespace zev::qual::ref
