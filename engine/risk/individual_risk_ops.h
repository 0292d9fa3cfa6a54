// The individual-risk operations of the risk chart: the threshold with its
// number of unsafe records, the histogram of ln risks with Ksi (the expected
// proportion of re-identified records), the re-identification rate for a
// capped risk, and the threshold for a wanted number of unsafe records.
//
// Table indexes count from 1; each operation works on the table in use and
// answers false, changing nothing, for a bad index, a table that is not a
// risk table, or tables not computed (see risk_tables.h). Thresholds and
// class bounds are natural logarithms of risks.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// Stores Threshold as the individual risk threshold of the table (declared
// table and recoded copy); nUnsafe := the records of the visited cells whose
// ln risk is at least Threshold (each cell's own count), also kept in the
// table in use. A NaN threshold is refused.
bool SetBirThreshold(EngineState& st, int32_t TabIndex, double Threshold, int32_t& nUnsafe);

// nClasses (at least 2) classes between the smallest and the largest ln risk
// of the visited cells: ClassLeftValue[0..nClasses] the class bounds,
// Frequency[0..nClasses-1] the sum of fk of the cells in each class, Ksi the
// sum of fk times risk over the number of records. The bounds, width and
// number of classes are kept in the table in use. Without a visited cell the
// bounds, width, class bounds, frequencies and Ksi are 0; with a width of 0
// every cell is in the last class.
bool GetBIRHistogramData(EngineState& st, int32_t TabIndex, int32_t nClasses,
                         double* ClassLeftValue, double& Ksi, int32_t* Frequency);

// ReIdentRate := the sum over the visited cells of fk times the smaller of
// its risk and risk (a plain risk, not NaN), over the number of records (0
// without records).
bool ComputeBIRRateThreshold(const EngineState& st, int32_t TableIndex, double risk,
                             double& ReIdentRate);

// One pass over the explored file gives every non-empty cell that a record
// reaches its risk; the cells, sorted by risk (engine quicksort), are summed
// by their counts, and BIRResult := the risk before the first position whose
// running count exceeds nUnsafe. ErrorCode only on these failures: 1007 bad
// index, 3004 not a risk table, 1012 nothing explored, 1009 tables not
// computed, 1000 the file cannot be opened or read. A line of the wrong
// length, or no position past the first, gives false with ErrorCode as it
// was. Raises UpdateProgress after every 1000 records.
bool CalculateBIRFreq(EngineState& st, int32_t TableIndex, int32_t nUnsafe, double& BIRResult,
                      int32_t& ErrorCode);

}  // namespace zev
