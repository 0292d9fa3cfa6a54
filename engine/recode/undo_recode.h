// Returning a variable to its own code list after a recoding or truncation.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// Variable VarIndex (from 1) gives out its own codes again; the recoded list
// and map stay until the next recoding replaces them. Every table's
// UsesRecodedCopy is cleared when none of its variables is recoded any more;
// the copies and sub-tables follow at ApplyRecode. True also for a variable
// that was not recoded; false when the variable may not be recoded
// (RecodeRefusal).
bool UndoRecode(EngineState& st, int32_t VarIndex);

}  // namespace zev
