// Command-line handling before the main window; see command_line_run.h.
#include "gui/app/command_line_run.h"

#include "gui/core/batch_file.h"
#include "gui/core/logbook.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// Copies the raw arguments into the shared working state and derives BatchMode, TempDir and
// Separator from them. RunCommandLineBatch takes no arguments and reads CmdArgs back, so
// TakeCommandLine has to run first.
void TakeCommandLine(const std::vector<std::string>& arguments) {
  WorkingState& s = State();
  FindTempDir();
  for (int i = 1; i <= 3; ++i) {
    // Index 0 is passed over. Slots beyond the end of the list are set to "", so no token of an
    // earlier call survives.
    s.Kel.CmdArgs[i] = static_cast<size_t>(i) < arguments.size() ? arguments[i] : "";
  }
  const std::string& first = s.Kel.CmdArgs[1];
  s.Kel.BatchMode = !first.empty() && !EqualsIgnoreCase(first, "X");
  const std::string& temp = s.Kel.CmdArgs[3];
  if (s.Kel.BatchMode && !temp.empty()) {
    if (temp.back() == ':') {
      s.Fn.TempDir = temp;
    } else if (temp.back() == '/' || temp.back() == '\\') {
      s.Fn.TempDir = temp.substr(0, temp.size() - 1);
    } else {
      std::string title;
      ShowMessage("Illegal definition for TempDir\r\nShould end with : or \\ only", kMsgOkOnly, title);
    }
  }
  s.Kel.Separator = ";";
}

void RunCommandLineBatch() {
  const WorkingState& s = State();
  // Token 1 is required here because RunBatchFile would otherwise ask the user for a file.
  if (s.Kel.CmdArgs[1].empty() || !EqualsIgnoreCase(s.Kel.CmdArgs[2], "/B")) return;
  const bool ok = RunBatchFile();
  Exit().End(ok ? 0 : 2);
}

}  // namespace zev::gui
