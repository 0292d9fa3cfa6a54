// Starting an outside program and waiting for it, without a time-out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zev::gui {

// Starts program with the argument list (never through a shell), in the
// current folder, and waits for it to end. Returns its exit code after a
// normal exit, -1 when it cannot be started or crashes. Callers treat 0 as
// success.
int32_t RunAndWait(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace zev::gui
