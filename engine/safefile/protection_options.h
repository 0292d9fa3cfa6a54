// The per-variable protection choices that the protected file applies: top
// and bottom coding, rounding, noise on weights, suppression weights and
// PRAM keep percentages, and the value range the numerical window shows.
//
// The workbench sends the numeric choices in one pass right before it has
// the protected file written (clear, then per variable), and PRAM at once
// from its PRAM window; the record writer reads them record by record.
// Variable and code numbers count from 1 here, as at the interface.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"

namespace zev {

// Top coding of a numeric variable (categorical ones included): on unless
// undo; values at or above level are written as text. False, and nothing
// stored, for a number that is no variable, a variable that is not numeric,
// or a level that is no number (NaN).
bool SetCodingTop(EngineState& st, int32_t VarIndex, double level, const std::string& text,
                  bool undo);
// Bottom coding, as SetCodingTop for values at or below level.
bool SetCodingBottom(EngineState& st, int32_t VarIndex, double level, const std::string& text,
                     bool undo);

// Rounding of a variable that is numeric and not categorical to multiples of
// base (> 0 and finite), printed with nDec (>= 0) decimals. False otherwise.
bool SetRound(EngineState& st, int32_t VarIndex, double base, int32_t nDec, bool undo);

// Suppression weight of a categorical variable; no range test (the
// workbench sends 0 to 100).
bool SetSuppressPrior(EngineState& st, int32_t VarIndex, int32_t priority);

// Noise of percent percent on a weight variable: 0 < percent <= 100, and
// percent * 200 truncated at least 1, since the noise draw takes its value
// modulo that number (so 0.005 is the smallest percentage accepted).
bool SetWeightNoise(EngineState& st, int32_t VarIndex, double percent, bool undo);

// Every numeric variable (weights included) gets rounding, top and bottom
// coding and noise off; the levels, texts and percentages stay.
void MakeFileSafeClearOptions(EngineState& st);

// The smallest and largest value of a numeric variable found by exploring.
// False for a number that is no numeric variable (min and max untouched).
bool GetMinMaxValue(const EngineState& st, int32_t VarIndex, double& min, double& max);

// Keep percentage that marks a PRAM code whose percentage is not yet set.
constexpr uint32_t kPramUnset = 1000;

// Opens PRAM for a categorical variable, or switches it off (undo). Opening
// makes it the open PRAM variable with one unset percentage per non-missing
// code of its current code list; a bandwidth other than -1 below 1 then
// gives false with the variable left open. Undo switches PRAM off and, when
// some PRAM variable is open, resets this variable's bandwidth to -1 and
// its entropy to -1 and closes the open one.
bool SetPramVar(EngineState& st, int32_t VarIndex, int32_t bandWidth, bool undo);
// Keep percentage (0 to 100) of code CodeIndex (1 to the open variable's
// number of percentages). False without an open PRAM variable.
bool SetPramValue(EngineState& st, int32_t CodeIndex, int32_t value);
// True when VarIndex is the open PRAM variable and every percentage is set;
// the variable stays open.
bool ClosePramVar(const EngineState& st, int32_t VarIndex);

}  // namespace zev
