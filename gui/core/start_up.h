// Start-up of the utility module: the command-line tokens, the run mode and
// the temporary folder of a batch or data run.
//
// The tokens are argv[1..3] as the shell delivers them (QApplication has
// already taken its own options); they are never joined and split again,
// because the shell has already removed the quotes. An empty argument ("")
// is an empty token; further arguments are ignored.
#pragma once

#include <string>
#include <vector>

namespace zev::gui {

// The program's arguments after its name, as main() received them. Tests
// set this list before StartUp runs.
std::vector<std::string>& CommandLineTokens();

// The temporary folder a token 3 names: one ending with ":" as it stands,
// one ending with "\" or "/" without that last byte. False for any other.
bool TempDirFromToken(const std::string& token, std::string& dir);

// StartUp: FindTempDir; CmdArgs[1..3] from CommandLineTokens(); BatchMode =
// token 1 set and not "X" in any case. In batch mode a token 3 is taken as
// the temporary folder (refused through ShowMessage when it has no allowed
// ending), and a file is created and removed there to prove it writable:
// the probe has a unique name, so no file of the user's is touched. On a
// failed probe TempDir comes from the environment again and ShowMessage
// reports it (in batch mode: logged, program ends with 1). Then Separator =
// ";" and MicroExt, MetaExt from the settings section "Files".
void StartUp();

// True when a new uniquely named file can be created in dir (it is removed
// again at once).
bool CanCreateFileIn(const std::string& dir);

}  // namespace zev::gui
