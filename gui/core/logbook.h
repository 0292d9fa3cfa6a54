// The message wrapper every window uses for messages that must also work
// unattended, and the logbook it writes in batch mode. In batch mode no box
// is shown: the message is appended to the logbook, and any message that is
// not purely informational ends the program after "Program abnormally
// terminated". Each entry is written and closed at once, so an abrupt end
// loses nothing.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace zev::gui {

// One logbook entry: "dd-MMM-yyyy hh:mm:ss" (English month abbreviations),
// " : ", the text with 25 blanks after every CR LF inside it, and CR LF.
std::string FormatLogbookEntry(const std::string& text, const std::tm& time);

// The logbook file: LogbookFile when set, else "logbook.txt" in TempDir.
std::string LogbookPath();

// Appends one entry stamped with the current local time; when the file
// cannot be appended to it is created anew; write errors are ignored.
void WriteLogbook(const std::string& text);

// Not in batch mode: a box with prompt, buttons (the box style) and title
// ("Virek" when empty, set in place); returns the answer. In batch mode: the
// logbook entry, and unless buttons is exactly 64 (information) also "Program
// abnormally terminated" and the end of the program with exit code 1;
// returns 0.
int16_t ShowMessage(const std::string& prompt, int32_t buttons, std::string& title);

}  // namespace zev::gui
