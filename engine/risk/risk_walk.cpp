/*
 * Works out cell risks in two ways that share CellFrequencies and IndividualRisk. WalkRiskCells
 * goes through the whole table at once and returns the cells that have a risk, while CellRiskCache
 * waits until a record asks for a cell and keeps the answer for later records and for Known.
 */
#include "engine/risk/risk_walk.h"

#include "engine/risk/cell_frequencies.h"
#include "engine/risk/individual_risk.h"
#include "engine/tables/cell_walk.h"
#include "engine/tables/unsafe_cells.h"

namespace zev {

std::vector<RiskCell> WalkRiskCells(const EngineState& st, const TableInfo& table) {
  std::vector<RiskCell> visited;
  if (table.nDim < 1 || !table.HasCells()) return visited;
  int32_t missingPos[kMaxTableDim];
  MissingPositions(st.Vars, table, missingPos);
  const uint32_t emptySlices = EmptyMissingSlices(st, table);
  CellOdometer odometer(table.Sizes, table.nDim);
  const int32_t* positions = odometer.Positions();
  const int32_t* cells = table.Cells.data();
  // The odometer advances in the loop header so that every continue below still keeps positions in
  // step with index.
  for (int64_t index = 0; index < table.nCells; ++index, odometer.Advance()) {
    const int32_t count = cells[index];
    if (count <= 0) continue;
    bool withMissing = false, second = false;
    for (int32_t d = 0; d < table.nDim; ++d) {
      if (positions[d] >= missingPos[d]) {
        withMissing = true;
        // With the first missing code at position 4, a cell at 4 is kept as withMissing and one at
        // 5 is skipped.
        if (positions[d] > missingPos[d]) second = true;
      }
    }
    if (second) continue;
    RiskCell cell;
    double Fk = 0.0;
    if (!CellFrequencies(st, table, positions, withMissing, cell.fk, Fk, emptySlices)) continue;
    IndividualRisk(cell.fk, Fk, cell.risk);  // false leaves risk 0
    if (cell.risk == 0.0) continue;
    cell.count = count;
    visited.push_back(cell);
  }
  return visited;
}

CellRiskCache::CellRiskCache(const EngineState& st, const TableInfo& table)
    : st_(st),
      table_(table),
      emptySlices_(EmptyMissingSlices(st, table)),
      risks_(std::make_unique<std::atomic<double>[]>(static_cast<size_t>(table.nCells))) {
  for (int64_t i = 0; i < table.nCells; ++i) risks_[static_cast<size_t>(i)].store(-1.0, std::memory_order_relaxed);
}

double CellRiskCache::Risk(int64_t index, const int32_t* positions, bool withMissing) {
  std::atomic<double>& known = risks_[static_cast<size_t>(index)];
  double risk = known.load(std::memory_order_relaxed);
  if (risk < 0.0) {
    int32_t fk = 0;
    double Fk = 0.0;
    // A cell without frequencies is stored as 0, not left at -1, so it counts as reached and is
    // not worked out again.
    risk = 0.0;
    if (CellFrequencies(st_, table_, positions, withMissing, fk, Fk, emptySlices_)) {
      IndividualRisk(fk, Fk, risk);
    }
    known.store(risk, std::memory_order_relaxed);
  }
  return risk;
}

}  // namespace zev
