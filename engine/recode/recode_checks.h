// The checks that every recoding operation makes first, and the marks of the
// tables that follow a recoding.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// 0 when variable VarIndex (from 1) may be recoded; otherwise the refusal:
// 2002 no variables, no tables or no explored file, 2005 VarIndex outside 1
// to nVar or the variable not categorical.
int32_t RecodeRefusal(const EngineState& st, int32_t VarIndex);

// True when one of the table's variables is recoded.
bool HasRecodedVar(const EngineState& st, const TableInfo& table);

}  // namespace zev
