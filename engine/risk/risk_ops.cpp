// The engine operations on individual and household risk.
//
// Not built yet: until the risk work lands, each operation answers
// false and changes nothing.
#include "engine/newzevir_ctrl.h"

namespace zev {

bool NewZeVirCtrl::BaseIndividualRisk(int32_t, double, double&) noexcept { return false; }
bool NewZeVirCtrl::SetBirThreshold(int32_t, double, int32_t&) noexcept { return false; }
bool NewZeVirCtrl::GetBIRHistogramData(int32_t, int32_t, double*, double&, int32_t*) noexcept {
  return false;
}
bool NewZeVirCtrl::CalculateBaseHouseholdRisk(int32_t&) noexcept { return false; }
bool NewZeVirCtrl::GetBHRHistogramData(int32_t, int32_t, double*, int32_t*, int32_t*) noexcept {
  return false;
}
bool NewZeVirCtrl::SetBHRThreshold(int32_t, double, int32_t&, int32_t&) noexcept { return false; }
bool NewZeVirCtrl::CalculateBIRFreq(int32_t, int32_t, double&, int32_t&) noexcept { return false; }
bool NewZeVirCtrl::CalculateBHRFreq(int32_t, bool, int32_t, int32_t, double&, int32_t&) noexcept {
  return false;
}
bool NewZeVirCtrl::ComputeBIRRateThreshold(int32_t, double, double&) noexcept { return false; }

}  // namespace zev
