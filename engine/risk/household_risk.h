// Household risk: the probability that at least one member of a household
// is re-identified, from the members' individual risks in each risk table.
// CalculateBaseHouseholdRisk computes every household's risk in one pass over
// the explored file (the households are runs of consecutive records whose
// sizes ComputeTables found); the other operations serve the household risk
// chart. Table indexes count from 1; thresholds and class bounds are natural
// logarithms of risks, ResBHR a plain risk.
//
// Files hold up to millions of households; a household is one run of lines,
// so the pass keeps the members' risks of one household at a time.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// The household risk of members with risks r[0..n-1] in file order: the sum
// over j of r[j] times the product of (1 - r[i]) for i below j, summed in
// that order (not 1 minus the product of all, which rounds differently).
// 0 for no members.
double ComputeHouseholdRisk(const double* r, int32_t n);

// Every household's risk in every risk table, at the table's risk ordinal.
// ErrorCode, only on failure, tested in this order: 3005 no households, 3004
// no risk table, 1012 nothing explored, 1009 tables not computed, 1000 the
// file cannot be opened or read; 1003 a line of the wrong length, 1005 a
// record with a code outside its list (or a free-format record that does
// not split) and a household cut short by the end of the file. Households
// before a failure keep their new risks. Raises UpdateProgress after every
// 1000 records.
bool CalculateBaseHouseholdRisk(EngineState& st, int32_t& ErrorCode);

// Histogram of the household risks of a risk table in nClasses (at least 2)
// classes between the smallest and largest ln risk of the households of
// positive risk: ClassLeftValue[0..nClasses], HHFrequency and RecFrequency
// [0..nClasses-1] the households and their members per class. A household of
// risk 0 is in class 0; with a width of 0 the positive risks are in the last
// class; without positive risks the bounds are 0. The bounds, width and
// number of classes are kept in the table in use. False, changing nothing,
// without households.
bool GetBHRHistogramData(EngineState& st, int32_t TableIndex, int32_t nClasses,
                         double* ClassLeftValue, int32_t* HHFrequency, int32_t* RecFrequency);

// Stores BHRThreshold (not NaN) as the household risk threshold of the table
// (declared table and recoded copy); nUnsafeHH := the households of positive
// risk whose ln risk is at least the threshold, nUnsafeRec := their members.
bool SetBHRThreshold(EngineState& st, int32_t TableIndex, double BHRThreshold, int32_t& nUnsafeHH,
                     int32_t& nUnsafeRec);

// The household risks sorted ascending (engine quicksort; by records with
// the members carried along): ResBHR := the risk before the first position
// whose running count of households (UseNumOfHH) or of members exceeds
// nUnsafeHH or nUnsafeRec. ErrCode only for 1007 bad index, 3004 not a risk
// table, 3005 no households; no position past the first, or tables not
// computed, give false with ErrCode as it was.
bool CalculateBHRFreq(const EngineState& st, int32_t TableIndex, bool UseNumOfHH,
                      int32_t nUnsafeHH, int32_t nUnsafeRec, double& ResBHR, int32_t& ErrCode);

}  // namespace zev
