// The exact microaggregation of single columns: after sorting, the grouping
// into runs of k to 2k-1 consecutive values with the smallest total
// within-group sum of squared deviations is a shortest path over the cut
// points 0..n between sorted values.
//
// Edge costs are computed while the path is relaxed (no n x k cost table):
// for one start node a running sum gives the mean of every group size, and
// each group's sum of squares is one pass around its own mean, so the work is
// about n * k^2 flops and the memory O(n). Costs are summed exactly in the
// order of the plain method (ascending positions), so ties between paths of
// equal cost are decided as that method decides them.
#pragma once

#include <cstdint>

#include "tavelorn/data_matrix.h"
#include "tavelorn/progress_fn.h"

namespace zev::tavelorn {

// Aggregates every column of `matrix` (n rows, n >= 1) with minimum group
// size k (k >= 1): each value becomes the mean of its group. Progress runs
// from 0 to 100 for each column, one value per start node. Returns 1 when
// done; 0 when memory cannot be had or a column's values are so large that no
// grouping has a finite cost; the matrix is unchanged unless the result is 1.
// With n below k nothing is grouped, nothing reported and the result is 1.
int32_t OptimalUnivariate(DataMatrix& matrix, int32_t k, const ProgressFn& progress);

}  // namespace zev::tavelorn
