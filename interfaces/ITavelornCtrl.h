// The numerical microaggregation and rank swapping component: reads a
// comma-separated extract, changes its columns in memory and writes a file of
// the same shape, raising progress events while it works. It keeps no state
// between calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interfaces/Export.h"

class _ITavelornCtrlEvents {
 public:
  virtual ~_ITavelornCtrlEvents() = default;
  // Progress of the running operation, 0 to 100.
  virtual void UpdateProgress(int16_t Perc) = 0;
};

class ITavelornCtrl {
 public:
  virtual ~ITavelornCtrl() = default;
  // 1; nColumnsPerGr has nGroupsPerVar entries.
  virtual bool DoMicroAggregation(const std::string& InFileName, const std::string& OutFileName,
                                  int32_t nVar, const std::string& Seperator,
                                  int32_t nMinRecPerGr, int32_t nGroupsPerVar,
                                  int32_t TypeSolution, int32_t* nColumnsPerGr) noexcept = 0;
  // 2
  virtual bool DoRankSwap(const std::string& InFileName, const std::string& OutFileName,
                          const std::string& Seperator, int32_t NumVar, int32_t Perc,
                          int32_t& ErrorCode) noexcept = 0;

  // Event sinks: Advise returns a cookie > 0 (0 when the sink is null).
  virtual int32_t Advise(_ITavelornCtrlEvents* sink) noexcept = 0;
  virtual void Unadvise(int32_t cookie) noexcept = 0;
};

// Creates one instance (exported by libTavelorn).
ZEV_EXPORT std::unique_ptr<ITavelornCtrl> CreateTavelornCtrl();
