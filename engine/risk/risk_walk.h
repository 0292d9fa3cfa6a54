// The walk over the cells of a risk table that the individual-risk
// operations share (histogram, unsafe count for a threshold, capped rate),
// and the per-cell risk cache of the record passes.
//
// The walk visits the cells in index order (first dimension slowest), in
// each dimension the positions up to the first missing code: cells with a
// second missing code are never visited. A visited cell with count 0, without
// frequencies or with risk 0 is skipped. Every answer sums over the visited
// cells in this order, so the order is part of the result.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine_state.h"

namespace zev {

// One visited cell: its own count, fk and its risk (above 0).
struct RiskCell {
  int32_t count = 0;
  int32_t fk = 0;
  double risk = 0.0;
};

// The visited cells of table (a risk table whose cells match its sizes), in
// walk order.
std::vector<RiskCell> WalkRiskCells(const EngineState& st, const TableInfo& table);

// Cell risks of one table for a pass over the records: each cell's
// frequencies and risk are worked out once, when a record first reaches it,
// without summing the missing-code slices that hold no record.
class CellRiskCache {
 public:
  // table must stay in place and unchanged while the cache is used (the
  // cache belongs to one pass).
  CellRiskCache(const EngineState& st, const TableInfo& table);

  // Risk of the cell at index with code positions (threads of one pass may
  // ask at once: a cell's risk depends on the cell alone, so a cell worked
  // out twice gets the same value) (each below its size;
  // withMissing as for CellFrequencies): its individual risk, 0 when the
  // cell has no frequencies or its frequencies give no risk.
  double Risk(int64_t index, const int32_t* positions, bool withMissing);
  // The risk worked out for cell index, or -1 when no record reached it.
  double Known(int64_t index) const {
    return risks_[static_cast<size_t>(index)].load(std::memory_order_relaxed);
  }

 private:
  const EngineState& st_;
  const TableInfo& table_;
  uint32_t emptySlices_ = 0;   // EmptyMissingSlices of table_
  std::unique_ptr<std::atomic<double>[]> risks_;  // nCells; -1 = not worked out yet
};

}  // namespace zev
