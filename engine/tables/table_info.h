// A table of one to ten categorical variables with a frequency threshold, and
// the sub-tables derived from it. A cell is one combination of code
// positions; a cell whose count is above 0 and at most the threshold is
// unsafe. Cells are laid out with the first dimension varying slowest.
#pragma once

#include <cstdint>
#include <vector>

namespace zev {

constexpr int32_t kMaxTableDim = 10;

struct TableInfo {
  int32_t Threshold = 0;
  int32_t nDim = 0;
  int32_t Sizes[kMaxTableDim] = {};    // codes of each dimension's variable, missing included
  int32_t TabVars[kMaxTableDim] = {};  // each dimension's variable from 0, strictly ascending
  std::vector<int32_t> Cells;          // nCells counts
  int64_t nCells = 0;
  bool UsesRecodedCopy = false;
  bool IsBIR = false;
  std::vector<double> WeightSums;      // risk tables only: weight sum per cell
  double BIRThreshold = 0.0;           // natural-log scale
  int32_t BIRWeightVar = 0;

  // Releases the cells and weight sums.
  void FreeCells() {
    Cells = {};
    WeightSums = {};
    nCells = 0;
  }
};

struct SubTableInfo {
  int32_t TableIdx = 0;  // element of Tables it comes from
  int32_t nDim = 0;
  int32_t TabVars[kMaxTableDim] = {};
  int32_t Threshold = 0;
  int32_t nUnsafe = 0;
  int32_t IsUnique = 0;
  TableInfo OwnTable;  // a proper sub-table's own cells
  bool RecordFlag1 = false;
  bool RecordFlag2 = false;
};

}  // namespace zev
