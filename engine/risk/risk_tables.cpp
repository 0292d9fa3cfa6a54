#include "engine/risk/risk_tables.h"

#include "engine/tables/sub_tables.h"

namespace zev {

const TableInfo& TableInUse(const EngineState& st, int32_t t) {
  return st.Tables[static_cast<size_t>(TableInUseIndex(st, t))];
}

TableInfo& TableInUse(EngineState& st, int32_t t) {
  return st.Tables[static_cast<size_t>(TableInUseIndex(st, t))];
}

bool RiskTableReady(const EngineState& st, const TableInfo& table) {
  if (!table.IsBIR || table.nDim < 1 || !table.HasCells()) return false;
  for (int32_t d = 0; d < table.nDim; ++d) {
    const int32_t var = table.TabVars[d];
    if (var < 0 || var >= st.nVar) return false;
    if (table.Sizes[d] != st.Vars[static_cast<size_t>(var)].CodeCount(true)) return false;
  }
  return true;
}

int32_t RiskTableNumber(const EngineState& st, int32_t tabIndex) {
  if (tabIndex < 1 || tabIndex > st.nTab) return -1;
  // A copy takes the risk mark of its table when it is made; the declared
  // table's mark holds also while a copy could not be made.
  const int32_t t = tabIndex - 1;
  return st.Tables[static_cast<size_t>(t)].IsBIR ? t : -1;
}

int32_t RiskOrdinal(const EngineState& st, int32_t t) {
  if (!st.Tables[static_cast<size_t>(t)].IsBIR) return -1;
  int32_t ordinal = 0;
  for (int32_t u = 0; u < t; ++u) {
    if (st.Tables[static_cast<size_t>(u)].IsBIR) ++ordinal;
  }
  return ordinal;
}

void StoreThreshold(EngineState& st, int32_t t, double TableInfo::*field, double value) {
  st.Tables[static_cast<size_t>(t)].*field = value;
  st.Tables[static_cast<size_t>(st.nTab + t)].*field = value;
}

}  // namespace zev
