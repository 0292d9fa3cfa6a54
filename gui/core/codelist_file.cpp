// Codelist reader and lookup; see codelist_file.h.
#include "gui/core/codelist_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "gui/core/logbook.h"
#include "gui/core/metadata_file.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"

namespace zev::gui {
namespace {

// Turns "code,label" text into a list sorted by code and answers label requests from it.
// ReadCodelist finds and reads the file, ParseCodelist fills the shared CurCodelist, and CodeLabel
// searches that list. Each load replaces the one before, so the labels of one variable must be
// fetched before the codelist of the next is read.
bool FileExists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(std::filesystem::path(name), ec);
}

std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The name under which the codelist is found; the given name when none is.
std::string LocateCodelist(const std::string& given, const std::string& dataFile) {
  // The folder keeps its final "/", so "data/a.asc" gives "data/" and names can be joined
  // directly. Without a "/" it is empty, and the last two candidates equal the first two.
  const size_t slash = dataFile.rfind('/');
  const std::string dataFolder = slash == std::string::npos ? "" : dataFile.substr(0, slash + 1);
  const std::string candidates[] = {given, Slashed(given), dataFolder + given,
                                    dataFolder + Slashed(given)};
  for (const std::string& name : candidates) {
    if (FileExists(name)) return name;
  }
  // This name was just found not to exist, so the read in ReadCodelist fails and reports it.
  return dataFolder + given;
}

}  // namespace

bool ParseCodelist(std::string_view content, int32_t width, const std::string& missing1,
                   const std::string& missing2, CodelistRec& list) {
  list.Count = 0;
  list.Missing1 = CodeEntry{};
  list.Missing2 = CodeEntry{};
  list.Codes.clear();
  if (content.empty()) return false;

  std::vector<std::pair<std::string, std::string>> entries;  // (key, label)
  size_t pos = 0;
  std::string_view raw;
  while (TakeLine(content, pos, raw)) {
    const std::string line = Trim(raw);
    if (line.empty()) continue;
    const size_t comma = line.find(',');
    if (comma == std::string::npos) return false;
    // Sorted by the form the code is kept in (trimmed, right-justified), so
    // that CodeLabel can search by halving.
    std::string key = Trim(line.substr(0, comma));
    // Padding makes short codes sort as they will be searched: at width 3, "5" and "12" become "
    // 5" and " 12", so 5 comes first, while unpadded "12" would. The max keeps a code longer than
    // width from being cut.
    FitToLength(key, std::max(width, static_cast<int32_t>(key.size())));
    entries.emplace_back(std::move(key), line.substr(comma + 1));
  }
  // Stability keeps repeated codes in file order, so the first line of a code is the one whose
  // label the halving search returns.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  CodelistRec loaded;
  loaded.Codes.reserve(entries.size() + 1);
  loaded.Codes.emplace_back();  // Codes[0] is unused
  bool haveMissing1 = false;
  bool haveMissing2 = false;
  for (auto& [key, label] : entries) {
    std::string code = Trim(key);
    // Missing codes are compared in trimmed form, before any padding. When missing1 equals
    // missing2, this branch takes the line and Missing2 stays empty.
    if (code == missing1) {
      // Keep the first line of a repeated code, as for the ordinary codes.
      if (!haveMissing1) loaded.Missing1 = CodeEntry{code, label};
      haveMissing1 = true;
    } else if (code != missing2) {
      FitToLength(code, std::max(width, static_cast<int32_t>(code.size())));
      loaded.Codes.push_back(CodeEntry{std::move(code), std::move(label)});
    } else {
      if (!haveMissing2) loaded.Missing2 = CodeEntry{code, label};
      haveMissing2 = true;
    }
  }
  // The unused entry 0 is not counted: three ordinary codes give a size of 4 and a Count of 3, at
  // positions 1 to 3.
  loaded.Count = static_cast<int32_t>(loaded.Codes.size() - 1);
  list = std::move(loaded);
  return true;
}

void ReadCodelist(std::string& fileName, int32_t varNo, const std::string& missing1,
                  const std::string& missing2) {
  WorkingState& s = State();
  CodelistRec& list = s.Kel.CurCodelist;
  // A failed or empty load must not leave the missing-code labels of the
  // previous variable behind.
  list.Count = 0;
  list.Missing1 = CodeEntry{};
  list.Missing2 = CodeEntry{};
  // A variable number out of range gives width 0, which leaves each code at its own trimmed
  // length.
  const int32_t width = varNo >= 1 && varNo <= kMaxVars ? s.Data.Metadata.Var[varNo].Length : 0;
  // Built before LocateCodelist changes fileName, so the message shows the name as the caller gave
  // it.
  std::string message = "Codelist file not found (" + fileName + ")";
  if (fileName.empty()) return;

  fileName = LocateCodelist(fileName, s.Kel.DataFile);
  std::string content;
  bool ok = ReadWholeFile(fileName, content);
  if (ok) {
    message = "Error in codelist file (" + fileName + ")";
    ok = ParseCodelist(content, width, missing1, missing2, list);
  }
  if (!ok) {
    list.Count = 0;
    std::string title;
    ShowMessage(message, kMsgInformation, title);
  }
}

std::string CodeLabel(std::string& code, int32_t& position, bool sorted) {
  const CodelistRec& list = State().Kel.CurCodelist;
  if (list.Count <= 0) return "";
  if (code == list.Missing1.Code) return list.Missing1.Label;
  if (code == list.Missing2.Code) return list.Missing2.Label;
  // Done after the missing-code tests, so those compare the caller's text with its dots still in
  // place.
  ReplaceAll(code, "\xB7", " ");
  if (!sorted) {
    // The codes are in byte order: halving finds the first of equal codes.
    const auto first = list.Codes.begin() + 1;
    const auto last = list.Codes.begin() + 1 + list.Count;
    const auto it = std::lower_bound(first, last, code,
                                     [](const CodeEntry& entry, const std::string& c) { return entry.Code < c; });
    return it != last && it->Code == code ? it->Label : "";
  }
  // Count is at least 1 here, so the clamp has a valid range. The cursor moves forward but not
  // back, so a code lower than the one at position gets "".
  position = std::clamp(position, 1, list.Count);
  while (code > list.Codes[position].Code && position < list.Count) ++position;
  return list.Codes[position].Code == code ? list.Codes[position].Label : "";
}

}  // namespace zev::gui
