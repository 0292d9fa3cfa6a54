// The order of the sub-table list. Equal variable lists end up next to each
// other, the highest threshold first, so that one linear pass marks the
// unique entry of each list. The order is that of the variable slots read as
// a 40-byte string, each slot's four bytes least significant first: below
// 256 variables that is the order of the slot sequences, from 256 on it is
// not, and the table overview and local suppression walk the list in exactly
// this order, so it is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/tables/table_info.h"

namespace zev {

// Below 0 when a sorts before b, 0 when equal, above 0 after: the ten slots
// compared as unsigned bytes, each slot least significant byte first; equal
// slots put the higher threshold first.
int CompareSubTables(const SubTableInfo& a, const SubTableInfo& b);

// Sorts list by CompareSubTables with the engine's quicksort (middle pivot,
// the smaller part by recursion); entries that compare equal keep the places
// that this partitioning gives them, which decides which one is unique.
void SortSubTables(std::vector<SubTableInfo>& list);

// Same number of variables and the same variables.
bool SameSubTableVars(const SubTableInfo& a, const SubTableInfo& b);

}  // namespace zev
