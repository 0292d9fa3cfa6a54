// The protected text of one record: every piece of the output layout gets
// its change-file value, household number, PRAM draw, recoded or suppressed
// code, rounded, coded or noisy number, or the input text unchanged, and the
// pieces are put together in the fixed or the free layout.
//
// The writer runs once per record of the protected file, for files of
// millions of records, so it keeps its buffers and the change files open
// between records. The draws
// come from the engine's one generator in layout order: within a piece, a
// PRAM variable's keep test before its other draws, and one draw per noisy
// weight; the output for a given seed depends on that order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/datafile/microdata_reader.h"
#include "engine/engine_state.h"
#include "engine/runtime/random15.h"
#include "engine/safefile/change_files.h"

namespace zev {

class RecordWriter {
 public:
  // Works on the layout in st (OutputSegments, OutRecordLength), the output
  // settings, the household option and counter (HHIdentOption,
  // HouseholdCounter) and the variables' options and suppressed flags;
  // opens the registered change files as records need them.
  RecordWriter(EngineState& st, Random15& random);

  // Builds the protected text of record (one input line without its line
  // end) into line, without a line end. Reads the next line of every change
  // file first. Counts every suppressed value written in the variable's
  // nSuppressed. False, with line unspecified, when a change-file line is
  // refused or holds no number for a numeric variable, a free-format record
  // does not split, the free layout holds a filler, a code is not in its
  // code list, a numeric value is no number, or a number does not fit its
  // fixed field (it would be written cut).
  bool BuildRecord(std::string_view record, std::string& line);

  // The change files of the run (to check at the end that each had exactly
  // one line per record, and to close them).
  ChangeFileSet& ChangeFiles() { return changes_; }

 private:
  // The text of segment seg into text_; mustFit_ says whether a text wider
  // than the field is a fault (numbers) rather than cut (codes and texts).
  bool SegmentText(const OutputSegment& seg, std::string_view record);
  // Protected text of a numeric value (rounding, coding, noise).
  bool NumericText(const VariableInfo& var, std::string_view value, int32_t width);
  // The text of the record's code (CurCode, looked up) in the current code
  // list, after the PRAM draw when pram.
  bool CodeText(VariableInfo& var, bool pram);
  bool ValueOf(int32_t v, std::string_view record, std::string_view& value);

  EngineState& st_;
  Random15& random_;
  ChangeFileSet changes_;
  FreeFields fields_;
  std::string text_, scratch_;
  bool mustFit_ = false;
};

}  // namespace zev
