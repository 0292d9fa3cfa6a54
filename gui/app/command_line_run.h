// What the program does with its command line until the main window takes
// over start-up: the tokens go to CmdArgs, BatchMode is set, a batch run
// takes its temporary folder from token 3, and "batch file /B" runs the
// batch file and ends the program with its exit code.
#pragma once

#include <string>
#include <vector>

namespace zev::gui {

// Takes the first three arguments (after the program name) into CmdArgs and
// sets BatchMode: token 1 present and not "X" in any case. In batch mode a
// token 3 ending with "/" or "\" gives TempDir without that last byte, one
// ending with ":" gives TempDir as it stands; any other non-empty token 3 is
// refused through ShowMessage, which logs it and ends the program.
void TakeCommandLine(const std::vector<std::string>& arguments);

// Token 2 is "/B" (any case) and token 1 is set: runs the batch file and
// ends the program with exit code 0 when it was read whole, else 2. Returns
// without doing anything otherwise.
void RunCommandLineBatch();

}  // namespace zev::gui
