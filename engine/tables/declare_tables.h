// Declaring the tables: SetNumberTab makes room for the tables and their
// recoded copies, SetTable describes one table. The workbench calls them
// after ExploreFile, once per "Calculate tables".
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// Drops the tables declared before with everything counted from them, and
// makes n empty tables and n empty recoded copies; resets the risk-table
// count and mark. False without variables, for n below 1, or when the
// memory cannot be had (then nTab is 0).
bool SetNumberTab(EngineState& st, int32_t n);

// Describes table TabIndex (from 1): threshold, nDim variables numbered from
// 1 (strictly ascending, each categorical) and, for a risk table, its weight
// variable (from 1). The checks run in order and the first failing one gives
// false; a list that is not ascending is refused after the table took the
// threshold, the risk mark and the variables. Counts, sub-tables and
// households made before are released once the table changes.
bool SetTable(EngineState& st, int32_t TabIndex, int32_t Threshold, int32_t nDim,
              const int32_t* VarList, bool IsBIR, int32_t BIRWeightVarIndex);

}  // namespace zev
