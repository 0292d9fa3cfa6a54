// The sub-tables: every non-empty subset of every declared table's
// variables, with its cell counts and its number of unsafe cells. They are
// built after counting (ComputeTables) and again whenever recodings are
// applied; the queries of the main window, the table overview, the risk
// model and local suppression read them.
//
// A sub-table with all of its table's variables is that table (a whole or
// base table) and reads the cells of the table in use: the declared table,
// or its recoded copy when the table UsesRecodedCopy. Every other sub-table
// has cells of its own, aggregated from a sub-table of the same declared
// table with one variable more, never counted from the records.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// Element of Tables that declared table t reads: t, or nTab + t when it
// uses its recoded copy.
int32_t TableInUseIndex(const EngineState& st, int32_t t);

// The sub-table has all the variables of the table it comes from.
bool IsWholeTable(const EngineState& st, const SubTableInfo& sub);

// The cells a sub-table's counts are in: Tables[TableIdx] for a whole table,
// its own table otherwise.
const TableInfo& SubTableCells(const EngineState& st, const SubTableInfo& sub);

// (Re)builds SubTables from the tables in use: the declared tables, or their
// recoded copies where UsesRecodedCopy is set (the copies must be derived
// first). Aggregates every proper sub-table, counts the unsafe cells of all,
// sorts the list (sub_table_order.h) and marks the unique entries. Raises
// UpdateProgress per sub-table aggregated from a whole table and 100 at the
// end of the aggregation. Ends a per-code preparation (UnsafeVariablePrepare),
// since it reuses UnsafeCounters.
//
// Returns the largest sub-table dimension (0 without sub-tables), or -1 with
// an empty list when the memory cannot be had: the proper sub-tables would
// need more bytes than the machine has (4 per cell, 12 under a risk table),
// or an allocation failed. A table in use without cells that match its
// sizes (never counted) also gives -1.
int32_t BuildSubTables(EngineState& st);
// The same with the bound on the proper sub-tables' bytes given (instead of
// the machine's physical memory).
int32_t BuildSubTables(EngineState& st, uint64_t memoryLimit);

}  // namespace zev
