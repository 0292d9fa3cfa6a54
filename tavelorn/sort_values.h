// Sorting one column with its record numbers, for the univariate method and
// for rank swapping.
//
// The order that equal values end in is part of the results: it decides which
// records fall on either side of a group cut and which record receives which
// value in a swap. That order is the one a particular quicksort leaves (the
// pivot is the first entry; entries equal to it go left when met from the
// left and right when met from the right). This sort returns exactly that
// order for every input, NaN and signed zeros included.
//
// The quicksort only ever moves O(n log n) entries: inside a partition, entries
// equal to the pivot never move, and each exchange puts one entry into the
// smaller part. Its quadratic time on columns of few distinct values (ages,
// codes, 0/1 flags) is spent walking over entries that stay put. So after an
// unbalanced partition the walks are simulated: a segment tree of the
// smallest and largest key of each node finds where each scan stops, and key
// bounds per range settle almost every partition of a few-valued column in
// one step. Balanced partitions keep the plain loop, and a tree partition
// that exchanges too many entries finishes with it. Worst case O(n log^2 n);
// 10^6 values take well under a second whatever their order.
//
// Columns of distinct values are sorted by any O(n log n) sort (the order is
// unique), and columns found non-decreasing or non-increasing at the start
// are finished in one pass.
#pragma once

#include <cstdint>

namespace zev::tavelorn {

// Sorts values[lo..hi] ascending, moving record_numbers along; lo > hi sorts
// nothing. Stack depth stays logarithmic for any input. Takes O(n) working
// memory (may throw std::bad_alloc before anything has moved).
void SortValuesWithIndex(double* values, int64_t* record_numbers, int64_t lo, int64_t hi);

// How the quicksort switches between its plain loop and the tree. Only tests
// change it (to reach every path on small data); the result never depends on
// it.
struct SortTuning {
  int64_t small_range = 16;        // ranges of at most this many entries: plain loop
  int64_t balance_divisor = 16;    // balanced: smaller part at least length / this
  int64_t budget_divisor = 32;     // a tree partition may exchange length / this + 1
  int probes = 8;                  // entries tested directly before a tree descent
};

// How often each path was taken, added up over calls while counting is on.
struct SortPathCounts {
  int64_t plain_partitions = 0;
  int64_t tree_partitions = 0;
  int64_t tree_builds = 0;
  int64_t budget_fallbacks = 0;
  int64_t bound_exits = 0;        // settled by the key bounds without a scan
  int64_t equal_rotations = 0;    // all-equal ranges finished by one rotation
};

// Tests only, not thread-safe: the tuning for later sorts, and where to count
// the paths taken (nullptr: no counting).
void SetSortTuning(const SortTuning& tuning, SortPathCounts* counts = nullptr);

}  // namespace zev::tavelorn
