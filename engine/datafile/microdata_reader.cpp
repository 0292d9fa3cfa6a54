/*
 * Turns lines of a microdata file into value texts. ReadDataLine finds the next record; for free
 * format the caller then runs Split once on that line and ValueView picks from the fields, while
 * fixed format slices the line directly. Fields and texts are views, so line and scratch must stay
 * unchanged while they are in use. A fixed-format pass needs RecordLength before ReadDataLine;
 * ReadTrimmedLine does not use it and can serve to measure the first line.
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
    // Also reached after a read error, so callers must ask Failed() before they treat this as the
    // end of the file.
    if (!ReadTrimmedLine(line)) return LineResult::kEnd;
    if (line.size() <= 1) continue;
    if (st_.InIsFixedFormat && line.size() != static_cast<size_t>(st_.RecordLength)) {
      return LineResult::kWrongLength;
    }
    return LineResult::kRecord;
  }
}

void MicrodataReader::SkipNamesLine() {
  if (st_.InIsFixedFormat || !st_.InIgnoreFirstLine) return;
  std::string_view names;
  ReadDataLine(names);
}

bool FreeFields::Split(std::string_view line, const std::string& separator, int32_t nVar) {
  fields_.clear();
  ok_ = false;
  if (separator.empty() || separator == " " || nVar < 1) return false;
  size_t start = 0;
  const bool single = separator.size() == 1;
  for (;;) {
    size_t at = std::string_view::npos;
    if (single) {
      const void* hit = start < line.size()
                            ? std::memchr(line.data() + start, separator[0], line.size() - start)
                            : nullptr;
      if (hit != nullptr) at = static_cast<size_t>(static_cast<const char*>(hit) - line.data());
    } else {
      at = line.find(separator, start);
    }
    if (at == std::string_view::npos) break;
    // At most nVar - 1 fields end at a separator; one more fails the line.
    if (static_cast<int32_t>(fields_.size()) == nVar - 1) {
      fields_.clear();
      return false;
    }
    fields_.push_back(line.substr(start, at - start));
    start = at + separator.size();
  }
  const std::string_view last = line.substr(start);
  // A separator at the very end leaves an empty last field, so "a;b;" is refused for nVar 3, while
  // "a;;c" passes with an empty middle field.
  if (last.empty() || static_cast<int32_t>(fields_.size()) != nVar - 1) {
    fields_.clear();
    return false;
  }
  fields_.push_back(last);
  ok_ = true;
  return true;
}

// Trims before the quotes go, so blanks inside quotes stay. A quoted 7 with width 3 becomes two
// blanks and 7 in scratch. A later call with the same scratch may overwrite the text behind an
// earlier view.
std::string_view FreeFieldView(std::string_view raw, int32_t width, std::string& scratch) {
  while (!raw.empty() && IsSpaceByte(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && IsSpaceByte(raw.back())) raw.remove_suffix(1);
  const size_t wanted = width > 0 ? static_cast<size_t>(width) : 0;
  const bool quoted = raw.find('"') != std::string_view::npos;
  if (!quoted && raw.size() >= wanted) return raw;
  scratch.clear();
  if (!quoted) {
    scratch.append(wanted - raw.size(), ' ');
    scratch.append(raw);
    return scratch;
  }
  for (char c : raw) {
    if (c != '"') scratch.push_back(c);
  }
  if (scratch.size() < wanted) scratch.insert(0, wanted - scratch.size(), ' ');
  return scratch;
}

std::string FreeFieldText(std::string_view raw, int32_t width) {
  std::string scratch;
  return std::string(FreeFieldView(raw, width, scratch));
}

std::string_view FixedSlice(std::string_view line, const VariableInfo& var) {
  const auto start = static_cast<size_t>(var.bPos);
  // substr throws for a start past the end, hence the check; a count that is too large is cut to
  // what is left.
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
  if (!fields.Ok()) return false;
  text = FreeFieldView(fields.Raw(varIndex), var.nPos, scratch);
  // FreeFieldView keeps long fields whole: "12345" with nPos 3 becomes "123" here.
  // CountHouseholdChange does not cut, so free-format identifiers compare in full.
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

// Counts changes, not households: identifiers A, A, B, A add 2, and ExploreFile adds 1 for the
// first household. A household that comes back later counts again.
void CountHouseholdChange(EngineState& st, std::string_view line, const FreeFields& fields,
                          int64_t& counter) {
  const VariableInfo& id = st.Vars[static_cast<size_t>(st.HHIdentVar)];
  if (st.InIsFixedFormat) {
    st.CurrentHHId.assign(FixedSlice(line, id));
  } else if (fields.Ok()) {
    st.CurrentHHId = FreeFieldText(fields.Raw(st.HHIdentVar), id.nPos);
  } else {
    st.CurrentHHId.clear();
  }
  // The first record becomes its own predecessor and so counts no change; PreviousHHId must
  // therefore be empty when a pass starts.
  if (st.PreviousHHId.empty()) st.PreviousHHId = st.CurrentHHId;
  if (!SameBytes(st.PreviousHHId, st.CurrentHHId)) {
    ++counter;
    st.PreviousHHId = st.CurrentHHId;
  }
}

}  // namespace zev
