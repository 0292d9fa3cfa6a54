/*
 * Turns the lines of a microdata file into records, and records into the value texts of variables.
 * A pass takes a line from ReadDataLine, in free format splits it once with FreeFields::Split, and
 * then asks ValueView or ValueText for each variable. Field and value views point into the line or
 * the caller's scratch, so they must be used before either changes. RecordLength must be set
 * before fixed-format records are read.
 */
#include "engine/datafile/microdata_reader.h"

#include <cstring>

#include "engine/runtime/bytes.h"
#include "engine/runtime/number_scan.h"

namespace zev {

bool MicrodataReader::ReadTrimmedLine(std::string_view& line) {
  if (!reader_.NextLine(line)) return false;
  line = TrimTrailingControls(line);
  return true;
}

LineResult MicrodataReader::ReadDataLine(std::string_view& line) {
  for (;;) {
    if (!ReadTrimmedLine(line)) return LineResult::kEnd;
    if (line.size() <= 1) continue;
    // Tested after the short-line skip, so a blank line in a fixed-format file is passed over, not
    // reported as a wrong length.
    if (st_.InIsFixedFormat && line.size() != static_cast<size_t>(st_.RecordLength)) {
      return LineResult::kWrongLength;
    }
    return LineResult::kRecord;
  }
}

void MicrodataReader::SkipNamesLine() {
  if (st_.InIsFixedFormat || !st_.InIgnoreFirstLine) return;
  std::string_view names;
  // The result can be dropped: if the file ends here, the next ReadDataLine reports the end again.
  ReadDataLine(names);
}

bool FreeFields::Split(std::string_view line, const std::string& separator, int32_t nVar) {
  fields_.clear();
  // Cleared before any return, so a failed split cannot leave Ok() true from the previous record.
  ok_ = false;
  if (separator.empty() || separator == " " || nVar < 1) return false;
  const auto wanted = static_cast<size_t>(nVar);
  if (fields_.capacity() < wanted) fields_.reserve(wanted);
  size_t start = 0;
  if (separator.size() == 1) {
    // Fields are mostly a few bytes long: one byte loop over the line finds
    // every separator.
    const char sep = separator[0];
    const char* const data = line.data();
    const size_t size = line.size();
    for (size_t at = 0; at < size; ++at) {
      if (data[at] != sep) continue;
      // At most nVar - 1 fields end at a separator; one more fails the line.
      if (fields_.size() == wanted - 1) {
        fields_.clear();
        return false;
      }
      fields_.emplace_back(data + start, at - start);
      start = at + 1;
    }
  } else {
    for (size_t at = line.find(separator); at != std::string_view::npos;
         at = line.find(separator, start)) {
      if (fields_.size() == wanted - 1) {
        fields_.clear();
        return false;
      }
      fields_.push_back(line.substr(start, at - start));
      start = at + separator.size();
    }
  }
  // After a closing separator start equals the line's size, which substr accepts, giving an empty
  // last field. Empty fields before the last are kept: ";b" splits into "" and "b".
  const std::string_view last = line.substr(start);
  if (last.empty() || fields_.size() != wanted - 1) {
    fields_.clear();
    return false;
  }
  fields_.push_back(last);
  ok_ = true;
  return true;
}

std::string_view FreeFieldView(std::string_view raw, int32_t width, std::string& scratch) {
  while (!raw.empty() && IsSpaceByte(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && IsSpaceByte(raw.back())) raw.remove_suffix(1);
  const size_t wanted = width > 0 ? static_cast<size_t>(width) : 0;
  // Fields are mostly a few bytes long: a byte loop finds a quote sooner
  // than a library call.
  bool quoted = false;
  for (const char c : raw) quoted |= c == '"';
  if (!quoted && raw.size() >= wanted) return raw;
  if (!quoted) {
    // Blanks in front up to the width, written in place.
    scratch.resize(wanted);
    char* out = scratch.data();
    const size_t blanks = wanted - raw.size();
    for (size_t i = 0; i < blanks; ++i) out[i] = ' ';
    for (size_t i = 0; i < raw.size(); ++i) out[blanks + i] = raw[i];
    return scratch;
  }
  scratch.clear();
  for (char c : raw) {
    if (c != '"') scratch.push_back(c);
  }
  // Padding follows the removal of quotes, so "12" in quotes at width 4 gets two blanks although
  // its raw text already had four bytes.
  if (scratch.size() < wanted) scratch.insert(0, wanted - scratch.size(), ' ');
  return scratch;
}

std::string FreeFieldText(std::string_view raw, int32_t width) {
  std::string scratch;
  return std::string(FreeFieldView(raw, width, scratch));
}

std::string_view FixedSlice(std::string_view line, const VariableInfo& var) {
  const auto start = static_cast<size_t>(var.bPos);
  // substr throws for a start beyond the end, hence the test; a start exactly at the end gives an
  // empty view.
  if (var.bPos < 0 || start > line.size()) return {};
  return line.substr(start, static_cast<size_t>(var.nPos));
}

bool ValueView(const EngineState& st, const VariableInfo& var, int32_t varIndex,
               std::string_view line, const FreeFields& fields, std::string& scratch,
               std::string_view& text) {
  if (st.InIsFixedFormat) {
    text = FixedSlice(line, var);
    return true;
  }
  // Raw does no bounds check, so this must come first.
  if (!fields.Ok()) return false;
  text = FreeFieldView(fields.Raw(varIndex), var.nPos, scratch);
  // Keeps the leading bytes: "1234" at width 3 gives "123".
  if (text.size() > static_cast<size_t>(var.nPos)) text = text.substr(0, static_cast<size_t>(var.nPos));
  return true;
}

bool ValueText(const EngineState& st, const VariableInfo& var, int32_t varIndex,
               std::string_view line, const FreeFields& fields, std::string& text) {
  std::string scratch;
  std::string_view view;
  if (!ValueView(st, var, varIndex, line, fields, scratch, view)) return false;
  text.assign(view);
  return true;
}

void CountHouseholdChange(EngineState& st, std::string_view line, const FreeFields& fields,
                          int64_t& counter) {
  const VariableInfo& id = st.Vars[static_cast<size_t>(st.HHIdentVar)];
  if (st.InIsFixedFormat) {
    st.CurrentHHId.assign(FixedSlice(line, id));
  } else if (fields.Ok()) {
    // Unlike ValueView, this does not cut the identifier to nPos, so bytes beyond the width also
    // tell households apart.
    st.CurrentHHId = FreeFieldText(fields.Raw(st.HHIdentVar), id.nPos);
  } else {
    st.CurrentHHId.clear();
  }
  // The first record only sets the reference: identifiers 1, 1, 2, 3 add 2 to counter.
  // PreviousHHId must be empty when a pass starts.
  if (st.PreviousHHId.empty()) st.PreviousHHId = st.CurrentHHId;
  if (!SameBytes(st.PreviousHHId, st.CurrentHHId)) {
    ++counter;
    st.PreviousHHId = st.CurrentHHId;
  }
}

}  // namespace zev
