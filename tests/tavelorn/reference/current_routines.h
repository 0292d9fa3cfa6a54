// The library's routines as they were before their indexed versions: kept
// so that the fast routines are compared with them as well as with the plain
// builds, and as the baseline of the benchmark.
#pragma once

#include <cstdint>

#include "tavelorn/data_matrix.h"
#include "tavelorn/progress_fn.h"

namespace zev::tavelorn::current {

// The column sort with its shortcuts and the plain inner quicksort (about
// 0.02 n^2 steps on few distinct values in random order). Ranges holding a
// NaN may be taken for sorted by its one-pass check.
void SortValuesWithIndex(double* values, int64_t* record_numbers, int64_t lo, int64_t hi);

// The multivariate heuristic by brute-force scans over worker threads (about
// n^2 / k distance evaluations); same contract as zev::tavelorn::MicroAggregate.
int32_t MicroAggregate(DataMatrix& matrix, int32_t k, int32_t n_groups,
                       int32_t* column_group_sizes, const int32_t* order,
                       int32_t type_solution, const ProgressFn& progress);

}  // namespace zev::tavelorn::current
