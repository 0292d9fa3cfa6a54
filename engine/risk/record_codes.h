// A record's code positions for the passes that work record by record after
// counting (the risk passes, and the protected-file writer): every
// categorical variable's value is looked up in its code list and, when the
// variable is recoded, mapped to its position in the recoded list.
//
// These passes read files of millions of records, so the code lists are
// indexed once per pass (CodeIndex, the same positions as the halving
// search; codes of one or two bytes read from a table indexed by the bytes)
// and a free-format line is split once. The threads of a pass share one set
// of indexes, each with its own copy of RecordCodes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/datafile/microdata_reader.h"
#include "engine/engine_state.h"
#include "engine/tables/code_index.h"

namespace zev {

class RecordCodes {
 public:
  // Indexes the code lists of st's categorical variables; st's variables
  // must stay unchanged while this is used.
  explicit RecordCodes(const EngineState& st);
  // Another reader of the same indexes, with its own line buffers.
  RecordCodes(const RecordCodes& other);

  // SetRecordCodes: for every categorical variable in variable order, takes
  // its value from line and sets its CurCode (the position in its current
  // code list, through the recode map when recoded) and CurIsMissing (the
  // unrecoded code is one of its missing codes). False as soon as a value is
  // not in its code list, or when a free-format line does not split; the
  // variables after that one keep their earlier CurCode.
  bool Set(EngineState& st, std::string_view line);
  // The same into curCode and curMissing (indexed by variable, nVar long)
  // instead of the variables, leaving st unchanged: for the threads of a
  // pass, each with its own RecordCodes.
  bool Look(const EngineState& st, std::string_view line, int32_t* curCode, bool* curMissing);

  // The fields of the last free-format line given to Set.
  const FreeFields& Fields() const { return fields_; }

 private:
  // Looks up every categorical variable in order and hands each position to
  // put(var, position, missing); false at the first that fails.
  template <typename Put>
  bool Walk(const EngineState& st, std::string_view line, Put&& put);
  std::vector<int32_t> vars_;  // the categorical variables, in order
  std::shared_ptr<const std::vector<CodeIndex>> indexes_;  // one per entry of vars_
  FreeFields fields_;
  std::string scratch_;
};

// Code positions of the current record in table's dimensions (from the
// variables' CurCode) into positions, and its cell index; withMissing when
// some position is at or above its dimension's missingPos. False when a
// position is outside its dimension's size.
bool RecordCell(const EngineState& st, const TableInfo& table, const int32_t* missingPos,
                int32_t* positions, int64_t& index, bool& withMissing);
// The same from code positions by variable (as Look gives them).
bool RecordCell(const int32_t* curCode, const TableInfo& table, const int32_t* missingPos,
                int32_t* positions, int64_t& index, bool& withMissing);

}  // namespace zev
