// The sort of risks ascending that the threshold searches use
// (CalculateBIRFreq, CalculateBHRFreq), carrying a parallel array along.
// Entries of equal risk end in the places the engine's quicksort gives them,
// and the searches by record counts answer by those places.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/middle_pivot_sort.h"

namespace zev {

// Sorts risks ascending, moving carry[k] with risks[k]. No risk may be NaN.
template <typename Carry>
void SortRisksWith(std::vector<double>& risks, std::vector<Carry>& carry) {
  if (risks.size() < 2) return;
  MiddlePivotSort(risks, carry, 0, static_cast<int64_t>(risks.size()) - 1,
                  [](double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); });
}

// The first position (from 0) at which the running sum of weights[0..k]
// exceeds limit, when it is above 0; otherwise -1 (no position, or the first).
template <typename Weight>
int64_t FirstPositionAbove(const std::vector<Weight>& weights, int64_t limit) {
  int64_t sum = 0;
  for (size_t k = 0; k < weights.size(); ++k) {
    sum += weights[k];
    if (sum > limit) return k == 0 ? -1 : static_cast<int64_t>(k);
  }
  return -1;
}

}  // namespace zev
