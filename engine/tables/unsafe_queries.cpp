/*
 * Turns what BuildSubTables left in the engine state into answers for the caller; no cells are
 * aggregated here. Most queries read the stored nUnsafe values, while the per-code queries share
 * UnsafeCounters, UnsafePreparedVar and UnsafePreparedRows: the preparation fills them, the code
 * query reads them, and closing or a rebuild resets them. Variable numbers drop by 1 on entry,
 * because tables hold them from 0. Output arguments are written only when a query succeeds.
 */
#include "engine/tables/unsafe_queries.h"

#include <algorithm>
#include <new>

#include "engine/tables/sub_tables.h"
#include "engine/tables/unsafe_cells.h"

namespace zev {

namespace {

// The range test must come first: callers index Vars with VarIndex - 1 on the strength of this
// result.
bool IsCategoricalVar(const EngineState& st, int32_t VarIndex) {
  return st.nVar > 0 && VarIndex >= 1 && VarIndex <= st.nVar &&
         st.Vars[static_cast<size_t>(VarIndex - 1)].IsCategorical;
}

// Dimension of var in the sub-table, or -1.
int32_t DimensionOf(const SubTableInfo& sub, int32_t var) {
  // Stops at nDim because the unused slots hold 0, which is also the number of the first variable.
  for (int32_t d = 0; d < sub.nDim; ++d) {
    if (sub.TabVars[d] == var) return d;
  }
  return -1;
}

// Searches the first nTab elements only; the recoded copies lie behind them.
bool InDeclaredTable(const EngineState& st, int32_t var) {
  for (int32_t t = 0; t < st.nTab; ++t) {
    const TableInfo& table = st.Tables[static_cast<size_t>(t)];
    for (int32_t d = 0; d < table.nDim; ++d) {
      if (table.TabVars[d] == var) return true;
    }
  }
  return false;
}

}  // namespace

int32_t GetMaxnUC(const EngineState& st) {
  if (st.nVar == 0 || st.nTab == 0 || st.ExploredFile.empty() || st.CountsLost) return -1;
  int32_t most = 0;
  for (const auto& sub : st.SubTables) most = std::max(most, sub.nUnsafe);
  return most;
}

bool UnsafeVariable(const EngineState& st, int32_t VarIndex, int32_t& Count, int32_t* UCArray) {
  if (!IsCategoricalVar(st, VarIndex) || st.nTab == 0 || st.CountsLost) return false;
  const int32_t var = VarIndex - 1;
  int64_t sums[kMaxTableDim + 1] = {};
  bool present[kMaxTableDim + 1] = {};
  for (const auto& sub : st.SubTables) {
    // Two tables that share a variable both yield its one-dimensional sub-table; counting unique
    // entries only keeps it from being added twice.
    if (!sub.IsUnique || sub.nDim < 1 || sub.nDim > kMaxTableDim || DimensionOf(sub, var) < 0) {
      continue;
    }
    sums[sub.nDim] += sub.nUnsafe;
    // Kept apart from the sum, so a dimension whose sub-tables have no unsafe cells still counts
    // as filled, with 0.
    present[sub.nDim] = true;
  }
  int32_t filled = 0;
  // The dimensions present have no gap, since every subset of a table is in the list: a variable
  // in a table of three gives dimensions 1, 2 and 3, so Count is 3.
  for (int32_t d = 1; d <= kMaxTableDim && present[d]; ++d) {
    UCArray[d - 1] = static_cast<int32_t>(sums[d]);
    ++filled;
  }
  if (filled == 0) return false;
  Count = filled;
  return true;
}

bool UnsafeVariablePrepare(EngineState& st, int32_t VarIndex, int32_t& nCode) {
  if (!IsCategoricalVar(st, VarIndex) || st.nTab == 0 || st.CountsLost) return false;
  const int32_t var = VarIndex - 1;
  if (!InDeclaredTable(st, var)) return false;
  const int32_t n = std::max(st.Vars[static_cast<size_t>(var)].CodeCount(true), 0);
  // Ended before the counters are touched, so a failed allocation leaves no variable that the code
  // query would accept.
  st.UnsafePreparedVar = -1;
  st.UnsafePreparedRows = 0;
  try {
    st.UnsafeCounters.assign(static_cast<size_t>(n) * kUnsafeRowWidth, 0);
  } catch (const std::bad_alloc&) {
    st.UnsafeCounters = {};
    return false;
  }
  st.UnsafeMaxDim = 0;
  int32_t missingPos[kMaxTableDim];
  for (const auto& sub : st.SubTables) {
    if (!sub.IsUnique || DimensionOf(sub, var) < 0) continue;
    const TableInfo& cells = SubTableCells(st, sub);
    // The cells' own dimension of the variable: the same as the
    // sub-table's, since both list the variables in the same order.
    int32_t varDim = -1;
    for (int32_t d = 0; d < cells.nDim; ++d) {
      if (cells.TabVars[d] == var) varDim = d;
    }
    MissingPositions(st.Vars, cells, missingPos);
    // Adds to the rows, so sub-tables of equal dimension accumulate in one column: code position 2
    // in dimension 3 is counter 2 * 11 + 3 = 25. The one-dimensional sub-table also sets column 0,
    // the frequency, for missing codes too.
    CountUnsafeCellsByCode(cells, missingPos, varDim, n, st.UnsafeCounters.data());
    st.UnsafeMaxDim = std::max(st.UnsafeMaxDim, sub.nDim);
  }
  st.UnsafePreparedVar = var;
  st.UnsafePreparedRows = n;
  nCode = n;
  return true;
}

bool UnsafeVariableCodes(const EngineState& st, int32_t VarIndex, int32_t CodeIndex,
                         int32_t& IsMissing, int32_t& Freq, std::string& Code, int32_t& Count,
                         int32_t* UCArray) {
  if (!IsCategoricalVar(st, VarIndex) || VarIndex - 1 != st.UnsafePreparedVar) return false;
  if (CodeIndex < 1 || CodeIndex > st.UnsafePreparedRows) return false;
  const size_t c = static_cast<size_t>(CodeIndex - 1);
  if (st.UnsafeCounters.size() < static_cast<size_t>(st.UnsafePreparedRows) * kUnsafeRowWidth) {
    return false;
  }
  const VariableInfo& var = st.Vars[static_cast<size_t>(VarIndex - 1)];
  // A recoding after the preparation may have shortened the current list.
  const auto& codes = var.CurrentCodes();
  if (c >= codes.size()) return false;
  const int32_t* row = st.UnsafeCounters.data() + c * kUnsafeRowWidth;
  // Missing codes follow the others: with five codes, two of them missing, positions 3 and 4 give
  // 1.
  IsMissing = static_cast<int32_t>(c) >= var.CodeCount(false) ? 1 : 0;
  Freq = row[0];
  Code = codes[c];
  Count = st.UnsafeMaxDim;
  for (int32_t k = 1; k <= st.UnsafeMaxDim; ++k) UCArray[k - 1] = row[k];
  return true;
}

bool UnsafeVariableClose(EngineState& st, int32_t VarIndex) {
  if (!IsCategoricalVar(st, VarIndex)) return false;
  // Ends whichever preparation is current; VarIndex is not compared with the prepared variable.
  st.UnsafeCounters = {};
  st.UnsafePreparedVar = -1;
  st.UnsafePreparedRows = 0;
  return true;
}

bool GetTableUC(const EngineState& st, int32_t nDim, int32_t Index, bool& BaseTable,
                int32_t& nUC, int32_t* VarList) {
  if (st.nVar == 0 || st.nTab == 0 || st.ExploredFile.empty() || st.CountsLost || Index < 1) {
    return false;
  }
  // After a failed build UniqueByDim is empty, so the size test refuses every dimension.
  if (nDim < 1 || static_cast<size_t>(nDim) >= st.UniqueByDim.size()) return false;
  const std::vector<int32_t>& unique = st.UniqueByDim[static_cast<size_t>(nDim)];
  if (static_cast<size_t>(Index) > unique.size()) return false;
  // The index stores positions in SubTables, so it holds only as long as that list keeps its
  // order.
  const SubTableInfo& sub = st.SubTables[static_cast<size_t>(unique[static_cast<size_t>(Index - 1)])];
  BaseTable = IsWholeTable(st, sub);
  nUC = sub.nUnsafe;
  for (int32_t k = 0; k < nDim; ++k) VarList[k] = sub.TabVars[k] + 1;
  return true;
}

bool GetVarCode(const EngineState& st, int32_t VarIndex, int32_t CodeIndex, std::string& Code,
                int32_t& PramPerc) {
  if (!IsCategoricalVar(st, VarIndex)) return false;
  const VariableInfo& var = st.Vars[static_cast<size_t>(VarIndex - 1)];
  const auto& codes = var.CurrentCodes();
  if (CodeIndex < 1 || CodeIndex > var.CodeCount(false) ||
      static_cast<size_t>(CodeIndex) > codes.size()) {
    return false;
  }
  const size_t c = static_cast<size_t>(CodeIndex - 1);
  Code = codes[c];
  PramPerc = var.DoPram && c < var.PramKeep.size() ? static_cast<int32_t>(var.PramKeep[c]) : -1;
  return true;
}

}  // namespace zev
