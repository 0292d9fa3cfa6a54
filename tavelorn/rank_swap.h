// Rank swapping: each column on its own is ranked and every value exchanged
// with the value of a record at most maxd = n * Perc / 100 ranks above it, so
// the column keeps its values while their link to records is broken locally.
//
// Partners are found with two nearest-free-position forests (one pointing
// down, one up, with path compression), so pairing a column costs O(n)
// whatever Perc is, with the same draws and partners as probing rank by rank.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/random15.h"
#include "tavelorn/data_matrix.h"

namespace zev::tavelorn {

// The partner of every rank position 0..n-1 for percentage perc (0..100):
// the generator is seeded from `seeds` first. Position i is paired with a
// free position from i+1 to min(i+maxd, n-1), or with itself.
std::vector<int64_t> PairRanks(int64_t n, int32_t perc, Random15& random,
                               const SeedSource& seeds);

// Swaps the values of every column of `matrix` (n = rows). Returns 1 when
// done; 0 for perc outside 0..100, -1 for fewer than 2 records, -2 for no
// column (checked in this order); the matrix is unchanged unless the result
// is 1. Throws std::bad_alloc before any value changes when memory is short.
int32_t RankSwap(DataMatrix& matrix, int32_t perc, Random15& random, const SeedSource& seeds);

}  // namespace zev::tavelorn
