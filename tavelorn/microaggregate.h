// Multivariate microaggregation by the maximum-distance-to-average-vector
// heuristic: records are grouped on standardised values into groups of k
// (the last of k to 2k-1) and every value of a group becomes the group's mean.
// Columns may be split into column groups aggregated independently; when
// every column group is one column and an optimal solution is asked for, each
// column is aggregated by the exact univariate method instead.
//
// Grouping by scans is about nRec^2 / k distance evaluations. The searches
// here give exactly the groups of the plain row-by-row scans: each row's
// distance to a group's seed is computed once per group (the distances to the
// row farthest from the centroid come free with the search for its partner),
// the nearest rows are taken from a short candidate list selected in the same
// pass, and the scans are split over worker threads with reductions that keep
// the plain tie rules. Large blocks of a few columns are searched through a
// kd-tree instead, with the same results (heuristic_grouping.h). Sums
// (centroids, group means) stay sequential in ascending position order, so
// results are bit-identical.
#pragma once

#include <cstdint>

#include "tavelorn/data_matrix.h"
#include "tavelorn/progress_fn.h"

namespace zev::tavelorn {

// Result codes of MicroAggregate.
inline constexpr int32_t kAggDone = 1;
inline constexpr int32_t kAggNoMemory = 0;
inline constexpr int32_t kAggTooFewRecords = -1;    // nRec below 3
inline constexpr int32_t kAggNoColumn = -2;         // nVar below 1
inline constexpr int32_t kAggGroupTooSmall = -3;    // k below 2
inline constexpr int32_t kAggNoColumnGroup = -4;    // nGroups below 1
inline constexpr int32_t kAggBadGroupSizes = -5;    // a size below 1, or sizes not adding up to nVar
inline constexpr int32_t kAggBadOrder = -6;         // order not a permutation of 1..nVar
inline constexpr int32_t kAggConstantColumn = -7;   // a column without a usable spread

// Aggregates `matrix` (nRec = rows, nVar = cols) in place with minimum group
// size k. column_group_sizes has n_groups entries (with one group, entry 0 is
// set to nVar; it may then be null); order holds the variable (1..nVar) at
// each column position and is read only with more than one group. Progress:
// 0 after standardising, then one value per pass that forms two groups.
// The matrix is unchanged unless the result is 1; with nRec below k nothing
// is touched and the result is 1. A column is refused (-7) when its standard
// deviation is 0, not a number or infinite (values too large to square).
int32_t MicroAggregate(DataMatrix& matrix, int32_t k, int32_t n_groups,
                       int32_t* column_group_sizes, const int32_t* order,
                       int32_t type_solution, const ProgressFn& progress);

// The spread used to standardise a column: the one-pass standard deviation,
// or, when that cancels to 0 or not a number while the values differ, the
// two-pass one. Returns false (refused) when neither is a positive finite
// number or the mean is not finite.
bool ColumnSpread(const DataMatrix& matrix, int32_t col, double& mean, double& spread);

}  // namespace zev::tavelorn
