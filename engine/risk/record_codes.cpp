/*
 * Turns a line of the data file into code positions and those into a cell index. Set and Look
 * share Walk and differ only in where their Put stores each result: in the variables of the state
 * or in the caller's arrays. RecordCell then reads the positions from that same place, so it must
 * follow a successful Set or Look of the same record.
 */
#include "engine/risk/record_codes.h"

namespace zev {

RecordCodes::RecordCodes(const EngineState& st) {
  for (int32_t i = 0; i < st.nVar; ++i) {
    if (st.Vars[static_cast<size_t>(i)].IsCategorical) vars_.push_back(i);
  }
  auto indexes = std::make_shared<std::vector<CodeIndex>>(vars_.size());
  for (size_t k = 0; k < vars_.size(); ++k) {
    const VariableInfo& var = st.Vars[static_cast<size_t>(vars_[k])];
    (*indexes)[k].Build(var.Codes, var.nCodes, var.nMissing);
  }
  // The indexes are complete before they become const, so copies can share them without locking.
  indexes_ = std::move(indexes);
}

// The line buffers start empty, so Fields of a copy holds nothing from the other's last line.
RecordCodes::RecordCodes(const RecordCodes& other) : vars_(other.vars_), indexes_(other.indexes_) {}

template <typename Put>
bool RecordCodes::Walk(const EngineState& st, std::string_view line, Put&& put) {
  if (!st.InIsFixedFormat && !fields_.Split(line, st.InSeparator, st.nVar)) return false;
  std::string_view text;
  for (size_t k = 0; k < vars_.size(); ++k) {
    const int32_t i = vars_[k];
    const VariableInfo& var = st.Vars[static_cast<size_t>(i)];
    if (!ValueView(st, var, i, line, fields_, scratch_, text)) return false;
    int32_t pos = (*indexes_)[k].Find(text);
    if (pos < 0) return false;
    // Missing codes take the last nMissing positions: with 5 codes, 2 of them missing, positions 3
    // and 4 are missing. This must be tested before the recode map replaces pos.
    const bool missing = pos >= var.nCodes - var.nMissing;
    if (var.IsRecoded) {
      // A position past the end of the map fails the record just as a negative entry does.
      pos = static_cast<size_t>(pos) < var.RecodeMap.size() ? var.RecodeMap[static_cast<size_t>(pos)]
                                                            : -1;
      if (pos < 0) {
        put(i, missing);
        return false;
      }
    }
    put(i, pos, missing);
  }
  return true;
}

bool RecordCodes::Set(EngineState& st, std::string_view line) {
  struct Put {
    EngineState& st;
    // A recoded position that fails still marks the code missing or not.
    void operator()(int32_t i, bool missing) { st.Vars[static_cast<size_t>(i)].CurIsMissing = missing; }
    void operator()(int32_t i, int32_t pos, bool missing) {
      VariableInfo& var = st.Vars[static_cast<size_t>(i)];
      var.CurIsMissing = missing;
      var.CurCode = pos;
    }
  };
  return Walk(st, line, Put{st});
}

bool RecordCodes::Look(const EngineState& st, std::string_view line, int32_t* curCode,
                       bool* curMissing) {
  struct Put {
    int32_t* curCode;
    bool* curMissing;
    void operator()(int32_t i, bool missing) { curMissing[i] = missing; }
    void operator()(int32_t i, int32_t pos, bool missing) {
      curMissing[i] = missing;
      curCode[i] = pos;
    }
  };
  return Walk(st, line, Put{curCode, curMissing});
}

namespace {

template <typename CodeOf>
bool CellOf(CodeOf&& codeOf, const TableInfo& table, const int32_t* missingPos, int32_t* positions,
            int64_t& index, bool& withMissing) {
  index = 0;
  withMissing = false;
  for (int32_t d = 0; d < table.nDim; ++d) {
    const int32_t pos = codeOf(table.TabVars[d]);
    // On this exit positions and index are only partly worked out and must not be used.
    if (pos < 0 || pos >= table.Sizes[d]) return false;
    positions[d] = pos;
    // The last dimension runs fastest. Sizes 3, 4, 5 with positions 1, 2, 3 give 1, then 1 * 4 + 2
    // = 6, then 6 * 5 + 3 = 33.
    index = index * table.Sizes[d] + pos;
    if (pos >= missingPos[d]) withMissing = true;
  }
  return true;
}

}  // namespace

bool RecordCell(const EngineState& st, const TableInfo& table, const int32_t* missingPos,
                int32_t* positions, int64_t& index, bool& withMissing) {
  return CellOf([&](int32_t var) { return st.Vars[static_cast<size_t>(var)].CurCode; }, table,
                missingPos, positions, index, withMissing);
}

bool RecordCell(const int32_t* curCode, const TableInfo& table, const int32_t* missingPos,
                int32_t* positions, int64_t& index, bool& withMissing) {
  return CellOf([&](int32_t var) { return curCode[var]; }, table, missingPos, positions, index,
                withMissing);
}

}  // namespace zev
