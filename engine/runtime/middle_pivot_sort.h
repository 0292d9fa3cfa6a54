// The engine's quicksort: the middle entry as pivot, the two scans meeting
// in the middle, the smaller part by recursion and the larger by the loop.
// Where the order of equal keys decides a result (the order of sub-tables,
// the threshold searches by record counts), it is the place this
// partitioning gives them, so the scheme is kept exactly rather than
// replaced by a library sort.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace zev {

// Sorts keys[lo..hi] ascending by compare (negative, 0 or positive, like
// memcmp), moving carry[k] with keys[k].
template <typename Key, typename Carry, typename Compare>
void MiddlePivotSort(std::vector<Key>& keys, std::vector<Carry>& carry, int64_t lo, int64_t hi,
                     const Compare& compare) {
  while (lo < hi) {
    const Key pivot = keys[static_cast<size_t>((lo + hi) / 2)];
    int64_t i = lo;
    int64_t j = hi;
    do {
      while (compare(keys[static_cast<size_t>(i)], pivot) < 0) ++i;
      while (compare(keys[static_cast<size_t>(j)], pivot) > 0) --j;
      if (i < j) {
        std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
        std::swap(carry[static_cast<size_t>(i)], carry[static_cast<size_t>(j)]);
        ++i;
        --j;
      } else if (i == j) {
        ++i;
        --j;
      }
    } while (i <= j);
    // [lo, j] and [i, hi] are left; the recursion depth stays logarithmic.
    if (j - lo < hi - i) {
      MiddlePivotSort(keys, carry, lo, j, compare);
      lo = i;
    } else {
      MiddlePivotSort(keys, carry, i, hi, compare);
      hi = j;
    }
  }
}

}  // namespace zev
