// Sorting one column with its record numbers, for the univariate method and
// for rank swapping.
//
// The order that equal values end in is part of the results: it decides which
// records fall on either side of a group cut and which record receives which
// value in a swap. That order is the one a particular quicksort leaves (the
// pivot is the first entry; entries equal to it go left when met from the
// left and right when met from the right). This sort returns exactly that
// order, with shortcuts that leave it unchanged: a column of distinct values
// is sorted by any O(n log n) sort, and ranges found to be non-decreasing or
// non-increasing are finished in one pass. Columns of few distinct values in
// random order still take about 0.02 n^2 steps.
#pragma once

#include <cstdint>

namespace zev::tavelorn {

// Sorts values[lo..hi] ascending, moving record_numbers along; lo > hi sorts
// nothing. Stack depth stays logarithmic for any input. Allocates memory (may
// throw std::bad_alloc before anything has moved).
void SortValuesWithIndex(double* values, int64_t* record_numbers, int64_t lo, int64_t hi);

}  // namespace zev::tavelorn
