#include "tavelorn/optimal_univariate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

#include "tavelorn/sort_values.h"

namespace zev::tavelorn {

namespace {

// Working storage of one column, taken once for all columns.
struct ColumnWork {
  std::vector<double> sorted;      // values in ascending order
  std::vector<int64_t> recs;       // record number beside each sorted value
  std::vector<double> distance;    // shortest path cost to each node 0..n
  std::vector<int64_t> pred;       // predecessor node on that path, -1 none
};

// Sum of squared deviations of sorted[i..i+size-1] from mean.
double GroupSse(const double* run, int64_t size, double mean) {
  double sse = 0.0;
  for (int64_t p = 0; p < size; ++p) {
    const double dev = run[p] - mean;
    sse += dev * dev;
  }
  return sse;
}

void RelaxFrom(ColumnWork& w, int64_t i, int64_t n, int64_t k) {
  const double* run = w.sorted.data() + i;
  const int64_t largest = std::min<int64_t>(2 * k - 1, n - i);
  double sum = 0.0;
  for (int64_t size = 1; size <= largest; ++size) {
    sum += run[size - 1];
    if (size < k) continue;
    const double mean = sum / static_cast<double>(size);
    const double candidate = w.distance[i] + GroupSse(run, size, mean);
    const int64_t j = i + size;
    if (candidate < w.distance[j]) {
      w.distance[j] = candidate;
      w.pred[j] = i;
    }
  }
}

// Groups one column into out_column (indexed by record); false when node n
// cannot be reached with a finite cost.
bool GroupColumn(ColumnWork& w, int64_t n, int64_t k, const ProgressFn& progress,
                 std::vector<double>& out_column) {
  SortValuesWithIndex(w.sorted.data(), w.recs.data(), 0, n - 1);
  std::fill(w.distance.begin(), w.distance.end(), DBL_MAX);
  std::fill(w.pred.begin(), w.pred.end(), -1);
  w.distance[0] = 0.0;
  w.pred[0] = 0;
  const double span = static_cast<double>(n - k);
  for (int64_t i = 0; i <= n - k; i = (i == 0 ? k : i + 1)) {
    if (progress) progress(n == k ? int16_t{0} : TruncatedPercent(i * 100.0 / span));
    RelaxFrom(w, i, n, k);
  }
  if (w.pred[n] < 0) return false;
  for (int64_t j = n; j > 0;) {
    const int64_t i = w.pred[j];
    double sum = 0.0;
    for (int64_t p = i; p < j; ++p) sum += w.sorted[p];
    const double mean = sum / static_cast<double>(j - i);
    if (!std::isfinite(mean)) return false;
    for (int64_t p = i; p < j; ++p) out_column[w.recs[p]] = mean;
    j = i;
  }
  return true;
}

}  // namespace

int32_t OptimalUnivariate(DataMatrix& matrix, int32_t k, const ProgressFn& progress) {
  const int64_t n = matrix.rows;
  if (n < k || k < 1) return 1;
  std::vector<double> result;
  std::vector<double> column;
  ColumnWork work;
  try {
    result.resize(matrix.values.size());
    column.resize(n);
    work.sorted.resize(n);
    work.recs.resize(n);
    work.distance.resize(n + 1);
    work.pred.resize(n + 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (int32_t col = 0; col < matrix.cols; ++col) {
    for (int64_t row = 0; row < n; ++row) {
      work.sorted[row] = matrix.At(row, col);
      work.recs[row] = row;
    }
    // The sort takes memory of its own; the matrix is only changed at the end.
    try {
      if (!GroupColumn(work, n, k, progress, column)) return 0;
    } catch (const std::bad_alloc&) {
      return 0;
    }
    for (int64_t row = 0; row < n; ++row) {
      result[static_cast<size_t>(row) * matrix.cols + col] = column[row];
    }
  }
  matrix.values.swap(result);
  return 1;
}

}  // namespace zev::tavelorn
