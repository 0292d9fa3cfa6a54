/*
 * Turns one data file into another per call: the columns are read into a matrix in memory, changed
 * there by MicroAggregate or RankSwap, and written out. Both operations refuse to start while
 * busy_ is set. The output is written before the routine's result is judged, so a false return can
 * leave an output file behind.
 */
#include "tavelorn/tavelorn_ctrl.h"

#include <new>
#include <numeric>
#include <vector>

#include "tavelorn/data_file.h"
#include "tavelorn/microaggregate.h"
#include "tavelorn/rank_swap.h"

namespace zev::tavelorn {

bool TavelornCtrl::DoMicroAggregation(const std::string& InFileName,
                                      const std::string& OutFileName, int32_t nVar,
                                      const std::string& Seperator, int32_t nMinRecPerGr,
                                      int32_t nGroupsPerVar, int32_t TypeSolution,
                                      int32_t* nColumnsPerGr) noexcept {
  if (busy_) return false;
  BusyScope busy(busy_);
  if (Seperator.empty() || nVar < 1) return false;
  try {
    DataMatrix matrix;
    if (ReadDataFile(InFileName, Seperator, nVar, matrix) != ReadResult::kOk) return false;
    // Every column takes part, in file order and counted from 1: nVar = 3 gives 1, 2, 3.
    std::vector<int32_t> order(nVar);
    std::iota(order.begin(), order.end(), 1);
    ProgressFn progress;
    if (!sinks_.Empty()) progress = [this](int16_t perc) { RaiseProgress(perc); };
    const int32_t result = MicroAggregate(matrix, nMinRecPerGr, nGroupsPerVar, nColumnsPerGr,
                                          order.data(), TypeSolution, progress);
    const bool written = WriteDataFile(OutFileName, Seperator, matrix);
    // With 5 rows and nMinRecPerGr = 10 the file is written, yet the call returns false.
    return written && result == kAggDone && matrix.rows >= nMinRecPerGr;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TavelornCtrl::DoRankSwap(const std::string& InFileName, const std::string& OutFileName,
                              const std::string& Seperator, int32_t NumVar, int32_t Perc,
                              int32_t& ErrorCode) noexcept {
  // A refused nested call leaves ErrorCode as it was, and so does success; the other failures set
  // it.
  if (busy_) return false;
  BusyScope busy(busy_);
  if (Seperator.empty()) {
    ErrorCode = kSwapInputUnreadable;
    return false;
  }
  if (NumVar < 1) {
    ErrorCode = -2;  // RankSwap's code for no column
    return false;
  }
  try {
    DataMatrix matrix;
    if (ReadDataFile(InFileName, Seperator, NumVar, matrix) != ReadResult::kOk) {
      ErrorCode = kSwapInputUnreadable;
      return false;
    }
    const int32_t result = RankSwap(matrix, Perc, random_, seeds_);
    // Tested before result, so a failed write replaces whatever code RankSwap returned.
    if (!WriteDataFile(OutFileName, Seperator, matrix)) {
      ErrorCode = kSwapOutputFailed;
      return false;
    }
    if (result != 1) {
      ErrorCode = result;
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    ErrorCode = kSwapNoMemory;
    return false;
  }
}

int32_t TavelornCtrl::Advise(_ITavelornCtrlEvents* sink) noexcept {
  try {
    return sinks_.Advise(sink);
  } catch (const std::bad_alloc&) {
    // Nothing may be thrown from here, so running out of memory is reported as cookie 0.
    return 0;
  }
}

void TavelornCtrl::Unadvise(int32_t cookie) noexcept { sinks_.Unadvise(cookie); }

}  // namespace zev::tavelorn
