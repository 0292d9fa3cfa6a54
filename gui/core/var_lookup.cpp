// Variable lookup by name; see var_lookup.h.
#include "gui/core/var_lookup.h"

#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// Finds variables by scanning the shared metadata from number 1 and stopping at the first match,
// so a duplicate name yields the lower number. One lookup upper-cases both sides and leaves the
// caller's string changed; the other compares bytes.
int16_t VarNoByName(std::string& name) {
  name = UpperAscii(name);
  const MetadataRec& meta = State().Data.Metadata;
  for (int32_t i = 1; i <= meta.NVar && i <= kMaxVars; ++i) {
    if (UpperAscii(meta.Var[i].Name) == name) return static_cast<int16_t>(i);
  }
  return 0;
}

int32_t VarIndexByName(const std::string& name) {
  const MetadataRec& meta = State().Data.Metadata;
  for (int32_t i = 1; i <= meta.NVar && i <= kMaxVars; ++i) {
    if (meta.Var[i].Name == name) return i;
  }
  return 0;
}

}  // namespace zev::gui
