// Engine error texts; see error_text.h.
#include "gui/core/error_text.h"

#include "gui/core/text_helpers.h"
#include "interfaces/EngineErrors.h"

namespace zev::gui {

// Looks the code up with EngineErrorMessage and takes an empty answer to mean unknown, showing the
// number instead.
std::string ErrorText(int32_t code) {
  const std::string_view text = EngineErrorMessage(code);
  if (text.empty()) return " UnKnown Error (" + NumberText(code) + ")";
  return " " + std::string(text);
}

}  // namespace zev::gui
