// Which table a risk operation works on, and whether it may. An operation
// given a table index works on the table in use (the recoded copy when the
// table uses it) and needs a successful ComputeTables since the tables were
// declared, and tables in use that describe the variables' current code
// lists: between a recoding and ApplyRecode a record's code positions no
// longer fit the cells, so the risk operations refuse rather than read the
// wrong cells.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// Table in use of declared table t (from 0).
const TableInfo& TableInUse(const EngineState& st, int32_t t);
TableInfo& TableInUse(EngineState& st, int32_t t);

// The table in use is a risk table whose cells match its sizes, and each
// dimension's size is the number of codes of its variable's current code
// list.
bool RiskTableReady(const EngineState& st, const TableInfo& table);

// Declared table (from 0) of a table index from 1 that names a risk table;
// otherwise -1. Says nothing about readiness.
int32_t RiskTableNumber(const EngineState& st, int32_t tabIndex);

// Position of declared table t (from 0) among the risk tables in table
// order, the place of its household risks; -1 when t is no risk table.
int32_t RiskOrdinal(const EngineState& st, int32_t t);

// Stores a threshold field (BIRThreshold or BHRThreshold) in declared table
// t and in its recoded copy, so that a copy rebuilt from the declared table,
// or a return to the declared table, keeps it.
void StoreThreshold(EngineState& st, int32_t t, double TableInfo::*field, double value);

}  // namespace zev
