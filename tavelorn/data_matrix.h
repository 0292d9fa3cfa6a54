// The in-memory data of one operation: a matrix of 64-bit reals, one row per
// record and one column per variable, stored row after row. The
// microaggregation heuristic reads whole rows, the univariate method and rank
// swapping read whole columns; rows are the more frequent access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zev::tavelorn {

struct DataMatrix {
  int64_t rows = 0;       // number of records
  int32_t cols = 0;       // number of variables
  std::vector<double> values;  // rows * cols values, row after row

  // Makes an all-zero matrix of the given shape.
  void Resize(int64_t row_count, int32_t col_count) {
    rows = row_count;
    cols = col_count;
    values.assign(static_cast<size_t>(row_count) * static_cast<size_t>(col_count), 0.0);
  }
  double& At(int64_t row, int32_t col) { return values[static_cast<size_t>(row) * cols + col]; }
  double At(int64_t row, int32_t col) const {
    return values[static_cast<size_t>(row) * cols + col];
  }
};

}  // namespace zev::tavelorn
