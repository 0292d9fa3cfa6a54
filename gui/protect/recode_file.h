// Recode files (".grc"): the rules of one variable's global recode with its
// new missing codes and the codelist of the recoded codes, so that the recode
// window can show them again and the report can print them.
//
// Layout (CR LF line ends, written through a new file renamed over the old):
//   the rule text, its lines ended by CR LF, and one CR LF after it;
//   "<MISSING> " + missing 1 + " " + missing 2, only when either is set;
//   "<CODELIST>" + four blanks + the codelist file (name from column 15),
//   only when one is set.
// Reading takes any case of the keywords at the start of a line once the
// line's blanks at both ends are removed, skips blank lines, accepts LF and
// CR LF, and keeps every other line (trimmed) as a rule line. Files are small
// but hand-written ones may hold megabyte lines; the file is read whole
// before anything it holds is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev::gui {

// The boxes of the recode window that a recode file holds.
struct RecodeBoxes {
  std::string rules;     // rule text, lines ended (not separated) by CR LF when read
  std::string missing1;  // first new missing code, "" = none
  std::string missing2;  // second new missing code, "" = none
  std::string codelist;  // codelist file of the recoded codes, "" = none
  bool hasCodelist = false;  // read: a <CODELIST> line was found
};

// A message the reader wants shown: text and box style.
struct RecodeFileNote {
  std::string text;
  int32_t style = 0;
};

// The text of a recode file for boxes. rules is written as it stands, so the
// caller passes it with CR LF line ends (NormaliseLineEnds).
std::string FormatRecodeFile(const RecodeBoxes& boxes);

// Reads recode-file text into boxes (all fields replaced; hasCodelist tells
// whether codelist came from the text). A "<MISSING>" without codes notes
// "No Missing Values found after <MISSING>" (critical) and the other lines
// are still read; a missing code with a double quote at one end only notes
// "error found in missing code specification" (information) and is kept.
RecodeBoxes ParseRecodeFile(std::string_view content, std::vector<RecodeFileNote>& notes);

// True when a missing code begins or ends with a double quote, not both.
bool HasLoneQuote(std::string_view code);

// Reads the file fileName whole and parses it; false (boxes untouched, no
// notes) when it cannot be read.
bool ReadRecodeFile(const std::string& fileName, RecodeBoxes& boxes, std::vector<RecodeFileNote>& notes);

// Writes boxes to fileName (new file, then rename); false, with the old file
// left as it was, when that fails.
bool WriteRecodeFile(const std::string& fileName, const RecodeBoxes& boxes);

}  // namespace zev::gui
