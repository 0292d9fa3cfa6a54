// The text the workbench shows for an engine error code.
#pragma once

#include <cstdint>
#include <string>

namespace zev::gui {

// A blank and the text of code (interfaces/EngineErrors.h); for a code
// without a text " UnKnown Error (" + the code with its sign position + ")".
std::string ErrorText(int32_t code);

}  // namespace zev::gui
