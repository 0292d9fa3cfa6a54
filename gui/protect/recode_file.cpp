// Recode files; see recode_file.h.
#include "gui/protect/recode_file.h"

#include "gui/core/metadata_file.h"
#include "gui/core/replace_file.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"

namespace zev::gui {
namespace {

constexpr std::string_view kMissingKey = "<MISSING>";
constexpr std::string_view kCodelistKey = "<CODELIST>";

// Matches the beginning only, so a keyword with its value directly behind it, as in "<MISSING>97",
// is recognised too.
bool StartsWithKey(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && EqualsIgnoreCase(line.substr(0, key.size()), key);
}

// The text up to the first blank (all of it without one) and the rest after
// that blank.
std::string_view UpToBlank(std::string_view text, std::string_view& rest) {
  // For "97 98 99" this returns "97" and leaves "98 99" in rest. Both are views into text, so the
  // string behind it must outlive them.
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) {
    rest = {};
    return text;
  }
  rest = text.substr(blank + 1);
  return text.substr(0, blank);
}

void NoteLoneQuote(std::string_view code, std::vector<RecodeFileNote>& notes) {
  if (HasLoneQuote(code)) notes.push_back({"error found in missing code specification", kMsgInformation});
}

}  // namespace

// A code that is one double quote has the same character at front and back and would pass as
// balanced, so that length is decided separately.
bool HasLoneQuote(std::string_view code) {
  if (code.empty()) return false;
  const bool front = code.front() == '"';
  const bool back = code.back() == '"';
  if (code.size() == 1) return front;
  return front != back;
}

std::string FormatRecodeFile(const RecodeBoxes& boxes) {
  // Rules that already end in CR LF get a blank line after them. ParseRecodeFile skips blank
  // lines, so reading and writing a file again does not make it grow.
  std::string text = boxes.rules + "\r\n";
  if (!boxes.missing1.empty() || !boxes.missing2.empty()) {
    text += std::string(kMissingKey) + " " + boxes.missing1 + " " + boxes.missing2 + "\r\n";
  }
  if (!boxes.codelist.empty()) text += std::string(kCodelistKey) + "    " + boxes.codelist + "\r\n";
  return text;
}

// Goes through the text once, sorting each trimmed line by its keyword. When a keyword occurs
// twice, the later line with a value replaces the earlier one. Notes are added to those the caller
// already holds.
RecodeBoxes ParseRecodeFile(std::string_view content, std::vector<RecodeFileNote>& notes) {
  RecodeBoxes boxes;
  size_t pos = 0;
  std::string_view raw;
  while (TakeLine(content, pos, raw)) {
    const std::string line = Trim(raw);
    if (StartsWithKey(line, kMissingKey)) {
      const std::string r = Trim(std::string_view(line).substr(kMissingKey.size()));
      if (r.empty()) {
        notes.push_back({"No Missing Values found after <MISSING>", kMsgCritical});
        // Skips only this line; missing codes taken from an earlier one stay.
        continue;
      }
      std::string_view rest;
      boxes.missing1 = std::string(UpToBlank(r, rest));
      NoteLoneQuote(boxes.missing1, notes);
      // The second code may follow after a comma: "97 , 98" and "97,98"
      // read as "97 98" does.
      std::string s = Trim(rest);
      if (!s.empty() && s.front() == ',') s = Trim(std::string_view(s).substr(1));
      // Takes what follows the second code, which is dropped: "97 98 99" gives 97 and 98.
      std::string_view ignored;
      boxes.missing2 = std::string(UpToBlank(s, ignored));
      if (!boxes.missing2.empty()) NoteLoneQuote(boxes.missing2, notes);
    } else if (StartsWithKey(line, kCodelistKey)) {
      boxes.codelist = Trim(std::string_view(line).substr(kCodelistKey.size()));
      // Set even when no name follows the keyword, so the caller can tell an empty codelist entry
      // from a file without one.
      boxes.hasCodelist = true;
    } else if (!line.empty()) {
      boxes.rules += line;
      boxes.rules += "\r\n";
    }
  }
  return boxes;
}

bool ReadRecodeFile(const std::string& fileName, RecodeBoxes& boxes, std::vector<RecodeFileNote>& notes) {
  std::string content;
  if (fileName.empty() || !ReadWholeFile(fileName, content)) return false;
  // Assigned only after the whole file has been read, which keeps the caller's boxes intact on a
  // failed read.
  boxes = ParseRecodeFile(content, notes);
  return true;
}

bool WriteRecodeFile(const std::string& fileName, const RecodeBoxes& boxes) {
  return ReplaceFileAtomically(fileName, FormatRecodeFile(boxes));
}

}  // namespace zev::gui
