// The engine operations on individual and household risk.
#include "engine/newzevir_ctrl.h"
#include "engine/risk/individual_risk.h"

namespace zev {

bool NewZeVirCtrl::BaseIndividualRisk(int32_t fk, double Fk, double& risk) noexcept {
  return Guarded(false, [&] { return IndividualRisk(fk, Fk, risk); });
}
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
