// The engine operations on protection options and the protected file.
//
// Not built yet: until the protected-file work lands, each operation answers
// false and changes nothing.
#include "engine/newzevir_ctrl.h"

namespace zev {

bool NewZeVirCtrl::SetNumberOfChangeFiles(int32_t) noexcept { return false; }
bool NewZeVirCtrl::SetCodingTop(int32_t, double, const std::string&, bool) noexcept {
  return false;
}
bool NewZeVirCtrl::SetCodingBottom(int32_t, double, const std::string&, bool) noexcept {
  return false;
}
bool NewZeVirCtrl::GetMinMaxValue(int32_t, double&, double&) noexcept { return false; }
bool NewZeVirCtrl::ClosePramVar(int32_t) noexcept { return false; }
bool NewZeVirCtrl::SetPramVar(int32_t, int32_t, bool) noexcept { return false; }
bool NewZeVirCtrl::SetPramValue(int32_t, int32_t) noexcept { return false; }
bool NewZeVirCtrl::GetVarProperties(int32_t, int32_t&, int32_t&, int32_t&, double&, int32_t&,
                                    std::string&, std::string&, int32_t&, int32_t&) noexcept {
  return false;
}
bool NewZeVirCtrl::SetChangeFile(int32_t, const std::string&, int32_t, const int32_t*,
                                 const std::string&) noexcept {
  return false;
}
bool NewZeVirCtrl::SetRound(int32_t, double, int32_t, bool) noexcept { return false; }
bool NewZeVirCtrl::SetSuppressPrior(int32_t, int32_t) noexcept { return false; }
bool NewZeVirCtrl::SetWeightNoise(int32_t, double, bool) noexcept { return false; }
void NewZeVirCtrl::MakeFileSafeClearOptions() noexcept {}
bool NewZeVirCtrl::MakeFileSafe(const std::string&, bool, bool, int32_t, bool, bool) noexcept {
  return false;
}

}  // namespace zev
