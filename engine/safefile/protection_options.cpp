/*
 * Checks and stores the protection choices for single variables; nothing is applied to data here.
 * Each setter looks its variable up through VarAt, tests that its kind allows the method, and then
 * fills fields of VariableInfo. PRAM takes several calls that share PramVar: SetPramVar selects
 * the variable and empties its values, SetPramValue fills them code by code, and ClosePramVar
 * tells whether all have been given.
 */
#include "engine/safefile/protection_options.h"

#include <algorithm>
#include <cmath>

namespace zev {

namespace {

// Variable VarIndex (from 1) of st, or null when the number is out of range.
template <typename State>
auto VarAt(State& st, int32_t VarIndex) -> decltype(&st.Vars[0]) {
  // The template serves const and non-const states alike, and the pointer returned is const when
  // the state is.
  if (VarIndex < 1 || VarIndex > st.nVar || static_cast<size_t>(VarIndex) > st.Vars.size()) {
    return nullptr;
  }
  return &st.Vars[static_cast<size_t>(VarIndex - 1)];
}

}  // namespace

// Top or bottom coding: the three fields of one side.
static bool SetCoding(EngineState& st, int32_t VarIndex, double level, const std::string& text,
               bool undo, bool VariableInfo::*on, double VariableInfo::*at,
               std::string VariableInfo::*replacement) {
  VariableInfo* var = VarAt(st, VarIndex);
  // The checks hold for undo as well, and undo still stores the level and text passed in; only the
  // switch differs.
  if (var == nullptr || !var->IsNumeric || std::isnan(level)) return false;
  var->*on = !undo;
  var->*at = level;
  var->*replacement = text;
  return true;
}

bool SetCodingTop(EngineState& st, int32_t VarIndex, double level, const std::string& text,
                  bool undo) {
  return SetCoding(st, VarIndex, level, text, undo, &VariableInfo::DoTopCoding,
                   &VariableInfo::TopLevel, &VariableInfo::TopString);
}

bool SetCodingBottom(EngineState& st, int32_t VarIndex, double level, const std::string& text,
                     bool undo) {
  return SetCoding(st, VarIndex, level, text, undo, &VariableInfo::DoBottomCoding,
                   &VariableInfo::BottomLevel, &VariableInfo::BottomString);
}

bool SetRound(EngineState& st, int32_t VarIndex, double base, int32_t nDec, bool undo) {
  VariableInfo* var = VarAt(st, VarIndex);
  if (var == nullptr || !var->IsNumeric || var->IsCategorical) return false;
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
  if (!(base > 0.0) || !std::isfinite(base) || nDec < 0) return false;
  var->DoRound = !undo;
  var->RoundBase = base;
  var->RoundDec = nDec;
  return true;
}

bool SetSuppressPrior(EngineState& st, int32_t VarIndex, int32_t priority) {
  VariableInfo* var = VarAt(st, VarIndex);
  if (var == nullptr || !var->IsCategorical) return false;
  var->SuppressWeight = priority;
  return true;
}

bool SetWeightNoise(EngineState& st, int32_t VarIndex, double percent, bool undo) {
  VariableInfo* var = VarAt(st, VarIndex);
  if (var == nullptr || !var->IsWeight) return false;
  if (!(percent > 0.0 && percent <= 100.0)) return false;
  // Very small percentages are refused as well: 0.004 gives 0.8, cut to 0, while 0.006 gives 1.2,
  // cut to 1, and passes.
  if (std::trunc(percent * 200.0) < 1.0) return false;
  var->DoWeightNoise = !undo;
  var->WeightNoise = percent;
  return true;
}

void MakeFileSafeClearOptions(EngineState& st) {
  // Only the switches go off; levels, bases, percentages and texts keep their values, and PRAM
  // settings and suppression weights are untouched.
  for (auto& var : st.Vars) {
    if (!var.IsNumeric) continue;
    var.DoRound = false;
    var.DoTopCoding = false;
    var.DoBottomCoding = false;
    var.DoWeightNoise = false;
  }
}

bool GetMinMaxValue(const EngineState& st, int32_t VarIndex, double& min, double& max) {
  const VariableInfo* var = VarAt(st, VarIndex);
  if (var == nullptr || !var->IsNumeric) return false;
  // A variable for which exploring met no value still returns true, with min above max.
  min = var->MinValue;
  max = var->MaxValue;
  return true;
}

bool SetPramVar(EngineState& st, int32_t VarIndex, int32_t bandWidth, bool undo) {
  VariableInfo* var = VarAt(st, VarIndex);
  if (var == nullptr || !var->IsCategorical) return false;
  var->DoPram = !undo;
  if (undo) {
    if (st.PramVar != -1) {
      var->PramBandWidth = -1;
      var->Entropy = -1.0;
    }
    st.PramVar = -1;
    return true;
  }
  st.PramVar = VarIndex - 1;
  // One slot per non-missing code, all unset, so selecting the same variable again discards the
  // values given before.
  var->PramKeep.assign(static_cast<size_t>(std::max(var->CodeCount(false), 0)), kPramUnset);
  if (bandWidth != -1 && bandWidth < 1) return false;
  var->PramBandWidth = bandWidth;
  return true;
}

bool SetPramValue(EngineState& st, int32_t CodeIndex, int32_t value) {
  // PramVar counts from 0 and is -1 when no variable is selected, which becomes index 0 here and
  // is refused by VarAt.
  VariableInfo* var = VarAt(st, st.PramVar + 1);
  if (st.PramVar < 0 || var == nullptr) return false;
  if (value < 0 || value > 100) return false;
  // The slots cover non-missing codes only: with 5 codes of which 2 are missing, CodeIndex runs
  // from 1 to 3.
  if (CodeIndex < 1 || static_cast<size_t>(CodeIndex) > var->PramKeep.size()) return false;
  var->PramKeep[static_cast<size_t>(CodeIndex - 1)] = static_cast<uint32_t>(value);
  return true;
}

bool ClosePramVar(const EngineState& st, int32_t VarIndex) {
  const VariableInfo* var = VarAt(st, VarIndex);
  if (var == nullptr || st.PramVar != VarIndex - 1) return false;
  // Changes nothing, so PramVar stays selected; a variable without any slots passes.
  return std::none_of(var->PramKeep.begin(), var->PramKeep.end(),
                      [](uint32_t p) { return p == kPramUnset; });
}

}  // namespace zev
