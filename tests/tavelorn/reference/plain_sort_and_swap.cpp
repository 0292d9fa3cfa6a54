// Plain quicksort and rank-by-rank pairing (see plain_routines.h).
#include <algorithm>
#include <utility>

#include "tests/tavelorn/reference/plain_routines.h"

namespace zev::tavelorn::plain {

// Sorts a column with its record numbers, pairs ranks at random within a limited distance, and
// exchanges the values of paired ranks. RankSwap runs the three steps for each column:
// SortValuesWithIndex gives rank order, PairRanks the partner of every rank, and the record
// numbers lead the values back. The sort is not stable, and its exact order among equal values
// affects which records exchange.
void SortValuesWithIndex(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  while (lo < hi) {
    const double p = values[lo];
    int64_t m = lo;
    int64_t j = hi + 1;
    // Between rounds, lo+1..m holds values not above the pivot and j..hi values not below it; a
    // value equal to the pivot may end on either side.
    while (j != m + 1) {
      const int64_t e = m + 1;
      if (values[e] <= p) {
        m = e;
      } else {
        if (values[j - 1] < p) {
          std::swap(values[e], values[j - 1]);
          std::swap(recs[e], recs[j - 1]);
          ++m;
        }
        --j;
      }
    }
    std::swap(values[lo], values[m]);
    std::swap(recs[lo], recs[m]);
    // Recursing into the smaller side and looping over the larger keeps the depth logarithmic even
    // when the pivot falls at an end.
    if (m - lo < hi - m) {
      SortValuesWithIndex(values, recs, lo, m - 1);
      lo = m + 1;
    } else {
      SortValuesWithIndex(values, recs, m + 1, hi);
      hi = m - 1;
    }
  }
}

std::vector<int64_t> PairRanks(int64_t n, int32_t perc, Random15& random,
                               const SeedSource& seeds) {
  // Seeding comes before the zero-distance exit, so a call takes one seed even if nothing is
  // paired.
  random.Seed(seeds.Next());
  std::vector<int64_t> partner(n, -1);
  const int64_t maxd = n * static_cast<int64_t>(perc) / 100;
  if (maxd == 0) {
    for (int64_t i = 0; i < n; ++i) partner[i] = i;
    return partner;
  }
  for (int64_t i = 0; i < n; ++i) {
    if (partner[i] != -1) continue;
    // Scales a draw below 32768 to 0..maxd-1: with maxd 3, a draw of 20000 gives 1, so the search
    // starts at i+2.
    const int64_t t = static_cast<int64_t>(random.Next()) * maxd / 32768;
    const int64_t start = i + 1 + t;
    int64_t j = std::min(start, n - 1);
    if (partner[j] != -1) {
      // Looks down towards i+1 first, and only if that fails goes up from the start again, as far
      // as i+maxd or the last rank.
      while (j > i + 1) {
        --j;
        if (partner[j] == -1) break;
      }
    }
    if (partner[j] != -1) {
      j = std::min(start, n - 1);
      while (partner[j] != -1 && j < n - 1 && j < i + maxd) ++j;
    }
    if (partner[j] == -1) {
      partner[i] = j;
      partner[j] = i;
    } else {
      // No free rank within reach, so the value stays where it is.
      partner[i] = i;
    }
  }
  return partner;
}

int32_t RankSwap(DataMatrix& matrix, int32_t perc, Random15& random, const SeedSource& seeds) {
  if (perc < 0 || perc > 100) return 0;
  const int64_t n = matrix.rows;
  if (n < 2) return -1;
  if (matrix.cols < 1) return -2;
  for (int32_t col = 0; col < matrix.cols; ++col) {
    std::vector<double> sorted(n);
    std::vector<int64_t> recs(n);
    for (int64_t row = 0; row < n; ++row) {
      sorted[row] = matrix.At(row, col);
      recs[row] = row;
    }
    SortValuesWithIndex(sorted.data(), recs.data(), 0, n - 1);
    const std::vector<int64_t> partner = PairRanks(n, perc, random, seeds);
    // Both ranks of a pair read each other's old value, so the source must not change during the
    // exchange.
    const std::vector<double> copy = sorted;
    for (int64_t i = 0; i < n; ++i) sorted[i] = copy[partner[i]];
    for (int64_t i = 0; i < n; ++i) matrix.At(recs[i], col) = sorted[i];
  }
  return 1;
}

}  // namespace zev::tavelorn::plain
