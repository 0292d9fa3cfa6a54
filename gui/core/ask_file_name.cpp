// File dialog wrapper; see ask_file_name.h.
#include "gui/core/ask_file_name.h"

#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// Splits filter texts into dialog entries and patterns, and builds the request with which a file
// is asked for. AskFileName puts the filter text, title and starting place into a
// FileDialogRequest, and the FileDialogs service does the asking. Nothing here opens the chosen
// file or checks that it exists.
std::vector<std::string> FilterEntries(const std::string& filter) {
  std::vector<std::string> parts;
  size_t pos = 0;
  // The test is <= so that a text ending in "|" still yields its empty last part: for "a|" the
  // second round starts at pos 2, equal to the size, adds "" and breaks.
  while (pos <= filter.size()) {
    const size_t bar = filter.find('|', pos);
    const size_t end = bar == std::string::npos ? filter.size() : bar;
    parts.push_back(filter.substr(pos, end - pos));
    if (bar == std::string::npos) break;
    pos = bar + 1;
  }
  std::vector<std::string> entries;
  for (size_t i = 0; i < parts.size(); i += 2) {
    const std::string& text = parts[i];
    const std::string pattern = i + 1 < parts.size() ? parts[i + 1] : parts[i];
    if (text.empty() && pattern.empty()) continue;
    const std::string suffix = "(" + pattern + ")";
    const bool hasSuffix = text.size() >= suffix.size() &&
                           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    entries.push_back(hasSuffix ? text : (text.empty() ? suffix : text + " " + suffix));
  }
  return entries;
}

std::vector<std::string> FilterPatterns(const std::string& pattern) {
  std::vector<std::string> patterns;
  std::string rest = pattern;
  while (!rest.empty()) {
    std::string one = NextField(rest, ";");
    // Empty pieces are dropped, so "*.asc;;*.dat" gives two patterns.
    if (!one.empty()) patterns.push_back(one);
  }
  return patterns;
}

std::string AskFileName(QWidget* dialog, const std::string& filter, const std::string& title,
                        int32_t /*top*/, int32_t /*left*/, const std::string& fileName,
                        bool& cancelled, bool openDialog) {
  cancelled = false;
  FileDialogRequest request;
  request.open = openDialog;
  request.title = title;
  // The filter has to consist of whole text|pattern pairs. An odd number of parts would shift the
  // pairing, and the appended entry would be split wrongly.
  request.filter = filter + "|All Files (*.*)|*.*";
  request.parent = dialog;
  if (!fileName.empty() && fileName.back() == '/') {
    request.initialDir = fileName;
  } else {
    request.initialName = fileName;
    request.initialDir = Settings().GetSetting("Settings", "DataDir", "");
    if (request.initialDir.empty()) request.initialDir = State().Kel.DataDir;
  }
  std::string chosen = FileDialogs().Ask(request);
  // An empty name is the sole sign of cancellation that the service gives.
  if (chosen.empty()) cancelled = true;
  return chosen;
}

}  // namespace zev::gui
