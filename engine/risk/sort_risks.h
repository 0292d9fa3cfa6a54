// The quicksort of risks ascending that the threshold searches use
// (CalculateBIRFreq, CalculateBHRFreq), carrying a parallel array along: the
// middle entry as pivot, the smaller part by recursion. Entries of equal risk
// end in the places this partitioning gives them, and the searches by record
// counts answer by those places, so the scheme is kept exactly rather than
// replaced by a library sort.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace zev {

// Sorts risks[lo..hi] ascending, moving carry[k] with risks[k]. No risk may
// be NaN.
template <typename Carry>
void SortRisksWith(std::vector<double>& risks, std::vector<Carry>& carry, int64_t lo, int64_t hi) {
  while (lo < hi) {
    const double pivot = risks[static_cast<size_t>((lo + hi) / 2)];
    int64_t i = lo;
    int64_t j = hi;
    do {
      while (risks[static_cast<size_t>(i)] < pivot) ++i;
      while (risks[static_cast<size_t>(j)] > pivot) --j;
      if (i < j) {
        std::swap(risks[static_cast<size_t>(i)], risks[static_cast<size_t>(j)]);
        std::swap(carry[static_cast<size_t>(i)], carry[static_cast<size_t>(j)]);
        ++i;
        --j;
      } else if (i == j) {
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      SortRisksWith(risks, carry, lo, j);
      lo = i;
    } else {
      SortRisksWith(risks, carry, i, hi);
      hi = j;
    }
  }
}

template <typename Carry>
void SortRisksWith(std::vector<double>& risks, std::vector<Carry>& carry) {
  if (risks.size() > 1) SortRisksWith(risks, carry, 0, static_cast<int64_t>(risks.size()) - 1);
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
