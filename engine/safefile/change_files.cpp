/*
 * Feeds replacement values from registered text files into records being written. The engine
 * state's slots carry the data: SetNumberOfChangeFiles creates them, SetChangeFile fills them, and
 * a ChangeFileSet is built after both because it looks up its sources and sizes its readers once.
 * Per record, ReadNextLines moves the registered files on by one line, ValueOf hands out a value
 * and FormatChangeValue prints it. ChangeValueWidths is a separate pass with its own readers; it
 * shares the splitting, number check and decimals with that path, so its widths match the text
 * printed later.
 */
#include "engine/safefile/change_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/runtime/number_format.h"
#include "engine/runtime/number_scan.h"

namespace zev {

namespace {

// The number a numeric change-file value holds: white space around it is
// allowed, anything else is not.
bool ChangeNumber(std::string_view value, double& number) {
  while (!value.empty() && IsSpaceByte(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsSpaceByte(value.back())) value.remove_suffix(1);
  // Needed before the scan: for an empty value ScanNumber returns 0, which equals the size, and
  // the value would pass as the number 0.
  if (value.empty()) return false;
  double x = 0.0;
  if (ScanNumber(value, x) != value.size()) return false;
  number = x;
  return true;
}

int32_t ChangeDecimals(const VariableInfo& var) { return var.DoRound ? var.RoundDec : var.nDec; }

// Reads lines of reader until its position is target; false when the file
// ends first or no line ends exactly there.
bool SkipTo(LineReader& reader, uint64_t target) {
  std::string_view line;
  // Target 0 reads nothing. With lines ending at 5 and 10, target 7 stops at 10 and gives false.
  while (reader.Position() < target) {
    if (!reader.NextLine(line)) return false;
  }
  return reader.Position() == target;
}

}  // namespace

bool SetNumberOfChangeFiles(EngineState& st, int32_t nFiles) {
  if (nFiles < 0) return false;
  std::vector<ChangeFileInfo> fresh(static_cast<size_t>(nFiles));
  st.ChangeFiles = std::move(fresh);
  st.nChangeFiles = nFiles;
  return true;
}

bool SetChangeFile(EngineState& st, int32_t FileIndex, const std::string& FileName, int32_t nvar,
                   const int32_t* VarIndex, const std::string& separator) {
  if (FileIndex < 1 || FileIndex > st.nChangeFiles ||
      static_cast<size_t>(FileIndex) > st.ChangeFiles.size()) {
    return false;
  }
  ChangeFileInfo& slot = st.ChangeFiles[static_cast<size_t>(FileIndex - 1)];
  // A non-empty FileName is what marks a slot as taken, so registering it again first needs fresh
  // slots from SetNumberOfChangeFiles.
  if (!slot.FileName.empty() || FileName.empty() || nvar < 1 || VarIndex == nullptr ||
      separator.size() != 1) {
    return false;
  }
  // The numbers are checked and made 0-based in a local copy, so a bad one in the middle of the
  // list leaves the slot free and unchanged.
  std::vector<int32_t> vars(VarIndex, VarIndex + nvar);
  for (int32_t& v : vars) {
    if (v < 1 || v > st.nVar) return false;
    v -= 1;
  }
  slot.FileName = FileName;
  slot.nVar = nvar;
  slot.Vars = std::move(vars);
  slot.Separator = separator;
  slot.NextLinePos = 0;
  slot.Values.clear();
  return true;
}

std::string_view StripLineEnd(std::string_view line) {
  // LF goes before CR, so that "7\r\n" becomes "7"; at most one of each is removed.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool SplitChangeLine(std::string_view line, char separator, int32_t nVar,
                     std::vector<std::string>& values) {
  // Sized before the checks, so values has nVar entries even on false; these may then mix new
  // values with those of an earlier line.
  values.resize(static_cast<size_t>(std::max(nVar, 0)));
  if (line.empty() || nVar < 1) return false;
  size_t start = 0;
  for (int32_t j = 0; j + 1 < nVar; ++j) {
    // After a separator in the last byte, start equals the line's size and nothing is left to
    // search: "a;" with three columns fails here at the second.
    const void* hit = start < line.size()
                          ? std::memchr(line.data() + start, separator, line.size() - start)
                          : nullptr;
    if (hit == nullptr) return false;
    const auto at = static_cast<size_t>(static_cast<const char*>(hit) - line.data());
    values[static_cast<size_t>(j)].assign(line.substr(start, at - start));
    start = at + 1;
  }
  const std::string_view last = line.substr(start);
  // Only the last value must not be empty: with two columns ";5" gives "" and "5", while "5;" and
  // "1;2;" are refused.
  if (last.empty() || last.find(separator) != std::string_view::npos) return false;
  values[static_cast<size_t>(nVar - 1)].assign(last);
  return true;
}

ChangeSource FindChangeFileVar(const EngineState& st, int32_t v) {
  for (size_t s = 0; s < st.ChangeFiles.size(); ++s) {
    const ChangeFileInfo& slot = st.ChangeFiles[s];
    if (slot.FileName.empty()) continue;
    const auto at = std::find(slot.Vars.begin(), slot.Vars.end(), v);
    if (at != slot.Vars.end()) {
      return {static_cast<int32_t>(s), static_cast<int32_t>(at - slot.Vars.begin())};
    }
  }
  return {};
}

bool FormatChangeValue(const VariableInfo& var, std::string_view value, int32_t width,
                       std::string& text) {
  text.clear();
  if (var.IsNumeric) {
    double x = 0.0;
    if (!ChangeNumber(value, x)) return false;
    // The width is a minimum here: a longer number is printed whole, never cut as the text below
    // is.
    AppendFixedWidth(text, x, width, ChangeDecimals(var));
    return true;
  }
  // A negative width counts as 0. At width 4 "ab" becomes two blanks and "ab", and "abcde" becomes
  // "abcd".
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  if (value.size() > w) value = value.substr(0, w);
  text.assign(w - value.size(), ' ');
  text.append(value);
  return true;
}

bool ChangeValueWidths(const EngineState& st, std::vector<int32_t>& widths) {
  widths.assign(st.Vars.size(), 0);
  std::vector<std::string> values;
  std::string printed;
  for (size_t s = 0; s < st.ChangeFiles.size(); ++s) {
    const ChangeFileInfo& slot = st.ChangeFiles[s];
    if (slot.FileName.empty()) continue;
    // The columns of this slot that give a numeric variable its values.
    std::vector<int32_t> columns;
    for (int32_t j = 0; j < slot.nVar; ++j) {
      const int32_t v = slot.Vars[static_cast<size_t>(j)];
      const ChangeSource src = FindChangeFileVar(st, v);
      // A variable listed more than once is measured only in the column ValueOf would take it
      // from.
      if (src.slot == static_cast<int32_t>(s) && src.column == j &&
          st.Vars[static_cast<size_t>(v)].IsNumeric) {
        columns.push_back(j);
      }
    }
    if (columns.empty()) continue;
    LineReader reader;
    if (!reader.Open(slot.FileName)) return false;
    if (!SkipTo(reader, static_cast<uint64_t>(slot.NextLinePos))) continue;
    // The printed length of "%.*f" grows with the magnitude, and every
    // negative value (-0 included) prints its sign: the largest value
    // without a sign and the most negative one print the longest texts.
    struct Extremes {
      bool anyPlus = false, anyMinus = false;
      double plus = 0.0, minus = 0.0;
    };
    std::vector<Extremes> extremes(columns.size());
    std::string_view line;
    while (reader.NextLine(line)) {
      if (!SplitChangeLine(StripLineEnd(line), slot.Separator[0], slot.nVar, values)) continue;
      for (size_t k = 0; k < columns.size(); ++k) {
        double x = 0.0;
        if (!ChangeNumber(values[static_cast<size_t>(columns[k])], x)) continue;
        Extremes& e = extremes[k];
        // The sign bit, not x < 0, sorts the values, so that -0 lands with the negatives.
        if (std::signbit(x)) {
          if (!e.anyMinus || x < e.minus) e.minus = x;
          e.anyMinus = true;
        } else {
          if (!e.anyPlus || x > e.plus) e.plus = x;
          e.anyPlus = true;
        }
      }
    }
    // NextLine also returns false on a read error, so the end of the loop alone does not prove
    // that the whole file was measured.
    if (reader.Failed()) return false;
    for (size_t k = 0; k < columns.size(); ++k) {
      const int32_t v = slot.Vars[static_cast<size_t>(columns[k])];
      const VariableInfo& var = st.Vars[static_cast<size_t>(v)];
      int32_t& w = widths[static_cast<size_t>(v)];
      // With two decimals, the values 9.5, 12.25 and -30 leave 12.25 and -30; "12.25" has 5 bytes
      // and "-30.00" has 6, so the width is 6.
      for (const bool minus : {false, true}) {
        const Extremes& e = extremes[k];
        if (minus ? !e.anyMinus : !e.anyPlus) continue;
        printed.clear();
        AppendFixed(printed, minus ? e.minus : e.plus, ChangeDecimals(var));
        w = std::max(w, static_cast<int32_t>(printed.size()));
      }
    }
  }
  return true;
}

ChangeFileSet::ChangeFileSet(const EngineState& st)
    : sources_(st.Vars.size()), readers_(st.ChangeFiles.size()) {
  for (size_t v = 0; v < st.Vars.size(); ++v) {
    sources_[v] = FindChangeFileVar(st, static_cast<int32_t>(v));
  }
}

// NextLinePos matters only when the file is opened; after that the kept reader runs on by itself.
// A reader is stored only once it stands at that position, so a failed call leaves the slot to be
// tried again.
LineReader* ChangeFileSet::Reader(const EngineState& st, size_t i) {
  if (readers_[i]) return readers_[i].get();
  auto reader = std::make_unique<LineReader>();
  const ChangeFileInfo& slot = st.ChangeFiles[i];
  if (!reader->Open(slot.FileName)) return nullptr;
  if (!SkipTo(*reader, static_cast<uint64_t>(slot.NextLinePos))) return nullptr;
  readers_[i] = std::move(reader);
  return readers_[i].get();
}

bool ChangeFileSet::ReadNextLines(EngineState& st) {
  std::string_view line;
  for (size_t i = 0; i < st.ChangeFiles.size(); ++i) {
    ChangeFileInfo& slot = st.ChangeFiles[i];
    if (slot.FileName.empty()) continue;
    LineReader* reader = Reader(st, i);
    if (reader == nullptr || !reader->NextLine(line)) return false;
    // Stored before the split, so a line that fails to split still counts as read.
    slot.NextLinePos = static_cast<int64_t>(reader->Position());
    if (!SplitChangeLine(StripLineEnd(line), slot.Separator[0], slot.nVar, slot.Values)) {
      return false;
    }
  }
  return true;
}

// The pointer leads into the slot's Values, which the next ReadNextLines overwrites. The caller
// must pass a 0-based v within the variables known at construction.
const std::string* ChangeFileSet::ValueOf(const EngineState& st, int32_t v) const {
  const ChangeSource& src = sources_[static_cast<size_t>(v)];
  if (src.slot < 0) return nullptr;
  const auto& values = st.ChangeFiles[static_cast<size_t>(src.slot)].Values;
  if (static_cast<size_t>(src.column) >= values.size()) return nullptr;  // no line read yet
  return &values[static_cast<size_t>(src.column)];
}

// Reads ahead without moving NextLinePos, so this belongs after the last record; to read on from
// the slots' positions afterwards, call Close first.
bool ChangeFileSet::AllConsumed(EngineState& st) {
  std::string_view line;
  for (size_t i = 0; i < st.ChangeFiles.size(); ++i) {
    if (st.ChangeFiles[i].FileName.empty()) continue;
    LineReader* reader = Reader(st, i);
    if (reader == nullptr) return false;
    while (reader->NextLine(line)) {
      if (!StripLineEnd(line).empty()) return false;
    }
    if (reader->Failed()) return false;
  }
  return true;
}

void ChangeFileSet::Close() {
  // The entries stay as null pointers, so a later Reader call opens the file anew and skips to the
  // slot's position.
  for (auto& reader : readers_) reader.reset();
}

}  // namespace zev
