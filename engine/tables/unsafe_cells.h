// Counting the unsafe cells of a table: cells with a count above 0 and at
// most the table's threshold, none of whose code positions is a missing code.
// One walk over the cells in index order, a row of the last dimension at a
// time; it runs for every sub-table after each build, and for every unique
// sub-table of a variable when the main window shows that variable's codes.
//
// Every walk goes by the table's own Sizes, never by its variables' current
// code counts: between a recoding and the rebuild of the tables the two can
// differ, and only the sizes describe the cells that exist.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/tables/table_info.h"
#include "engine/variables/variable_info.h"

namespace zev {

// Columns of one row of UnsafeCounters: 0 the code's frequency, d the unsafe
// cells of dimension d (1 to 10).
constexpr int32_t kUnsafeRowWidth = 11;

// For each dimension of table, the position from which its variable's codes
// are missing codes in the variable's current code list, at most the
// dimension's size.
void MissingPositions(const std::vector<VariableInfo>& vars, const TableInfo& table,
                      int32_t* missingPos);

// The number of unsafe cells of table under its Threshold; 0 when the table
// has no cells matching its sizes.
int32_t CountUnsafeCells(const TableInfo& table, const int32_t* missingPos);

// Per-code counts for the variable of dimension varDim, into rows of
// kUnsafeRowWidth counters (nRows rows): every unsafe cell whose position c
// in varDim is below nRows adds 1 to counters[c * 11 + nDim]; for a table of
// one dimension every cell c below nRows also sets counters[c * 11] to its
// count (the code's frequency). Positions without a row are left out.
void CountUnsafeCellsByCode(const TableInfo& table, const int32_t* missingPos, int32_t varDim,
                            int32_t nRows, int32_t* counters);

}  // namespace zev
