// Declaring the variables of a microdata file: how many there are, and for
// each its place, width, decimals, missing codes and kind. The workbench
// declares them all each time the user has the tables calculated.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"

namespace zev {

// Drops everything loaded before (as CleanAll does, keeping the layouts and
// the record count) and makes nvar fresh variables. True when nvar >= 1; a
// negative nvar acts as 0. Memory that cannot be had gives false with no
// variables.
bool SetNumberVar(EngineState& st, int32_t nvar);

// Describes variable Index (from 1). bPos counts from 1; nPos is 1 to 99;
// RelatedVar is 1 to nVar, 0 for none. False on any refused argument; the
// place stays stored when only the missing-code check fails.
bool SetVariable(EngineState& st, int32_t Index, int32_t bPos, int32_t nPos, int32_t nDec,
                 const std::string& Missing1, const std::string& Missing2, bool IsHHIdent,
                 bool IsHHVar, bool IsCategorical, bool IsNumeric, bool IsWeight,
                 int32_t RelatedVar);

}  // namespace zev
