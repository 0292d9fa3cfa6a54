// Plain univariate method: the whole graph of edge costs is built first, each
// cost summed afresh, then the shortest path is relaxed over it (see
// plain_routines.h).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "tests/tavelorn/reference/plain_routines.h"

namespace zev::tavelorn::plain {

namespace {

// Splits each sorted column into consecutive groups of k to 2k-1 values with the least total
// squared deviation, and writes the group means. Nodes 0..n are the cut positions, and an edge
// from i to j costs the GroupSse of the values from i up to but excluding j. The cheapest path is
// relaxed from node 0, then walked back from n through pred, and recs carries each mean to its
// record.
double GroupMean(const std::vector<double>& v, int64_t from, int64_t to) {
  double sum = 0.0;
  for (int64_t p = from; p < to; ++p) sum += v[p];
  return sum / static_cast<double>(to - from);
}

double GroupSse(const std::vector<double>& v, int64_t from, int64_t to) {
  const double mean = GroupMean(v, from, to);
  double sse = 0.0;
  for (int64_t p = from; p < to; ++p) sse += (v[p] - mean) * (v[p] - mean);
  return sse;
}

}  // namespace

// Too few records, or k below 1, count as success without change. On a 0 result matrix keeps all
// its columns, because the means collect in result until every column has succeeded.
int32_t OptimalUnivariate(DataMatrix& matrix, int32_t k, const ProgressFn& progress) {
  const int64_t n = matrix.rows;
  if (n < k || k < 1) return 1;
  DataMatrix result = matrix;
  for (int32_t col = 0; col < matrix.cols; ++col) {
    std::vector<double> v(n);
    std::vector<int64_t> recs(n);
    for (int64_t row = 0; row < n; ++row) {
      v[row] = matrix.At(row, col);
      recs[row] = row;
    }
    SortValuesWithIndex(v.data(), recs.data(), 0, n - 1);
    // BuildGroupGraph: entry m of node i is the edge to i + k + m.
    std::vector<std::vector<double>> cost(n + 1, std::vector<double>(k, DBL_MAX));
    std::vector<double> distance(n + 1, DBL_MAX);
    std::vector<int64_t> pred(n + 1, -1);
    // Nodes 1 to k-1 are skipped since the first group needs k values. Larger groups than 2k-1
    // need no edge, as splitting them cannot raise the cost. For n=3 and k=2 only the edges 0 to 2
    // and 0 to 3 exist.
    for (int64_t i = 0; i <= n - k; i = (i == 0 ? k : i + 1)) {
      for (int64_t j = i + k; j <= std::min<int64_t>(i + 2 * k - 1, n); ++j) {
        cost[i][j - i - k] = GroupSse(v, i, j);
      }
    }
    // ShortestGroupPath.
    distance[0] = 0.0;
    pred[0] = 0;
    for (int64_t i = 0; i <= n - k; i = (i == 0 ? k : i + 1)) {
      if (progress) {
        progress(n == k ? int16_t{0}
                        : static_cast<int16_t>(i * 100.0 / static_cast<double>(n - k)));
      }
      for (int64_t size = k; size <= 2 * k - 1 && i + size <= n; ++size) {
        const double candidate = distance[i] + cost[i][size - k];
        // Edges only lead forward, so distance[i] is final when i is reached. An infinite or NaN
        // cost fails this comparison, which can leave node n without a predecessor.
        if (candidate < distance[i + size]) {
          distance[i + size] = candidate;
          pred[i + size] = i;
        }
      }
    }
    if (pred[n] < 0) return 0;
    for (int64_t j = n; j > 0; j = pred[j]) {
      const double mean = GroupMean(v, pred[j], j);
      if (!std::isfinite(mean)) return 0;
      for (int64_t p = pred[j]; p < j; ++p) result.At(recs[p], col) = mean;
    }
  }
  matrix = result;
  return 1;
}

}  // namespace zev::tavelorn::plain
