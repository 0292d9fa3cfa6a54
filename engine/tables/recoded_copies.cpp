/*
 * Regroups counted cells by recoded codes. DeriveRecodedCopies picks the tables that need it;
 * DeriveCopy then copies the description, turns the recode maps into cell offsets and adds the
 * table's cells into the copy. Tables must hold 2 * nTab entries, and a table with a recoded
 * variable must be counted first. A failed copy does not stop the loop.
 */
#include "engine/tables/recoded_copies.h"

#include <new>
#include <vector>

#include "engine/tables/cell_walk.h"
#include "engine/tables/physical_memory.h"

namespace zev {

namespace {

bool HasRecodedVariable(const EngineState& st, const TableInfo& table) {
  for (int32_t d = 0; d < table.nDim; ++d) {
    const int32_t var = table.TabVars[d];
    if (var >= 0 && var < st.nVar && st.Vars[static_cast<size_t>(var)].IsRecoded) return true;
  }
  return false;
}

// copy := table's record without its cells (every field, risk settings
// included); the cells stay with table.
void CopyDescription(TableInfo& table, TableInfo& copy) {
  std::vector<int32_t> cells;
  std::vector<double> weights;
  // Swapping the vectors out lets the assignment copy the description without duplicating the cell
  // arrays; the second pair of swaps gives them back to table.
  cells.swap(table.Cells);
  weights.swap(table.WeightSums);
  copy = table;
  cells.swap(table.Cells);
  weights.swap(table.WeightSums);
  copy.nCells = 0;
  // The assigned mark is true here, because DeriveRecodedCopies sets it on table before the copy
  // is made.
  copy.UsesRecodedCopy = false;
}

// Makes copy from table; false (copy left without cells) when it cannot.
bool DeriveCopy(const EngineState& st, TableInfo& table, TableInfo& copy) {
  copy.FreeCells();
  if (table.nDim < 1 || !table.HasCells()) return false;
  CopyDescription(table, copy);
  // Per dimension, the recoded position of every position of the table.
  std::vector<std::vector<int32_t>> mapped(static_cast<size_t>(table.nDim));
  for (int32_t d = 0; d < table.nDim; ++d) {
    const VariableInfo& var = st.Vars[static_cast<size_t>(table.TabVars[d])];
    auto& to = mapped[static_cast<size_t>(d)];
    to.resize(static_cast<size_t>(table.Sizes[d]));
    if (!var.IsRecoded) {
      for (int32_t c = 0; c < table.Sizes[d]; ++c) to[static_cast<size_t>(c)] = c;
      continue;
    }
    copy.Sizes[d] = var.nRecodedCodes;
    // Several codes may share one target: with RecodeMap 0, 0, 1 and nRecodedCodes 2, positions 0
    // and 1 both go to 0. An entry out of range would lead to a cell outside the copy, so it ends
    // the attempt.
    for (int32_t c = 0; c < table.Sizes[d]; ++c) {
      const int32_t r =
          static_cast<size_t>(c) < var.RecodeMap.size() ? var.RecodeMap[static_cast<size_t>(c)] : -1;
      if (r < 0 || r >= var.nRecodedCodes) return false;
      to[static_cast<size_t>(c)] = r;
    }
  }
  const int64_t cells = copy.CellCount();
  // CellCount saturates, so a value at the cap may not be the real product and cannot size an
  // allocation.
  if (cells <= 0 || cells >= kCellCountCap) return false;
  const uint64_t bytes = static_cast<uint64_t>(cells) * (copy.IsBIR ? 12u : 4u);
  if (bytes > PhysicalMemoryBytes()) return false;
  copy.AllocCells();

  // Offsets in the copy of each position of each dimension.
  int64_t strides[kMaxTableDim];
  CellStrides(copy, strides);
  std::vector<std::vector<int64_t>> offset(static_cast<size_t>(table.nDim));
  for (int32_t d = 0; d < table.nDim; ++d) {
    auto& o = offset[static_cast<size_t>(d)];
    o.reserve(mapped[static_cast<size_t>(d)].size());
    for (int32_t r : mapped[static_cast<size_t>(d)]) o.push_back(r * strides[d]);
  }
  const int32_t last = table.nDim - 1;
  const int64_t* lastOffset = offset[static_cast<size_t>(last)].data();
  const int32_t rowLength = table.Sizes[last];
  // The odometer covers the dimensions before the last and the inner loop covers the last, so from
  // runs through the table in index order. A one-dimensional table gets a single round with base
  // 0.
  CellOdometer outer(table.Sizes, last);
  int64_t from = 0;
  do {
    int64_t base = 0;
    for (int32_t d = 0; d < last; ++d) {
      base += offset[static_cast<size_t>(d)][static_cast<size_t>(outer.Position(d))];
    }
    for (int32_t j = 0; j < rowLength; ++j, ++from) {
      // Recoding the first dimension of a 3 x 2 table by 0, 0, 1 gives a 2 x 2 copy: cell 3
      // (positions 1, 1) goes to 0 * 2 + 1 = 1, which already holds the count of cell 1.
      const int64_t to = base + lastOffset[j];
      copy.Cells[static_cast<size_t>(to)] += table.Cells[static_cast<size_t>(from)];
      if (copy.IsBIR) {
        copy.WeightSums[static_cast<size_t>(to)] += table.WeightSums[static_cast<size_t>(from)];
      }
    }
  } while (outer.Advance() >= 0);
  return true;
}

}  // namespace

bool DeriveRecodedCopies(EngineState& st) {
  bool all = true;
  for (int32_t t = 0; t < st.nTab; ++t) {
    TableInfo& table = st.Tables[static_cast<size_t>(t)];
    TableInfo& copy = st.Tables[static_cast<size_t>(st.nTab + t)];
    if (!HasRecodedVariable(st, table)) {
      table.UsesRecodedCopy = false;
      copy.FreeCells();
      continue;
    }
    table.UsesRecodedCopy = true;
    bool made = false;
    try {
      made = DeriveCopy(st, table, copy);
    } catch (const std::bad_alloc&) {
      made = false;
    }
    if (!made) {
      copy.FreeCells();
      all = false;
    }
  }
  return all;
}

}  // namespace zev
