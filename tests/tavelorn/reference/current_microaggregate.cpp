// The multivariate heuristic as it was before the index (see
// current_routines.h); the standardisation rule is the library's.
#include "tavelorn/microaggregate.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "tests/tavelorn/reference/current_heuristic_grouping.h"
#include "tests/tavelorn/reference/current_routines.h"
#include "tavelorn/optimal_univariate.h"
#include "tavelorn/worker_pool.h"

namespace zev::tavelorn::current {

namespace {

// The checks -5 and -6 for more than one column group.
int32_t CheckColumnGroups(int32_t n_var, int32_t n_groups, const int32_t* sizes,
                          const int32_t* order) {
  if (sizes == nullptr) return kAggBadGroupSizes;
  int64_t total = 0;
  for (int32_t g = 0; g < n_groups; ++g) {
    if (sizes[g] < 1) return kAggBadGroupSizes;
    total += sizes[g];
  }
  if (total != n_var) return kAggBadGroupSizes;
  if (order == nullptr) return kAggBadOrder;
  std::vector<bool> seen(n_var, false);
  for (int32_t p = 0; p < n_var; ++p) {
    if (order[p] < 1 || order[p] > n_var || seen[order[p] - 1]) return kAggBadOrder;
    seen[order[p] - 1] = true;
  }
  return kAggDone;
}

// Every value of each block of rows of a column (k rows each, the last
// taking the rest) becomes the block's mean, summed in ascending position
// order.
void ReplaceByGroupMeans(double* column, int64_t rows, int64_t k) {
  const int64_t groups = rows / k;
  for (int64_t g = 0; g < groups; ++g) {
    const int64_t first = g * k;
    const int64_t end = (g == groups - 1) ? rows : first + k;
    double sum = 0.0;
    for (int64_t pos = first; pos < end; ++pos) sum += column[pos];
    const double mean = sum / static_cast<double>(end - first);
    for (int64_t pos = first; pos < end; ++pos) column[pos] = mean;
  }
}

}  // namespace

int32_t MicroAggregate(DataMatrix& matrix, int32_t k, int32_t n_groups,
                       int32_t* column_group_sizes, const int32_t* order,
                       int32_t type_solution, const ProgressFn& progress) {
  const int64_t n = matrix.rows;
  const int32_t n_var = matrix.cols;
  if (n < 3) return kAggTooFewRecords;
  if (n_var < 1) return kAggNoColumn;
  if (k < 2) return kAggGroupTooSmall;
  if (n_groups < 1) return kAggNoColumnGroup;
  try {
    // column_of[p]: the file column at column position p.
    std::vector<int32_t> column_of(n_var);
    std::vector<int32_t> sizes;
    if (n_groups == 1) {
      if (column_group_sizes != nullptr) column_group_sizes[0] = n_var;
      sizes.assign(1, n_var);
      for (int32_t p = 0; p < n_var; ++p) column_of[p] = p;
    } else {
      const int32_t check = CheckColumnGroups(n_var, n_groups, column_group_sizes, order);
      if (check != kAggDone) return check;
      sizes.assign(column_group_sizes, column_group_sizes + n_groups);
      for (int32_t p = 0; p < n_var; ++p) column_of[p] = order[p] - 1;
    }
    if (n < k) return kAggDone;  // not one group can be formed: nothing changes
    if (n_groups == n_var && type_solution != 0) {
      // Columns are aggregated one by one, so their order does not matter.
      return OptimalUnivariate(matrix, k, progress) == 1 ? kAggDone : kAggNoMemory;
    }

    std::vector<double> means(n_var);
    std::vector<double> spreads(n_var);
    for (int32_t col = 0; col < n_var; ++col) {
      if (!ColumnSpread(matrix, col, means[col], spreads[col])) return kAggConstantColumn;
    }
    int32_t widest = 0;
    for (int32_t size : sizes) widest = std::max(widest, size);
    WorkerPool pool(WorkerPool::DefaultThreads());
    HeuristicGrouping grouping(n, widest, k, pool);
    // Everything is taken; from here on values change.

    if (progress) progress(0);
    int32_t first_position = 0;
    for (int32_t g = 0; g < n_groups; ++g) {
      const int32_t width = sizes[g];
      const int32_t* cols = column_of.data() + first_position;
      int64_t* records = grouping.Records();
      for (int64_t row = 0; row < n; ++row) records[row] = row;
      for (int32_t c = 0; c < width; ++c) {
        double* column = grouping.Column(c);
        const int32_t col = cols[c];
        for (int64_t row = 0; row < n; ++row) {
          column[row] = (matrix.At(row, col) - means[col]) / spreads[col];
        }
      }
      grouping.Form(width, static_cast<double>(g) * static_cast<double>(n),
                    static_cast<double>(n) * static_cast<double>(n_groups), progress);
      for (int32_t c = 0; c < width; ++c) {
        double* column = grouping.Column(c);
        const int32_t col = cols[c];
        ReplaceByGroupMeans(column, n, k);
        for (int64_t pos = 0; pos < n; ++pos) {
          matrix.At(records[pos], col) = column[pos] * spreads[col] + means[col];
        }
      }
      first_position += width;
    }
    return kAggDone;
  } catch (const std::bad_alloc&) {
    return kAggNoMemory;
  }
}

}  // namespace zev::tavelorn::current
