// Codelist files (".cdl"): a readable label per code of a categorical
// variable, one "code,label" line each (the label is everything after the
// first comma). The workbench never writes them.
//
// One codelist is loaded at a time into CurCodelist, its ordinary codes
// right-justified to the variable's width so that they compare equal to the
// codes the engine reports. Callers load the codelist of one variable and
// then ask for the label of each of its codes (10^5 of them for some
// variables), so the lookup halves the sorted list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/core/working_state.h"

namespace zev::gui {

// Fills list from codelist text for codes of the given width: the lines
// whose trimmed code equals missing1 or missing2 (as the caller holds them)
// become the missing entries, the others the ordinary codes in byte order of
// their right-justified text (the file's order among equal codes). False for
// a text without any line or with a non-blank line without a comma; list is
// then left with Count 0 and no missing entries.
bool ParseCodelist(std::string_view content, int32_t width, const std::string& missing1,
                   const std::string& missing2, CodelistRec& list);

// Loads the codelist fileName for variable varNo (1-based) into CurCodelist.
// A name not found as written is looked for in the microdata file's folder,
// and each form is tried once more with every "\" read as "/"; fileName
// becomes the name found. Failures are information messages through
// ShowMessage ("Codelist file not found (...)", "Error in codelist file
// (...)"), and leave no codelist (every label "").
void ReadCodelist(std::string& fileName, int32_t varNo, const std::string& missing1,
                  const std::string& missing2);

// The label of code in CurCodelist, "" when there is none. Every middle dot
// (byte 0xB7) of code is turned into a blank in the caller's text. With
// sorted, position is a cursor (start it at 1) for callers that ask in
// ascending order; all callers pass false.
std::string CodeLabel(std::string& code, int32_t& position, bool sorted);

}  // namespace zev::gui
