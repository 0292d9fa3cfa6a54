// The engine operations on global recoding and truncation.
#include <new>

#include "engine/newzevir_ctrl.h"
#include "engine/recode/apply_recode.h"
#include "engine/recode/do_recode.h"
#include "engine/recode/truncate.h"
#include "engine/recode/undo_recode.h"
#include "interfaces/EngineErrors.h"

namespace zev {

// The zev:: prefix is needed: inside the member, plain DoRecode would find the member itself, not
// the free function working on st_.
bool NewZeVirCtrl::DoRecode(int32_t VarIndex, const std::string& RecodeString,
                            const std::string& eMissing1, const std::string& eMissing2,
                            int32_t& ErrorType, int32_t& ErrorLine, int32_t& ErrorPos,
                            std::string& WarningString) noexcept {
  return Guarded(false, [&] {
    // Caught inside Guarded because this lambda can still fill the caller's error outputs; Guarded
    // itself is handed only the value false.
    try {
      return zev::DoRecode(st_, VarIndex, RecodeString, eMissing1, eMissing2, ErrorType,
                           ErrorLine, ErrorPos, WarningString);
    } catch (const std::bad_alloc&) {
      // The variable is unrecoded: IsRecoded is set only at the very end.
      ErrorType = kErrNoMemory;
      // Running out of memory has no place in the rule text.
      ErrorLine = ErrorPos = -1;
      return false;
    }
  });
}

bool NewZeVirCtrl::UndoRecode(int32_t VarIndex) noexcept {
  return Guarded(false, [&] { return zev::UndoRecode(st_, VarIndex); });
}

bool NewZeVirCtrl::DoTruncate(int32_t VarIndex, int32_t nPos) noexcept {
  return Guarded(false, [&] { return zev::DoTruncate(st_, VarIndex, nPos); });
}

// Call after recodings, truncations and undos: those change the variable, while the tables' copies
// and sub-tables follow here.
void NewZeVirCtrl::ApplyRecode() noexcept {
  GuardedVoid([&] { zev::ApplyRecode(st_); });
}

}  // namespace zev
