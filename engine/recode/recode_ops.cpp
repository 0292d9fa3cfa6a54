// The engine operations on global recoding and truncation.
//
// Not built yet: until the recoding work lands, each operation answers
// false and changes nothing.
#include "engine/newzevir_ctrl.h"

namespace zev {

bool NewZeVirCtrl::DoRecode(int32_t, const std::string&, const std::string&, const std::string&,
                            int32_t&, int32_t&, int32_t&, std::string&) noexcept {
  return false;
}
bool NewZeVirCtrl::UndoRecode(int32_t) noexcept { return false; }
bool NewZeVirCtrl::DoTruncate(int32_t, int32_t) noexcept { return false; }
void NewZeVirCtrl::ApplyRecode() noexcept {}

}  // namespace zev
