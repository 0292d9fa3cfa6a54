// Start-up; see start_up.h.
#include "gui/core/start_up.h"

#include <QTemporaryFile>

#include "gui/core/logbook.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// Prepares the shared state for a run from the command line, the environment and the settings.
// StartUp fills the argument slots from the token list, which must therefore be set beforehand,
// and derives batch mode from the first. In batch mode TempDirFromToken interprets the third
// argument and CanCreateFileIn tests the resulting folder.
std::vector<std::string>& CommandLineTokens() {
  static std::vector<std::string> tokens;
  return tokens;
}

bool TempDirFromToken(const std::string& token, std::string& dir) {
  if (token.empty()) return false;
  const char last = token.back();
  if (last == ':') {
    dir = token;
    return true;
  }
  if (last == '\\' || last == '/') {
    // Drops the final slash because callers add their own: "C:\temp\" becomes "C:\temp". On a
    // false return dir is left unchanged.
    dir = token.substr(0, token.size() - 1);
    return true;
  }
  return false;
}

bool CanCreateFileIn(const std::string& dir) {
  QTemporaryFile probe(ToQt(dir + "/zevprobe_XXXXXX.txt"));
  probe.setAutoRemove(true);
  if (!probe.open()) return false;
  const QByteArray line("Testje\r\n");
  // The flush pushes buffered bytes to the file, so a failing write shows up here and not after
  // success was reported.
  const bool written = probe.write(line) == line.size() && probe.flush();
  probe.close();
  return written;
}

void StartUp() {
  WorkingState& s = State();
  FindTempDir();
  const std::vector<std::string>& tokens = CommandLineTokens();
  for (size_t i = 1; i <= 3; ++i) {
    // Slots count from 1, tokens from 0; a missing token empties its slot, so no earlier value
    // survives.
    s.Kel.CmdArgs[i] = i - 1 < tokens.size() ? tokens[i - 1] : "";
  }
  s.Kel.BatchMode = !s.Kel.CmdArgs[1].empty() && !EqualsIgnoreCase(s.Kel.CmdArgs[1], "X");
  const std::string& temp = s.Kel.CmdArgs[3];
  if (s.Kel.BatchMode && !temp.empty()) {
    std::string dir;
    if (TempDirFromToken(temp, dir)) {
      s.Fn.TempDir = dir;
      if (!CanCreateFileIn(s.Fn.TempDir)) {
        s.Fn.TempDir.clear();
        FindTempDir();
        std::string title;
        ShowMessage("Unable to create a file in Temp-directory: " + temp, kMsgOkOnly, title);
      }
    } else {
      std::string title;
      ShowMessage("Illegal definition for TempDir\r\nShould end with : or \\ only", kMsgOkOnly, title);
    }
  }
  s.Kel.Separator = ";";
  s.Kel.MicroExt = Settings().GetSetting("Files", "MicroExt", "");
  s.Kel.MetaExt = Settings().GetSetting("Files", "MetaExt", "");
}

}  // namespace zev::gui
