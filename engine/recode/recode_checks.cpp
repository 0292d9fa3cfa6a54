/*
 * Gates recoding on loaded data and a categorical variable, and tells whether a table depends on a
 * recoded one.
 */
#include "engine/recode/recode_checks.h"

#include "interfaces/EngineErrors.h"

namespace zev {

int32_t RecodeRefusal(const EngineState& st, int32_t VarIndex) {
  if (st.nVar == 0 || st.nTab == 0 || st.ExploredFile.empty()) return kErrNoVarTabData;
  if (VarIndex < 1 || VarIndex > st.nVar) return kErrVarIndexWrong;
  if (!st.Vars[static_cast<size_t>(VarIndex - 1)].IsCategorical) return kErrVarIndexWrong;
  return 0;
}

bool HasRecodedVar(const EngineState& st, const TableInfo& table) {
  for (int32_t d = 0; d < table.nDim; ++d) {
    // Positions here count from 0, unlike VarIndex; one outside the list counts as not recoded.
    const int32_t v = table.TabVars[d];
    if (v >= 0 && v < st.nVar && st.Vars[static_cast<size_t>(v)].IsRecoded) return true;
  }
  return false;
}

}  // namespace zev
