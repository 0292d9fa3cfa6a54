// The column sort as it was before the tree (see current_routines.h).
#include "tests/tavelorn/reference/current_routines.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zev::tavelorn::current {

namespace {

void Exchange(double* values, int64_t* recs, int64_t a, int64_t b) {
  std::swap(values[a], values[b]);
  std::swap(recs[a], recs[b]);
}

// Moves the first entry of lo..hi to its end, the others one place down.
void RotateLeft(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  std::rotate(values + lo, values + lo + 1, values + hi + 1);
  std::rotate(recs + lo, recs + lo + 1, recs + hi + 1);
}

// The partition step: pivot values[lo]; returns its final position m, with
// lo..m-1 not above it and m+1..hi not below it.
int64_t Partition(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  const double pivot = values[lo];
  int64_t m = lo;
  int64_t j = hi + 1;
  while (j != m + 1) {
    const int64_t e = m + 1;
    if (values[e] <= pivot) {
      m = e;
    } else {
      if (values[j - 1] < pivot) {
        Exchange(values, recs, e, j - 1);
        ++m;
      }
      --j;
    }
  }
  Exchange(values, recs, lo, m);
  return m;
}

bool NonDecreasing(const double* values, int64_t lo, int64_t hi) {
  for (int64_t i = lo; i < hi; ++i) {
    if (values[i + 1] < values[i]) return false;
  }
  return true;
}

bool NonIncreasing(const double* values, int64_t lo, int64_t hi) {
  for (int64_t i = lo; i < hi; ++i) {
    if (values[i + 1] > values[i]) return false;
  }
  return true;
}

// What the partition scheme leaves of a non-decreasing range: each run of
// equal values with its first record moved to its end.
void FinishNonDecreasing(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  int64_t run = lo;
  while (run <= hi) {
    int64_t end = run;
    while (end < hi && values[end + 1] == values[run]) ++end;
    if (end > run) RotateLeft(values, recs, run, end);
    run = end + 1;
  }
}

// What the partition scheme leaves of a non-increasing range. Each partition
// takes the first (largest) entry as pivot, finds every other entry not above
// it and exchanges it with the last; the rest then starts with the smallest
// entry as pivot, which stays in place, unless everything left is equal.
void FinishNonIncreasing(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  while (lo < hi) {
    Exchange(values, recs, lo, hi);
    if (hi - 1 == lo) return;
    if (values[lo + 1] == values[lo]) {
      // lo..hi-1 is all equal now.
      RotateLeft(values, recs, lo, hi - 1);
      return;
    }
    ++lo;
    --hi;
  }
}

void QuickSort(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  while (lo < hi) {
    if (NonDecreasing(values, lo, hi)) {
      FinishNonDecreasing(values, recs, lo, hi);
      return;
    }
    if (NonIncreasing(values, lo, hi)) {
      FinishNonIncreasing(values, recs, lo, hi);
      return;
    }
    const int64_t m = Partition(values, recs, lo, hi);
    // Recurse on the smaller part, loop on the larger.
    if (m - lo < hi - m) {
      QuickSort(values, recs, lo, m - 1);
      lo = m + 1;
    } else {
      QuickSort(values, recs, m + 1, hi);
      hi = m - 1;
    }
  }
}

// Sorts (value, record) pairs; true and the result written back when no two
// values are equal (then the order is unique). Otherwise nothing changes.
bool SortIfDistinct(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  const size_t count = static_cast<size_t>(hi - lo + 1);
  std::vector<std::pair<double, int64_t>> pairs(count);
  for (size_t i = 0; i < count; ++i) pairs[i] = {values[lo + i], recs[lo + i]};
  std::sort(pairs.begin(), pairs.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < count; ++i) {
    if (pairs[i].first == pairs[i - 1].first) return false;
  }
  for (size_t i = 0; i < count; ++i) {
    values[lo + i] = pairs[i].first;
    recs[lo + i] = pairs[i].second;
  }
  return true;
}

}  // namespace

void SortValuesWithIndex(double* values, int64_t* record_numbers, int64_t lo, int64_t hi) {
  if (lo >= hi) return;
  // Sorted and reverse-sorted columns are finished in one pass below; only
  // other columns are worth the pair sort.
  if (!NonDecreasing(values, lo, hi) && !NonIncreasing(values, lo, hi) &&
      SortIfDistinct(values, record_numbers, lo, hi)) {
    return;
  }
  QuickSort(values, record_numbers, lo, hi);
}

}  // namespace zev::tavelorn::current
