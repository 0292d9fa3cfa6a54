/*
 * Sets up the variable list in two steps: SetNumberVar must come first, as it clears the state and
 * creates the entries that SetVariable then fills in one at a time.
 */
#include "engine/variables/declare_variables.h"

#include <new>
#include <stdexcept>

namespace zev {

bool SetNumberVar(EngineState& st, int32_t nvar) {
  st.CleanAll();
  // Comes after CleanAll, so a refused number also drops what was loaded.
  if (nvar <= 0) return false;
  try {
    st.Vars.resize(static_cast<size_t>(nvar));
  } catch (const std::bad_alloc&) {
    st.Vars = {};
    return false;
  } catch (const std::length_error&) {
    st.Vars = {};
    return false;
  }
  // Set only once the entries exist, because index checks elsewhere rely on nVar to keep within
  // Vars.
  st.nVar = nvar;
  return true;
}

bool SetVariable(EngineState& st, int32_t Index, int32_t bPos, int32_t nPos, int32_t nDec,
                 const std::string& Missing1, const std::string& Missing2, bool IsHHIdent,
                 bool IsHHVar, bool IsCategorical, bool IsNumeric, bool IsWeight,
                 int32_t RelatedVar) {
  if (st.nVar == 0 || Index < 1 || Index > st.nVar) return false;
  // The suppression of related variables indexes through RelatedVar.
  if (RelatedVar < 0 || RelatedVar > st.nVar) return false;
  if (bPos < 1 || nDec < 0 || nPos < 1 || nPos > 99) return false;

  VariableInfo& var = st.Vars[static_cast<size_t>(Index - 1)];
  var.SetVarPosition(bPos, nPos, nDec);
  // A weight that is not categorical may come without missing codes.
  if (IsCategorical || (IsNumeric && !IsWeight)) {
    if (Missing1.empty() && Missing2.empty()) return false;
    var.SetMissingCodes(Missing1, Missing2);
  }
  // Must follow SetMissingCodes: for a weight it clears the missing codes again.
  var.SetVarFlags(IsCategorical, IsNumeric, IsWeight, IsHHIdent, IsHHVar);
  if (IsHHIdent) {
    st.HHIdentVar = Index - 1;
    st.HasHHIdent = true;
  }
  if (IsHHVar) st.HHVars.push_back(static_cast<uint32_t>(Index - 1));
  // No related variable, given as 0, becomes -1.
  var.RelatedVar = RelatedVar - 1;
  return true;
}

}  // namespace zev
