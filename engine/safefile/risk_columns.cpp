/*
 * Locates the current record's cell in a risk table, derives its frequencies and risk, and appends
 * them as fixed-width columns to the output line. The record's codes must have been looked up
 * beforehand, because the cell is found from state and not from the record text. FirstRiskTable
 * supplies a table for this, and its result needs a null test first.
 */
#include "engine/safefile/risk_columns.h"

#include "engine/risk/cell_frequencies.h"
#include "engine/risk/individual_risk.h"
#include "engine/risk/record_codes.h"
#include "engine/risk/risk_tables.h"
#include "engine/runtime/number_format.h"
#include "engine/tables/unsafe_cells.h"

namespace zev {

CellRiskInfo RecordCellRiskInfo(const EngineState& st, const TableInfo& table) {
  CellRiskInfo info;
  // Each early return hands back the -1 defaults, which are then printed like ordinary values.
  if (!table.HasCells()) return info;
  int32_t missingPos[kMaxTableDim], positions[kMaxTableDim];
  MissingPositions(st.Vars, table, missingPos);
  int64_t index = 0;
  bool withMissing = false;
  if (!RecordCell(st, table, missingPos, positions, index, withMissing)) return info;
  if (table.Cells[static_cast<size_t>(index)] <= 0) return info;
  int32_t fk = 0;
  double Fk = 0.0;
  if (!CellFrequencies(st, table, positions, withMissing, fk, Fk)) return info;
  info.fk = fk;
  info.Fk = Fk;
  // Once frequencies exist the risk starts from 0, so -1 stays reserved for cells without them.
  info.risk = 0.0;
  IndividualRisk(fk, Fk, info.risk);
  return info;
}

void AppendRiskColumns(const EngineState& st, const TableInfo& table, bool firstOfHousehold,
                       int32_t household, std::string& line) {
  const CellRiskInfo info = RecordCellRiskInfo(st, table);
  line += ' ';
  AppendIntWidth(line, info.fk, 4);
  line += ' ';
  AppendFixedWidth(line, info.Fk, 14, 4);
  line += ' ';
  AppendFixedWidth(line, info.risk, 14, 12);
  if (firstOfHousehold && household >= 0 &&
      static_cast<size_t>(household) < st.Households.size()) {
    for (const double risk : st.Households[static_cast<size_t>(household)].Risks) {
      line += ' ';
      AppendFixedWidth(line, risk, 14, 12);
    }
    return;
  }
  // One blank plus a width of 14 makes 15, the room of one household risk column. A first record
  // whose household index is out of range gets these blanks too.
  line.append(15, ' ');
}

const TableInfo* FirstRiskTable(const EngineState& st) {
  for (int32_t t = 0; t < st.nTab; ++t) {
    // The flag is read from the declared table, but the caller gets the table in use for that
    // index.
    if (st.Tables[static_cast<size_t>(t)].IsBIR) return &TableInUse(st, t);
  }
  return nullptr;
}

}  // namespace zev
