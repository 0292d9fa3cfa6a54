// The risk columns that the protected file can carry after each record (in
// test mode): the frequencies and individual risk of the record's cell in
// the first risk table, and for the first record of a household the
// household's risk in every risk table.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"

namespace zev {

// Frequencies and risk of the current record's cell (CurCode of every
// categorical variable looked up) in table, a risk table in use:
// -1, -1, -1 when the cell has no count or no frequencies.
struct CellRiskInfo {
  int32_t fk = -1;
  double Fk = -1.0;
  double risk = -1.0;
};
CellRiskInfo RecordCellRiskInfo(const EngineState& st, const TableInfo& table);

// Appends " %4d %14.4f %14.12f" of the record's cell in table, then for
// the first record of a household whose index is below the number of
// households " %14.12f" of its risk in every risk table in risk-table
// order, and for any other record 15 blanks.
void AppendRiskColumns(const EngineState& st, const TableInfo& table, bool firstOfHousehold,
                       int32_t household, std::string& line);

// The first declared table (in table order) that is a risk table, as the
// table in use; null without one.
const TableInfo* FirstRiskTable(const EngineState& st);

}  // namespace zev
