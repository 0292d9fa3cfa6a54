#include "engine/tables/unsafe_cells.h"

#include <algorithm>

#include "engine/tables/cell_walk.h"

namespace zev {

namespace {

// Calls fn(outer, base, outerMissing) for every row of the last dimension in
// index order: outer holds the positions of the dimensions before the last,
// base is the index of the row's first cell, outerMissing tells whether one
// of those positions is at or above its missing position.
template <typename RowFn>
void ForEachRow(const TableInfo& table, const int32_t* missingPos, RowFn fn) {
  const int32_t outerDims = table.nDim - 1;
  const int64_t rowLength = table.Sizes[table.nDim - 1];
  CellOdometer outer(table.Sizes, outerDims);
  int32_t missingCount = 0;  // outer positions at or above their missing position
  int64_t base = 0;
  for (;;) {
    fn(outer.Positions(), base, missingCount > 0);
    base += rowLength;
    const int32_t changed = outer.Advance();
    if (changed < 0) break;
    // Dimensions after the changed one went back to 0, the changed one up by 1.
    missingCount = 0;
    for (int32_t d = 0; d < outerDims; ++d) {
      if (outer.Position(d) >= missingPos[d]) ++missingCount;
    }
  }
}

inline bool IsUnsafe(int32_t count, int32_t threshold) { return count > 0 && count <= threshold; }

}  // namespace

void MissingPositions(const std::vector<VariableInfo>& vars, const TableInfo& table,
                      int32_t* missingPos) {
  for (int32_t d = 0; d < table.nDim; ++d) {
    const int32_t var = table.TabVars[d];
    int32_t pos = table.Sizes[d];
    if (var >= 0 && static_cast<size_t>(var) < vars.size()) {
      pos = std::clamp(vars[static_cast<size_t>(var)].CodeCount(false), 0, table.Sizes[d]);
    }
    missingPos[d] = pos;
  }
}

int32_t CountUnsafeCells(const TableInfo& table, const int32_t* missingPos) {
  if (table.nDim < 1 || !table.HasCells()) return 0;
  const int32_t* cells = table.Cells.data();
  const int32_t threshold = table.Threshold;
  const int32_t valid = missingPos[table.nDim - 1];
  int32_t unsafe = 0;
  ForEachRow(table, missingPos, [&](const int32_t*, int64_t base, bool outerMissing) {
    if (outerMissing) return;
    const int32_t* row = cells + base;
    for (int32_t j = 0; j < valid; ++j) unsafe += IsUnsafe(row[j], threshold) ? 1 : 0;
  });
  return unsafe;
}

void CountUnsafeCellsByCode(const TableInfo& table, const int32_t* missingPos, int32_t varDim,
                            int32_t nRows, int32_t* counters) {
  if (table.nDim < 1 || !table.HasCells() || varDim < 0 || varDim >= table.nDim) return;
  const int32_t* cells = table.Cells.data();
  const int32_t threshold = table.Threshold;
  const int32_t last = table.nDim - 1;
  const int32_t column = table.nDim;
  const int32_t valid = missingPos[last];
  ForEachRow(table, missingPos, [&](const int32_t* outer, int64_t base, bool outerMissing) {
    const int32_t* row = cells + base;
    if (varDim == last) {
      if (table.nDim == 1) {
        const int32_t n = std::min(table.Sizes[0], nRows);
        for (int32_t j = 0; j < n; ++j) counters[static_cast<int64_t>(j) * kUnsafeRowWidth] = row[j];
      }
      if (outerMissing) return;
      const int32_t n = std::min(valid, nRows);
      for (int32_t j = 0; j < n; ++j) {
        if (IsUnsafe(row[j], threshold)) ++counters[static_cast<int64_t>(j) * kUnsafeRowWidth + column];
      }
      return;
    }
    const int32_t c = outer[varDim];
    if (outerMissing || c >= nRows) return;
    int32_t unsafe = 0;
    for (int32_t j = 0; j < valid; ++j) unsafe += IsUnsafe(row[j], threshold) ? 1 : 0;
    counters[static_cast<int64_t>(c) * kUnsafeRowWidth + column] += unsafe;
  });
}

}  // namespace zev
