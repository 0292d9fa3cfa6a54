// The main window's menu level: which commands the working state allows.
// It changes only when ActivateMenus recomputes it (at start, after Open
// Microdata, after the metadata editor, after Combinations and after the
// quick start).
#pragma once

#include <cstdint>

namespace zev::gui {

// 1 when no microdata file is chosen (DataFile empty); 2 when the file has
// no variables (NVar < 1); 3 when no tables are computed (NTab < 1); else 4.
int32_t MenuLevel();

}  // namespace zev::gui
