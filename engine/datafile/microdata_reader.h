// Reading records of a microdata file, shared by every pass over it
// (exploring, counting, risks, extracts, the protected file).
//
// A record is one line without its trailing control bytes (the first byte is
// never removed); a line with one byte or none left is no record and is
// skipped. Fixed format: every record has the first line's length and a
// variable's value is its nPos bytes from bPos. Free format: a record has
// exactly nVar fields split on the separator, the last one not empty; a
// field's text is trimmed of white space, stripped of double quotes and
// right-justified to the variable's width. Lines are read whole at any length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_state.h"
#include "engine/runtime/line_reader.h"

namespace zev {

// Result of ReadDataLine.
enum class LineResult { kRecord = 1, kEnd = 0, kWrongLength = -1 };

class MicrodataReader {
 public:
  explicit MicrodataReader(const EngineState& st) : st_(st) {}

  // Opens the file; false when it cannot be opened for reading.
  bool Open(const std::string& path) { return reader_.Open(path); }
  void Close() { reader_.Close(); }
  uint64_t Size() const { return reader_.Size(); }
  uint64_t Position() const { return reader_.Position(); }
  bool Rewind() { return reader_.Rewind(); }
  // A read failed (as opposed to the end of the file).
  bool Failed() const { return reader_.Failed(); }

  // Reads the next physical line and removes its trailing control bytes;
  // false when nothing more could be read.
  bool ReadTrimmedLine(std::string_view& line);

  // The next record line, skipping lines of at most one byte. kWrongLength:
  // a fixed-format line whose length differs from RecordLength (the line is
  // still handed out).
  LineResult ReadDataLine(std::string_view& line);

  // Skips the names line of a free-format file that has one: the first line
  // that ReadDataLine hands out. Does nothing for other layouts.
  void SkipNamesLine();

 private:
  const EngineState& st_;
  LineReader reader_;
};

// The fields of one free-format record, split once per line.
class FreeFields {
 public:
  // Splits line on separator into exactly nVar fields. False (and no fields)
  // when the separator is empty or a single blank, when there are more or
  // fewer than nVar fields, or when the last field is empty.
  bool Split(std::string_view line, const std::string& separator, int32_t nVar);
  bool Ok() const { return ok_; }
  // Raw text of field i (from 0); only valid after a successful Split.
  std::string_view Raw(int32_t i) const { return fields_[static_cast<size_t>(i)]; }

 private:
  std::vector<std::string_view> fields_;
  bool ok_ = false;
};

// A free-format field as a code: trimmed of white space at both ends, every
// double quote removed, and right-justified with blanks to width. A longer
// field is kept whole.
std::string FreeFieldText(std::string_view raw, int32_t width);
// The same text without copying when the field needs no change: a view into
// raw, or into scratch when quotes are removed or blanks put in front.
std::string_view FreeFieldView(std::string_view raw, int32_t width, std::string& scratch);

// The nPos bytes of var from bPos in a fixed-format line; what the line holds
// of them when it is shorter (every pass checks the record length first).
std::string_view FixedSlice(std::string_view line, const VariableInfo& var);

// The value text of variable var in a record, cut to its first nPos bytes:
// fixed format the slice at bPos, free format the prepared field. False when
// a free-format line did not split (fields.Ok() false).
bool ValueText(const EngineState& st, const VariableInfo& var, int32_t varIndex,
               std::string_view line, const FreeFields& fields, std::string& text);
// The same as a view into the line or into scratch, valid until scratch or
// the line changes.
bool ValueView(const EngineState& st, const VariableInfo& var, int32_t varIndex,
               std::string_view line, const FreeFields& fields, std::string& scratch,
               std::string_view& text);

// Household boundaries of one pass: the identifier of each record is compared
// with the previous record's; an empty previous identifier means no record
// seen yet. Adds 1 to counter when the record starts a new household.
void CountHouseholdChange(EngineState& st, std::string_view line, const FreeFields& fields,
                          int64_t& counter);

}  // namespace zev
