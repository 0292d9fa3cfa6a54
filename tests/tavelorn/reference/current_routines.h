// The column sort as it was before its faster version: kept so that the
// sort is compared with it as well as with the plain build, and as the
// baseline of the benchmark. (The heuristic's previous routine is the
// library's own scan way, which tests and benchmark force on every block.)
#pragma once

#include <cstdint>

#include "tavelorn/data_matrix.h"
#include "tavelorn/progress_fn.h"

namespace zev::tavelorn::current {

// The column sort with its shortcuts and the plain inner quicksort (about
// 0.02 n^2 steps on few distinct values in random order). Ranges holding a
// NaN may be taken for sorted by its one-pass check.
void SortValuesWithIndex(double* values, int64_t* record_numbers, int64_t lo, int64_t hi);

}  // namespace zev::tavelorn::current
