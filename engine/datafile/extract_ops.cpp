// The engine operations on extracts of chosen variables.
//
// Not built yet: until the extracts work lands, each operation answers
// false and changes nothing.
#include "engine/newzevir_ctrl.h"

namespace zev {

bool NewZeVirCtrl::WriteVariablesInFile(const std::string&, const std::string&, int32_t,
                                        const int32_t*, const std::string&, int32_t&) noexcept {
  return false;
}

}  // namespace zev
