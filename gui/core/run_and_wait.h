// Starting an outside program and waiting for it, without a time-out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zev::gui {

// Starts program with the argument list (never through a shell) and waits
// for it to end. The child runs in workingFolder when one is given, else in
// the current folder; the workbench's own current folder never changes.
// Returns its exit code after a normal exit, -1 when it cannot be started
// (a working folder that does not exist included) or crashes. Callers treat
// 0 as success.
int32_t RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder = "");

}  // namespace zev::gui
