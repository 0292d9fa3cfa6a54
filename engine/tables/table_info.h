// A table of one to ten categorical variables with a frequency threshold, and
// the sub-tables derived from it. A cell is one combination of code
// positions; a cell whose count is above 0 and at most the threshold is
// unsafe. Cells are laid out with the first dimension varying slowest: the
// cell of positions (c0, ..., cn-1) has the index
// ((c0 * Sizes[1] + c1) * Sizes[2] + c2) ... * Sizes[n-1] + cn-1.
//
// Cells are dense: one 32-bit count per combination (and one 64-bit weight
// sum for a risk table), so a table costs the product of its sizes whatever
// the data; ComputeTables bounds that product before anything is allocated.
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
  // Risk model (engine/risk/): the last individual-risk histogram (bounds
  // and class width on the natural-log scale, number of classes) and the
  // unsafe records of the last BIR threshold; the last household-risk
  // histogram and the household risk threshold (natural-log scale).
  // Thresholds are set in a declared table and its copy together.
  double BIRLowerBound = 0.0, BIRUpperBound = 0.0, BIRClassWidth = 0.0, BIRnClasses = 0.0;
  int32_t BIRnUnsafe = 0;
  double BHRLowerBound = 0.0, BHRUpperBound = 0.0, BHRClassWidth = 0.0, BHRnClasses = 0.0;
  double BHRThreshold = 0.0;

  // Stores the dimensions and variables from a list numbered from 1, and the
  // weight variable numbered from 1 (kept as given minus 1, also when the
  // table is no risk table). nDim must be 0 to kMaxTableDim.
  void SetTableVars(int32_t dims, const int32_t* varList, int32_t weightVar);
  // Every variable above the one before it.
  bool HasAscendingVars() const;
  // The product of Sizes over the dimensions (1 for no dimension), in 64
  // bits; a product beyond kCellCountCap is reported as kCellCountCap.
  int64_t CellCount() const;
  // nCells := CellCount(); zeroed counts, and zeroed weight sums for a risk
  // table. Throws std::bad_alloc when the memory cannot be had.
  void AllocCells();
  // Releases the cells and weight sums.
  void FreeCells() {
    Cells = {};
    WeightSums = {};
    nCells = 0;
  }
  // The cells are there and match the sizes (what every walk relies on);
  // false for a table never counted, whose sizes are 0.
  bool HasCells() const {
    return nCells > 0 && nCells == CellCount() && static_cast<int64_t>(Cells.size()) == nCells &&
           (!IsBIR || WeightSums.size() == Cells.size());
  }
  // Index of the cell of the code positions (one per dimension, each below
  // its size).
  int64_t CellIndex(const int32_t* positions) const;
};

// CellCount saturates here: far above anything that fits in memory, far
// below the 64-bit limit, so sums of a few thousand such counts cannot wrap.
constexpr int64_t kCellCountCap = int64_t{1} << 48;

struct SubTableInfo {
  int32_t TableIdx = 0;  // element of Tables it comes from
  int32_t nDim = 0;
  int32_t TabVars[kMaxTableDim] = {};  // ascending; slots beyond nDim hold 0
  int32_t Threshold = 0;
  int32_t nUnsafe = 0;
  int32_t IsUnique = 0;  // 1 for the first of the entries with the same variables
  TableInfo OwnTable;    // a proper sub-table's own cells
  bool RecordFlag1 = false;
  bool RecordFlag2 = false;
};

}  // namespace zev
