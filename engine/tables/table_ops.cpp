// The engine operations on tables and unsafe combinations.
//
// Not built yet: until the tables work lands, each operation answers false (GetMaxnUC
// -1, the answer while no sub-tables exist) and changes nothing.
#include "engine/newzevir_ctrl.h"

namespace zev {

bool NewZeVirCtrl::SetNumberTab(int32_t) noexcept { return false; }
bool NewZeVirCtrl::SetTable(int32_t, int32_t, int32_t, const int32_t*, bool, int32_t) noexcept {
  return false;
}
bool NewZeVirCtrl::ComputeTables(int32_t&, int32_t&) noexcept { return false; }
int32_t NewZeVirCtrl::GetMaxnUC() noexcept { return -1; }
bool NewZeVirCtrl::UnsafeVariable(int32_t, int32_t&, int32_t*) noexcept { return false; }
bool NewZeVirCtrl::UnsafeVariablePrepare(int32_t, int32_t&) noexcept { return false; }
bool NewZeVirCtrl::UnsafeVariableCodes(int32_t, int32_t, int32_t&, int32_t&, std::string&,
                                       int32_t&, int32_t*) noexcept {
  return false;
}
bool NewZeVirCtrl::UnsafeVariableClose(int32_t) noexcept { return false; }
bool NewZeVirCtrl::GetTableUC(int32_t, int32_t, bool&, int32_t&, int32_t*) noexcept {
  return false;
}
bool NewZeVirCtrl::GetVarCode(int32_t, int32_t, std::string&, int32_t&) noexcept { return false; }

}  // namespace zev
