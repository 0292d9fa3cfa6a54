#include "engine/risk/record_codes.h"

namespace zev {

RecordCodes::RecordCodes(const EngineState& st) {
  for (int32_t i = 0; i < st.nVar; ++i) {
    if (st.Vars[static_cast<size_t>(i)].IsCategorical) vars_.push_back(i);
  }
  indexes_.resize(vars_.size());
  for (size_t k = 0; k < vars_.size(); ++k) {
    const VariableInfo& var = st.Vars[static_cast<size_t>(vars_[k])];
    indexes_[k].Build(var.Codes, var.nCodes, var.nMissing);
  }
}

bool RecordCodes::Set(EngineState& st, std::string_view line) {
  if (!st.InIsFixedFormat && !fields_.Split(line, st.InSeparator, st.nVar)) return false;
  std::string_view text;
  for (size_t k = 0; k < vars_.size(); ++k) {
    const int32_t i = vars_[k];
    VariableInfo& var = st.Vars[static_cast<size_t>(i)];
    if (!ValueView(st, var, i, line, fields_, scratch_, text)) return false;
    int32_t pos = indexes_[k].Find(text);
    if (pos < 0) return false;
    var.CurIsMissing = pos >= var.nCodes - var.nMissing;
    if (var.IsRecoded) {
      pos = static_cast<size_t>(pos) < var.RecodeMap.size() ? var.RecodeMap[static_cast<size_t>(pos)]
                                                            : -1;
      if (pos < 0) return false;
    }
    var.CurCode = pos;
  }
  return true;
}

bool RecordCell(const EngineState& st, const TableInfo& table, const int32_t* missingPos,
                int32_t* positions, int64_t& index, bool& withMissing) {
  index = 0;
  withMissing = false;
  for (int32_t d = 0; d < table.nDim; ++d) {
    const int32_t pos = st.Vars[static_cast<size_t>(table.TabVars[d])].CurCode;
    if (pos < 0 || pos >= table.Sizes[d]) return false;
    positions[d] = pos;
    index = index * table.Sizes[d] + pos;
    if (pos >= missingPos[d]) withMissing = true;
  }
  return true;
}

}  // namespace zev
