// Change files: the replacement values that numerical and qualitative
// microaggregation, rank swapping and Sullivan masking leave for the
// protected file, one line per data record in record order, the values of
// the listed variables separated by one separator byte.
//
// The workbench registers every change file right before the protected file
// is written; the writer then takes one line of every change file per record
// it writes. Files run to millions of lines, so a run keeps each file open
// and reads it sequentially (ChangeFileSet) instead of reopening it per
// record; each slot's next-line position still advances line by line, so a
// second run without registering again goes on where the first stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_state.h"
#include "engine/runtime/line_reader.h"

namespace zev {

// Replaces the change-file slots by nFiles free ones (nFiles >= 0).
bool SetNumberOfChangeFiles(EngineState& st, int32_t nFiles);

// Registers change file FileIndex (from 1): its name, its nvar columns, the
// variables they replace (VarIndex, nvar numbers from 1 in column order;
// the slot keeps its own 0-based copy) and the separator. False, and nothing
// stored, for a slot out of range or already taken, an empty name, nvar
// below 1, a variable number out of range, or a separator that is not one
// byte.
bool SetChangeFile(EngineState& st, int32_t FileIndex, const std::string& FileName, int32_t nvar,
                   const int32_t* VarIndex, const std::string& separator);

// Splits one change-file line (its line end already removed) into exactly
// nVar values. A value ends at the separator, which goes with it. False when
// the line is empty, when fewer values are found, or when the last value
// still holds the separator (more values than columns).
bool SplitChangeLine(std::string_view line, char separator, int32_t nVar,
                     std::vector<std::string>& values);

// The line of a change file without its line end (LF, CR LF, or a CR
// ending the last line).
std::string_view StripLineEnd(std::string_view line);

// Where variable v takes its replacement values from: the first slot, in
// slot order, whose list names it, and its column there; slot -1 = none.
struct ChangeSource {
  int32_t slot = -1;
  int32_t column = -1;
};
ChangeSource FindChangeFileVar(const EngineState& st, int32_t v);

// The text of one change-file value for variable var in a field of width
// bytes. A numeric variable's value must be a number with nothing but white
// space around it (false otherwise: a wrong value must not reach the file);
// it is printed with "%*.*f" at width and the rounding decimals when
// rounding is on, else the variable's decimals. Any other value is cut to
// width bytes or padded on the left with blanks to it.
bool FormatChangeValue(const VariableInfo& var, std::string_view value, int32_t width,
                       std::string& text);

// The longest printed change-file value of every numeric variable that
// takes its values from a change file, in bytes (0 for the others), found by
// reading the files from their next-line positions to their ends; the
// positions do not move. Values that are no number are left out (the record
// that holds one fails when it is written). False when a file cannot be
// read.
bool ChangeValueWidths(const EngineState& st, std::vector<int32_t>& widths);

// The open change files of one run of the writer, read line by line.
class ChangeFileSet {
 public:
  // Maps every variable to its change-file slot and column once.
  explicit ChangeFileSet(const EngineState& st);

  // Reads the next line of every registered change file into its slot's
  // Values and advances its next-line position. False when a file cannot be
  // opened or read, has no line left, or the line does not split into its
  // number of values.
  bool ReadNextLines(EngineState& st);

  // Variable v's value in the lines read last, or null when no change file
  // replaces v or no line has been read yet.
  const std::string* ValueOf(const EngineState& st, int32_t v) const;
  bool Replaces(int32_t v) const { return sources_[static_cast<size_t>(v)].slot >= 0; }

  // True when no file holds a further line other than empty lines: every
  // file had exactly one line per record.
  bool AllConsumed(EngineState& st);

  // Closes the files; the next-line positions stay.
  void Close();

 private:
  // The reader of slot i, opened and brought to its next-line position.
  LineReader* Reader(const EngineState& st, size_t i);

  std::vector<ChangeSource> sources_;                // per variable
  std::vector<std::unique_ptr<LineReader>> readers_;  // per slot, opened at first use
};

}  // namespace zev
