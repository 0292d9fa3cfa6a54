// The engine operations on individual and household risk: each one guarded
// (see NewZeVirCtrl::Guarded), its work in the functions of this folder.
#include "engine/newzevir_ctrl.h"
#include "engine/risk/household_risk.h"
#include "engine/risk/individual_risk.h"
#include "engine/risk/individual_risk_ops.h"

namespace zev {

// Passes on only fk and Fk, not st_; the cell risks of WalkRiskCells and CellRiskCache come from
// the same IndividualRisk.
bool NewZeVirCtrl::BaseIndividualRisk(int32_t fk, double Fk, double& risk) noexcept {
  return Guarded(false, [&] { return IndividualRisk(fk, Fk, risk); });
}

bool NewZeVirCtrl::SetBirThreshold(int32_t TabIndex, double Threshold, int32_t& nUnsafe) noexcept {
  // The zev:: is needed: inside the member, the bare name would find this method and hide the free
  // function.
  return Guarded(false, [&] { return zev::SetBirThreshold(st_, TabIndex, Threshold, nUnsafe); });
}

// ClassLeftValues writes nClasses + 1 bounds, so 4 classes take 5 entries in ClassLeftValue.
bool NewZeVirCtrl::GetBIRHistogramData(int32_t TabIndex, int32_t nClasses, double* ClassLeftValue,
                                       double& Ksi, int32_t* Frequency) noexcept {
  return Guarded(false, [&] {
    return zev::GetBIRHistogramData(st_, TabIndex, nClasses, ClassLeftValue, Ksi, Frequency);
  });
}

// Household risks are placed by RiskOrdinal: when only tables 0 and 2 are risk tables, those of
// table 2 are at place 1.
bool NewZeVirCtrl::CalculateBaseHouseholdRisk(int32_t& ErrorCode) noexcept {
  return Guarded(false, [&] { return zev::CalculateBaseHouseholdRisk(st_, ErrorCode); });
}

// Classes follow RiskClassOf: with bounds -4 and 0 and 4 classes, ln risk -2.5 falls in class 1
// and 0 in class 3.
bool NewZeVirCtrl::GetBHRHistogramData(int32_t TableIndex, int32_t nClasses,
                                       double* ClassLeftValue, int32_t* HHFrequency,
                                       int32_t* RecFrequency) noexcept {
  return Guarded(false, [&] {
    return zev::GetBHRHistogramData(st_, TableIndex, nClasses, ClassLeftValue, HHFrequency,
                                    RecFrequency);
  });
}

// StoreThreshold writes a threshold twice: with nTab 3, table 0 sets entries 0 and 3.
bool NewZeVirCtrl::SetBHRThreshold(int32_t TableIndex, double BHRThreshold, int32_t& nUnsafeHH,
                                   int32_t& nUnsafeRec) noexcept {
  return Guarded(false, [&] {
    return zev::SetBHRThreshold(st_, TableIndex, BHRThreshold, nUnsafeHH, nUnsafeRec);
  });
}

// FirstPositionAbove gives the search its place: weights 3, 2, 4 with limit 4 stop at position 1,
// while limit 2 gives -1.
bool NewZeVirCtrl::CalculateBIRFreq(int32_t TableIndex, int32_t nUnsafe, double& BIRResult,
                                    int32_t& ErrorCode) noexcept {
  return Guarded(false, [&] {
    return zev::CalculateBIRFreq(st_, TableIndex, nUnsafe, BIRResult, ErrorCode);
  });
}

bool NewZeVirCtrl::CalculateBHRFreq(int32_t TableIndex, bool UseNumOfHH, int32_t nUnsafeHH,
                                    int32_t nUnsafeRec, double& ResBHR, int32_t& ErrCode) noexcept {
  return Guarded(false, [&] {
    return zev::CalculateBHRFreq(st_, TableIndex, UseNumOfHH, nUnsafeHH, nUnsafeRec, ResBHR,
                                 ErrCode);
  });
}

// Table indexes count from 1: RiskTableNumber turns 1 into table 0.
bool NewZeVirCtrl::ComputeBIRRateThreshold(int32_t TableIndex, double risk,
                                           double& ReIdentRate) noexcept {
  return Guarded(false,
                 [&] { return zev::ComputeBIRRateThreshold(st_, TableIndex, risk, ReIdentRate); });
}

}  // namespace zev
