// The rule text of the recode window on its way to the engine: line ends made
// CR LF, blanks at both ends and at the start of every line removed, and the
// place of a fault the engine reports (line from 1, byte in that line from 1)
// found again in that text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zev::gui {

// Every LF, CR or CR LF of text becomes CR LF.
std::string NormaliseLineEnds(std::string_view text);

// The text DoRecode gets: line ends normalised, blanks (byte 32) at both ends
// of the whole text removed, then every blank directly after a CR LF removed,
// so that no line starts with a blank.
std::string CleanRuleText(std::string_view text);

// The byte offset in text (CR LF line ends) of the fault at errorLine,
// errorPos: after the (errorLine - 1)-th LF, errorPos - 1 bytes further, held
// within that line (never past its CR LF). npos when either is below 1 or
// the text has fewer lines.
size_t FaultOffset(std::string_view text, int32_t errorLine, int32_t errorPos);

}  // namespace zev::gui
