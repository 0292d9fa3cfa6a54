#include "engine/risk/cell_frequencies.h"

#include <limits>

#include "engine/tables/cell_walk.h"
#include "engine/tables/sub_tables.h"
#include "engine/tables/unsafe_cells.h"

namespace zev {

namespace {

// The first risk sub-table in list order over exactly these variables.
const TableInfo* RiskSubTable(const EngineState& st, const int32_t* vars, int32_t n) {
  for (const SubTableInfo& sub : st.SubTables) {
    if (sub.nDim != n) continue;
    bool same = true;
    for (int32_t k = 0; k < n && same; ++k) same = sub.TabVars[k] == vars[k];
    if (!same) continue;
    const TableInfo& cells = SubTableCells(st, sub);
    if (cells.IsBIR && cells.nDim == n && cells.HasCells()) return &cells;
  }
  return nullptr;
}

// Adds to fk and Fk every cell of table that has, in each dimension, the
// code at positions or a missing code (positions from missingPos to the
// size), in the order CellFrequencies describes. The subsets that take a
// missing code in a dimension of skip are left out: their cells hold no
// record, and adding 0 and +-0.0 changes neither sum.
void AddMatchingCells(const TableInfo& table, const int32_t* positions, const int32_t* missingPos,
                      uint32_t skip, int64_t& fk, double& Fk) {
  const int32_t n = table.nDim;
  int64_t strides[kMaxTableDim];
  CellStrides(table, strides);
  const int32_t* cells = table.Cells.data();
  const double* weights = table.WeightSums.data();
  int32_t lo[kMaxTableDim], hi[kMaxTableDim], at[kMaxTableDim];
  for (uint32_t mask = 0; mask < (uint32_t{1} << n); ++mask) {
    if ((mask & skip) != 0) continue;
    bool any = true;
    for (int32_t d = 0; d < n; ++d) {
      if (mask & (uint32_t{1} << d)) {
        lo[d] = missingPos[d];
        hi[d] = table.Sizes[d] - 1;
        if (lo[d] > hi[d]) any = false;  // a variable without missing codes
      } else {
        lo[d] = hi[d] = positions[d];
      }
      at[d] = lo[d];
    }
    if (!any) continue;
    for (;;) {
      int64_t index = 0;
      for (int32_t d = 0; d < n; ++d) index += at[d] * strides[d];
      fk += cells[index];
      Fk += weights[index];
      int32_t d = n - 1;
      while (d >= 0 && at[d] == hi[d]) {
        at[d] = lo[d];
        --d;
      }
      if (d < 0) break;
      ++at[d];
    }
  }
}

}  // namespace

bool CellFrequencies(const EngineState& st, const TableInfo& table, const int32_t* positions,
                     bool withMissing, int32_t& fk, double& Fk) {
  return CellFrequencies(st, table, positions, withMissing, fk, Fk, 0);
}

uint32_t EmptyMissingSlices(const EngineState& st, const TableInfo& table) {
  const int32_t n = table.nDim;
  if (n < 1 || n > kMaxTableDim || !table.HasCells() ||
      table.WeightSums.size() != table.Cells.size()) {
    return 0;
  }
  int32_t missingPos[kMaxTableDim];
  MissingPositions(st.Vars, table, missingPos);
  int64_t strides[kMaxTableDim];
  CellStrides(table, strides);
  uint32_t empty = 0;
  for (int32_t d = 0; d < n; ++d) {
    // The slice of dimension d from its missing position on.
    int32_t sizes[kMaxTableDim];
    bool none = false;
    for (int32_t j = 0; j < n; ++j) {
      sizes[j] = j == d ? table.Sizes[j] - missingPos[j] : table.Sizes[j];
      if (sizes[j] < 1) none = true;
    }
    bool holds = false;
    if (!none) {
      CellOdometer odometer(sizes, n);
      const int32_t* at = odometer.Positions();
      do {
        int64_t index = 0;
        for (int32_t j = 0; j < n; ++j) {
          index += (j == d ? at[j] + missingPos[j] : at[j]) * strides[j];
        }
        const auto i = static_cast<size_t>(index);
        holds = table.Cells[i] != 0 || table.WeightSums[i] != 0.0;
      } while (!holds && odometer.Advance() >= 0);
    }
    if (!holds) empty |= uint32_t{1} << d;
  }
  return empty;
}

bool CellFrequencies(const EngineState& st, const TableInfo& table, const int32_t* positions,
                     bool withMissing, int32_t& fk, double& Fk, uint32_t emptySlices) {
  fk = 0;
  Fk = 0.0;
  int32_t missingPos[kMaxTableDim];
  const TableInfo* from = &table;
  int32_t kept[kMaxTableDim];  // positions in the table summed
  if (!withMissing) {
    for (int32_t d = 0; d < table.nDim; ++d) kept[d] = positions[d];
  } else {
    MissingPositions(st.Vars, table, missingPos);
    int32_t vars[kMaxTableDim];
    int32_t n = 0;
    for (int32_t d = 0; d < table.nDim; ++d) {
      if (positions[d] < missingPos[d]) {
        vars[n] = table.TabVars[d];
        kept[n++] = positions[d];
      }
    }
    if (n == 0) return false;
    from = n == table.nDim ? &table : RiskSubTable(st, vars, n);
    if (from == nullptr) return false;
  }
  if (!from->HasCells() || !from->IsBIR) return false;
  MissingPositions(st.Vars, *from, missingPos);
  int64_t count = 0;
  AddMatchingCells(*from, kept, missingPos, from == &table ? emptySlices : 0, count, Fk);
  fk = count > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(count);
  return true;
}

}  // namespace zev
