// The file dialog wrapper of every window, and the translation of its
// filter texts ("text|pattern|text|pattern") into the dialog's entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace zev::gui {

// The dialog entries of a filter text: each pair "text|pattern" becomes
// "text (pattern)", the " (pattern)" added only when text does not already
// end with "(pattern)". A pattern without its text is taken as both.
std::vector<std::string> FilterEntries(const std::string& filter);

// The patterns of one entry as the dialog matches them: "*.asc;*.dat" gives
// "*.asc" and "*.dat".
std::vector<std::string> FilterPatterns(const std::string& pattern);

// Asks for a file name with filter + "|All Files (*.*)|*.*", the first entry
// preselected, no overwrite question. A fileName ending in "/" is the
// initial folder; otherwise it is the initial name and the folder is
// Settings/DataDir or, when that is empty, DataDir. Returns the chosen name;
// on cancellation "" and cancelled = true (false at the start). top and left
// are not used.
std::string AskFileName(QWidget* dialog, const std::string& filter, const std::string& title,
                        int32_t top, int32_t left, const std::string& fileName, bool& cancelled,
                        bool openDialog);

}  // namespace zev::gui
