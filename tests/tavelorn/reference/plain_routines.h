// Plain builds of the library's routines, step by step as the methods are
// defined: row-by-row scans, a stored cost table, rank-by-rank probing. They
// are slow and kept only as the reference that the fast routines must match
// bit for bit (tests) and as the baseline of the benchmark. The rules for
// refused data (standardisation spread, nRec below k, overflow) are the
// library's, so that results can be compared on any input.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/random15.h"
#include "tavelorn/data_matrix.h"
#include "tavelorn/progress_fn.h"

namespace zev::tavelorn::plain {

// The quicksort of the univariate method, without shortcuts.
void SortValuesWithIndex(double* values, int64_t* record_numbers, int64_t lo, int64_t hi);

// Same contract as zev::tavelorn::MicroAggregate.
int32_t MicroAggregate(DataMatrix& matrix, int32_t k, int32_t n_groups,
                       int32_t* column_group_sizes, const int32_t* order,
                       int32_t type_solution, const ProgressFn& progress);

// Same contract as zev::tavelorn::OptimalUnivariate.
int32_t OptimalUnivariate(DataMatrix& matrix, int32_t k, const ProgressFn& progress);

// Same contracts as zev::tavelorn::PairRanks and RankSwap.
std::vector<int64_t> PairRanks(int64_t n, int32_t perc, Random15& random,
                               const SeedSource& seeds);
int32_t RankSwap(DataMatrix& matrix, int32_t perc, Random15& random, const SeedSource& seeds);

}  // namespace zev::tavelorn::plain
