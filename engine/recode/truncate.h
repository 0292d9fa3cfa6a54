// Truncation: the recoding that cuts the same number of characters off the
// end of every code of a categorical variable (the last digits of a region
// or occupation code, say), so that codes sharing their beginning become one.
//
// The code list is sorted, so the truncated codes come in order and equal
// ones are neighbours: each is compared with the last entry only.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// Cuts nPos characters off every non-missing code of variable VarIndex (from
// 1); the missing codes stay as they are (none for a variable without them).
// nPos of 0 or less keeps the codes whole. False when the variable may not
// be recoded (RecodeRefusal; the variable as it was), and when the map cannot
// be had or nPos is not below the variable's width (the variable then ends
// unrecoded).
bool DoTruncate(EngineState& st, int32_t VarIndex, int32_t nPos);

}  // namespace zev
