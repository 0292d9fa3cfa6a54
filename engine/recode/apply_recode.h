// Applying the recodings to the tables: every counted table that holds a
// recoded variable gets a recoded copy whose cells are the sums of its cells
// through the recode maps (one walk over its cells, tables/recoded_copies.h),
// and the sub-tables with their unsafe counts are built anew from the tables
// in use (tables/sub_tables.h). The microdata file is not read.
//
// A recoding may give a variable more codes than it had, so a copy can need
// more cells than its table, and ApplyRecode has no way to report a
// shortage. Before anything is allocated the bytes of all copies and
// sub-tables are therefore added up; when they exceed the machine's memory,
// or an allocation fails, everything counting built is released and the
// tables count as not counted until ComputeTables succeeds again, so that no
// query can show zero unsafe cells for tables that could not be rebuilt.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// Bytes the recoded copies and all proper sub-tables would take with the
// recodings as they stand (4 per cell, 12 for a risk table), in 64 bits,
// saturating far above any machine's memory.
uint64_t RecodedTablesBytes(const EngineState& st);

// Rebuilds the copies and the sub-tables; does nothing unless TablesCounted.
// Raises UpdateProgress through the sub-table build.
void ApplyRecode(EngineState& st);

}  // namespace zev
