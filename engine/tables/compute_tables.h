// ComputeTables: the counting pass over the explored microdata file. Every
// declared table is counted in one pass (each record's codes looked up once
// per variable, its cell found by index arithmetic), risk tables also sum
// their weight variable per cell, every household gets its size when
// households and a risk table exist, and then the sub-tables are built. Runs
// once per "Calculate tables", over files of millions of records: on many
// threads the file is read in chunks and each table counted by one thread in
// file order (household sizes from the same pass); on one thread, or for a
// file that does not count cleanly, in sequence with a second pass for the
// household sizes. Both give the same cells, sums and answers.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// The largest number of bytes the cells of all declared tables may take
// together: 4 per cell, 8 more per cell of a risk table.
constexpr int64_t kTableCellByteLimit = 50'000'000;

// Counts the declared tables. ErrorCode and TableIndex are set to -1 first
// and then, on failure: 1006 no variables, 1007 no tables, 1012 nothing
// explored, 1008 the cells would take more than kTableCellByteLimit bytes
// (nothing allocated) or the sub-tables or recoded copies cannot be had,
// 1009 with TableIndex (from 1) when that table's cells cannot be allocated,
// 1000 when the explored file cannot be opened or read. ErrorCode stays -1
// for a record of the wrong length, a value that is not in its variable's
// code list, a free-format record that does not split (the file changed
// since exploring), and for household records that cannot be had. Counts
// made before a failure stay in the tables; the file is closed either way.
bool ComputeTables(EngineState& st, int32_t& ErrorCode, int32_t& TableIndex);

}  // namespace zev
