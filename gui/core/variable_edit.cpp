// Editor rules; see variable_edit.h.
#include "gui/core/variable_edit.h"

#include <cstdio>
#include <string_view>

#include "gui/core/text_helpers.h"

namespace zev::gui {

// Applies the metadata editor's rules: it merges edited fields into a variable record, compares
// records, builds variables from a header line and checks the field count of a data line.
// GenerateVariables alone changes the shared working state; the others work on their arguments,
// and ReadFirstLines on the named file. Merging starts from a copy of the stored record, so fields
// outside the editor survive an edit.
VarRec MergeShownVariable(const VarRec& stored, const ShownVariable& shown, bool spssMode) {
  VarRec fresh = stored;
  fresh.Name = shown.Name;
  fresh.Length = shown.Length;
  fresh.StartPos = shown.StartPos;
  fresh.Decimals = shown.Decimals;
  fresh.IsHHIdent = shown.IsHHIdent;
  fresh.IsHHVar = shown.IsHHVar;
  fresh.IsWeight = shown.IsWeight;
  fresh.IsCategorical = shown.IsCategorical;
  fresh.IsNumeric = shown.IsNumeric;
  fresh.Truncable = shown.Truncable;
  fresh.IdLevel = shown.IdLevel;
  fresh.SuppressWeight = shown.SuppressWeight;
  fresh.Related = shown.Related;
  if (!spssMode) fresh.CodelistFile = shown.CodelistFile;
  fresh.Missing1 = shown.Missing1;
  fresh.Missing2 = shown.Missing2;
  // Compares with stored because fresh already holds the shown values. A length going from 2 to 3
  // clears the third code, while a changed name alone keeps it.
  if (shown.Length != stored.Length || shown.Missing1 != stored.Missing1 ||
      shown.Missing2 != stored.Missing2) {
    fresh.Missing3.clear();
  }
  return fresh;
}

// Records that differ only in other fields, such as Recoded or PramOption, count as equal.
bool SameEditedFields(const VarRec& a, const VarRec& b) {
  return a.Name == b.Name && a.Length == b.Length && a.StartPos == b.StartPos &&
         a.Decimals == b.Decimals && a.IsHHIdent == b.IsHHIdent && a.IsHHVar == b.IsHHVar &&
         a.IsWeight == b.IsWeight && a.IsCategorical == b.IsCategorical &&
         a.IsNumeric == b.IsNumeric && a.IdLevel == b.IdLevel &&
         a.SuppressWeight == b.SuppressWeight && a.Truncable == b.Truncable &&
         a.CodelistFile == b.CodelistFile && a.Missing1 == b.Missing1 &&
         a.Missing2 == b.Missing2 && a.Missing3 == b.Missing3 && a.Related == b.Related;
}

bool GenerateVariables(std::string line, const std::string& separator, int32_t fieldLength,
                       const std::string& missing) {
  ZeVirekData& d = State().Data;
  d.Metadata.NVar = 0;
  line = Trim(line);
  // With separator ";" the line "A;;B" gives three variables, the second without a name, while
  // "A;B;" gives two because the empty rest ends the loop.
  while (!line.empty()) {
    const std::string field = NextField(line, separator);
    // Exactly 450 fields still succeed; a 451st returns false with the first 450 kept.
    if (d.Metadata.NVar >= kMaxVars) return false;
    VarRec v = d.EmptyVar;
    v.Name = field;
    v.Length = fieldLength;
    v.StartPos = 0;
    v.IsCategorical = true;
    v.Missing1 = missing;
    d.Metadata.Var[++d.Metadata.NVar] = v;
  }
  return true;
}

bool FreeFieldCountMatches(const std::string& content, int32_t nvar, const std::string& separator) {
  size_t pos = 0;
  std::string_view first;
  std::string_view second;
  if (!TakeLine(content, pos, first)) return false;
  std::string_view data = TakeLine(content, pos, second) ? second : first;
  // Searching for an empty separator would match at once without moving on, so the whole line
  // counts as one field.
  if (separator.empty()) return nvar == 1 && !data.empty();
  // Steps over nvar - 1 separators, after which one non-empty field must remain. For nvar 3,
  // "1;2;3" leaves "3" and passes, but "1;2;" and "1;2;3;4" fail.
  for (int32_t i = 1; i < nvar; ++i) {
    const size_t at = data.find(separator);
    if (at == std::string_view::npos) return false;
    data = data.substr(at + separator.size());
  }
  return !data.empty() && data.find(separator) == std::string_view::npos;
}

bool ReadFirstLines(const std::string& fileName, int count, std::string& lines) {
  lines.clear();
  std::FILE* file = std::fopen(fileName.c_str(), "rb");
  if (file == nullptr) return false;
  int taken = 0;
  std::string line;
  int c = 0;
  while (taken < count && (c = std::fgetc(file)) != EOF) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines += line + "\n";
      line.clear();
      ++taken;
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // A last line without LF is still returned, with one added.
  if (taken < count && !line.empty()) {
    if (line.back() == '\r') line.pop_back();
    lines += line + "\n";
  }
  std::fclose(file);
  return true;
}

}  // namespace zev::gui
