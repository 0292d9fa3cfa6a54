/*
 * Replaces the engine's table list and then fills it one entry at a time. SetNumberTab has to run
 * first, since SetTable accepts a TabIndex only up to the nTab it leaves behind. Both release
 * computed results before they change a table, so counts do not outlive the description they came
 * from.
 */
#include "engine/tables/declare_tables.h"

#include <new>
#include <stdexcept>

#include "engine/tables/physical_memory.h"

namespace zev {

bool SetNumberTab(EngineState& st, int32_t n) {
  if (st.nVar == 0 || n < 1) return false;
  st.ReleaseComputed();
  st.Tables = {};
  st.nTab = 0;
  st.nRiskTables = 0;
  st.AnyRiskTable = false;
  // A table and its recoded copy lie n places apart: with n = 3, tables take places 0 to 2 and
  // copies 3 to 5.
  const uint64_t count = uint64_t{2} * static_cast<uint64_t>(n);
  if (count * sizeof(TableInfo) > PhysicalMemoryBytes()) return false;
  try {
    st.Tables.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    st.Tables = {};
    return false;
  } catch (const std::length_error&) {
    st.Tables = {};
    return false;
  }
  st.nTab = n;
  return true;
}

bool SetTable(EngineState& st, int32_t TabIndex, int32_t Threshold, int32_t nDim,
              const int32_t* VarList, bool IsBIR, int32_t BIRWeightVarIndex) {
  if (st.nVar == 0 || TabIndex < 1 || TabIndex > st.nTab || nDim < 1 || nDim > kMaxTableDim) {
    return false;
  }
  if (VarList == nullptr) return false;
  if (IsBIR) {
    if (BIRWeightVarIndex < 1 || BIRWeightVarIndex > st.nVar) return false;
    if (!st.Vars[static_cast<size_t>(BIRWeightVarIndex - 1)].IsWeight) return false;
  }
  for (int32_t d = 0; d < nDim; ++d) {
    if (VarList[d] < 1 || VarList[d] > st.nVar) return false;
    if (!st.Vars[static_cast<size_t>(VarList[d] - 1)].IsCategorical) return false;
  }
  // The counts, sub-tables and households describe the tables as they were.
  st.ReleaseComputed();
  TableInfo& table = st.Tables[static_cast<size_t>(TabIndex - 1)];
  table.Threshold = Threshold;
  if (IsBIR) {
    st.AnyRiskTable = true;
    ++st.nRiskTables;
  }
  table.IsBIR = IsBIR;
  table.SetTableVars(nDim, VarList, BIRWeightVarIndex);
  // The test reads the table's own list, so it has to follow SetTableVars.
  if (!table.HasAscendingVars()) return false;
  table.BIRThreshold = 0.0;
  return true;
}

}  // namespace zev
