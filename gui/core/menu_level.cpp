// The menu level; see menu_level.h.
#include "gui/core/menu_level.h"

#include "gui/core/working_state.h"

namespace zev::gui {

int32_t MenuLevel() {
  const WorkingState& s = State();
  if (s.Kel.DataFile.empty()) return 1;
  if (s.Data.Metadata.NVar < 1) return 2;
  if (s.Data.NTab < 1) return 3;
  return 4;
}

}  // namespace zev::gui
