// Walking the cells of a table in index order while knowing every cell's code
// positions, without a division per cell: the walks that aggregate
// sub-tables, count unsafe cells and derive recoded copies all run over
// millions of cells, so positions are kept by an odometer that steps the
// last dimension and carries into the ones before it.
#pragma once

#include <cstdint>

#include "engine/tables/table_info.h"

namespace zev {

// Code positions of one cell of a table of nDim dimensions with the given
// sizes, starting at the first cell (all positions 0). Sizes must be 1 or
// more.
class CellOdometer {
 public:
  CellOdometer(const int32_t* sizes, int32_t nDim) : nDim_(nDim) {
    for (int32_t d = 0; d < nDim; ++d) {
      sizes_[d] = sizes[d];
      pos_[d] = 0;
    }
  }

  const int32_t* Positions() const { return pos_; }
  int32_t Position(int32_t d) const { return pos_[d]; }

  // Steps to the next cell in index order. Returns the lowest dimension
  // whose position changed (every dimension after it is back at 0), or -1
  // when the walk went past the last cell (all positions are 0 again).
  int32_t Advance() {
    for (int32_t d = nDim_ - 1; d >= 0; --d) {
      if (++pos_[d] < sizes_[d]) return d;
      pos_[d] = 0;
    }
    return -1;
  }

 private:
  int32_t nDim_;
  int32_t sizes_[kMaxTableDim];
  int32_t pos_[kMaxTableDim];
};

// Index strides of a table: strides[d] is the distance between cells whose
// position differs by 1 in dimension d only (the product of the later sizes).
inline void CellStrides(const TableInfo& table, int64_t* strides) {
  int64_t stride = 1;
  for (int32_t d = table.nDim - 1; d >= 0; --d) {
    strides[d] = stride;
    stride *= table.Sizes[d];
  }
}

}  // namespace zev
