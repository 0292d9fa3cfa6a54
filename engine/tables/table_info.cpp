/*
 * Lays out, sizes and addresses the dense cells of a table: SetTableVars gives the dimensions,
 * AllocCells needs Sizes filled in, and CellIndex then finds a cell.
 */
#include "engine/tables/table_info.h"

#include <cstddef>

namespace zev {

void TableInfo::SetTableVars(int32_t dims, const int32_t* varList, int32_t weightVar) {
  nDim = dims;
  for (int32_t d = 0; d < kMaxTableDim; ++d) TabVars[d] = d < dims ? varList[d] - 1 : 0;
  BIRWeightVar = weightVar - 1;
}

bool TableInfo::HasAscendingVars() const {
  for (int32_t d = 1; d < nDim; ++d) {
    // Equal neighbours fail too, so a variable listed twice is refused.
    if (TabVars[d] <= TabVars[d - 1]) return false;
  }
  return true;
}

int64_t TableInfo::CellCount() const {
  int64_t count = 1;
  for (int32_t d = 0; d < nDim; ++d) {
    const int64_t size = Sizes[d] > 0 ? Sizes[d] : 0;
    if (size == 0) return 0;
    // Dividing before multiplying keeps the product from overflowing: with count 2^40 and size
    // 2^10 the limit is 2^38, so the cap is returned.
    if (count > kCellCountCap / size) return kCellCountCap;
    count *= size;
  }
  return count;
}

void TableInfo::AllocCells() {
  FreeCells();
  const int64_t count = CellCount();
  Cells.assign(static_cast<size_t>(count), 0);
  if (IsBIR) WeightSums.assign(static_cast<size_t>(count), 0.0);
  // Set last: if an allocation above throws, nCells is still 0 from FreeCells and HasCells says
  // false.
  nCells = count;
}

int64_t TableInfo::CellIndex(const int32_t* positions) const {
  int64_t index = 0;
  // With sizes 3 and 4, positions (2, 1) give 2, then 2 * 4 + 1 = 9.
  for (int32_t d = 0; d < nDim; ++d) index = index * Sizes[d] + positions[d];
  return index;
}

}  // namespace zev
