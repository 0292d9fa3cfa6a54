// Cell counts computed the slow way, straight from the records, to check the
// engine's counting and aggregation against: each record's code positions by
// FindCode (through the recode map when recoded), the cell index by the
// layout formula, weights by their leading number.
#pragma once

#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/runtime/number_scan.h"

namespace zev::test {

struct ReferenceTable {
  std::vector<int32_t> cells;
  std::vector<double> weights;
};

// Counts of the cells of table (its variables and sizes) over fixed-format
// records; weightVar from 0, -1 for none.
inline ReferenceTable ReferenceCounts(const EngineState& st, const TableInfo& table,
                                      const std::vector<std::string>& records,
                                      int32_t weightVar = -1) {
  ReferenceTable ref;
  ref.cells.assign(static_cast<size_t>(table.CellCount()), 0);
  if (weightVar >= 0) ref.weights.assign(ref.cells.size(), 0.0);
  for (const auto& rec : records) {
    int64_t index = 0;
    for (int32_t d = 0; d < table.nDim; ++d) {
      const VariableInfo& var = st.Vars[static_cast<size_t>(table.TabVars[d])];
      bool missing = false;
      int32_t pos = FindCode(var.Codes, rec.substr(static_cast<size_t>(var.bPos),
                                                   static_cast<size_t>(var.nPos)),
                             var.nMissing, missing);
      if (pos >= 0 && var.IsRecoded) pos = var.RecodeMap[static_cast<size_t>(pos)];
      if (pos < 0) return {};
      index = index * table.Sizes[d] + pos;
    }
    ++ref.cells[static_cast<size_t>(index)];
    if (weightVar >= 0) {
      const VariableInfo& w = st.Vars[static_cast<size_t>(weightVar)];
      ref.weights[static_cast<size_t>(index)] += LeadingNumber(
          rec.substr(static_cast<size_t>(w.bPos), static_cast<size_t>(w.nPos)));
    }
  }
  return ref;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
    out.push_back(text.substr(start, at - start));
  }
  return out;
}

}  // namespace zev::test
