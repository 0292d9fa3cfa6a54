// The component behind ITavelornCtrl: reads a data file, microaggregates or
// rank-swaps its columns, writes a file of the same shape and raises the
// routines' progress on its sinks. It keeps nothing between calls but its
// sinks and its random generator.
//
// A call that changes nothing (data refused, fewer records than one group)
// still writes the values as read, but returns false, so that the workbench
// never registers unprotected values as protected.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/event_sinks.h"
#include "engine/runtime/random15.h"
#include "interfaces/ITavelornCtrl.h"

namespace zev::tavelorn {

// ErrorCode values of DoRankSwap besides the RankSwap codes 0, -1 and -2.
inline constexpr int32_t kSwapInputUnreadable = -3;   // cannot be opened or read
inline constexpr int32_t kSwapOutputFailed = -4;      // output cannot be created or written
inline constexpr int32_t kSwapNoMemory = -5;          // memory could not be had

class TavelornCtrl : public ITavelornCtrl {
 public:
  bool DoMicroAggregation(const std::string& InFileName, const std::string& OutFileName,
                          int32_t nVar, const std::string& Seperator, int32_t nMinRecPerGr,
                          int32_t nGroupsPerVar, int32_t TypeSolution,
                          int32_t* nColumnsPerGr) noexcept override;
  bool DoRankSwap(const std::string& InFileName, const std::string& OutFileName,
                  const std::string& Seperator, int32_t NumVar, int32_t Perc,
                  int32_t& ErrorCode) noexcept override;
  int32_t Advise(_ITavelornCtrlEvents* sink) noexcept override;
  void Unadvise(int32_t cookie) noexcept override;

  // Fixes the seed of every rank-swap column (tests); without it the seed is
  // the clock in seconds.
  void SetTestSeed(uint32_t seed) { seeds_.Fix(seed); }

 private:
  void RaiseProgress(int16_t perc) {
    sinks_.Fire([perc](_ITavelornCtrlEvents& sink) { sink.UpdateProgress(perc); });
  }

  EventSinks<_ITavelornCtrlEvents> sinks_;
  Random15 random_;
  SeedSource seeds_;
  bool busy_ = false;  // an operation is running (a sink called us again)
};

}  // namespace zev::tavelorn
