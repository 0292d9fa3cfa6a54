/*
 * Passes the component's calls on to functions that work on the one EngineState, st_, or reads and
 * sets its fields directly. Apart from sink registration, the operations here run their bodies as
 * lambdas inside Guarded or GuardedVoid, which refuse a nested call and stop exceptions. Progress
 * travels the other way, from st_.FireUpdateProgress to the sinks.
 */
#include "engine/newzevir_ctrl.h"

#include <new>

#include "engine/datafile/explore_file.h"
#include "engine/variables/declare_variables.h"

namespace zev {

NewZeVirCtrl::NewZeVirCtrl() {
  // The callback keeps this, so the object must stay at its address for as long as st_ can raise
  // progress.
  st_.FireUpdateProgress = [this](int16_t perc) {
    sinks_.Fire([perc](_INewZeVirCtrlEvents& sink) { sink.UpdateProgress(perc); });
  };
}

NewZeVirCtrl::~NewZeVirCtrl() = default;

// ---- Variables and the microdata file ----

bool NewZeVirCtrl::SetNumberVar(int32_t nvar) noexcept {
  // The zev:: is needed: without it the name would find this member, which hides the free
  // function.
  return Guarded(false, [&] { return zev::SetNumberVar(st_, nvar); });
}

bool NewZeVirCtrl::SetVariable(int32_t Index, int32_t bPos, int32_t nPos, int32_t nDec,
                               const std::string& Missing1, const std::string& Missing2,
                               bool IsHHIdent, bool IsHHVar, bool IsCategorical, bool IsNumeric,
                               bool IsWeight, int32_t RelatedVar) noexcept {
  return Guarded(false, [&] {
    return zev::SetVariable(st_, Index, bPos, nPos, nDec, Missing1, Missing2, IsHHIdent, IsHHVar,
                            IsCategorical, IsNumeric, IsWeight, RelatedVar);
  });
}

bool NewZeVirCtrl::ExploreFile(const std::string& FileName, int32_t& ErrorCode,
                               int32_t& LineNumber, int32_t& VarIndex) noexcept {
  return Guarded(false, [&] {
    int32_t code = 0, line = 0, var = 0;
    bool ok = false;
    // Caught here and not left to Guarded, which would return false without a code. line and var
    // keep what ExploreFile had stored in them by then.
    try {
      ok = zev::ExploreFile(st_, FileName, code, line, var);
    } catch (const std::bad_alloc&) {
      code = 1008;  // the code lists outgrew memory
      ok = false;
    }
    ErrorCode = code;
    LineNumber = line;
    VarIndex = var;
    return ok;
  });
}

void NewZeVirCtrl::SetInFileInfo(bool IsFixedFormat, const std::string& seperator,
                                 bool IgnoreFirstLine) noexcept {
  GuardedVoid([&] {
    st_.InIsFixedFormat = IsFixedFormat;
    st_.InSeparator = seperator;
    // With a fixed format the flag is stored as false even when the caller passes true.
    st_.InIgnoreFirstLine = IgnoreFirstLine && !IsFixedFormat;
  });
}

int32_t NewZeVirCtrl::NumberofRecords() noexcept {
  return Guarded(int32_t{-1}, [&] { return st_.nRecords; });
}

int32_t NewZeVirCtrl::NumberOfHouseholds() noexcept {
  return Guarded(int32_t{-1}, [&] { return st_.nHouseholds; });
}

void NewZeVirCtrl::SetOutFileInfo(bool IsFixedFormat, const std::string& seperator,
                                  const std::string& FirstLine, bool StringsInQuotes) noexcept {
  GuardedVoid([&] {
    st_.OutIsFixedFormat = IsFixedFormat;
    st_.OutSeparator = seperator;
    st_.OutFirstLine = FirstLine;
    st_.OutStringsInQuotes = StringsInQuotes;
  });
}

void NewZeVirCtrl::CleanAll() noexcept {
  GuardedVoid([&] { st_.CleanAll(); });
}

int32_t NewZeVirCtrl::Advise(_INewZeVirCtrlEvents* sink) noexcept {
  // busy_ is not consulted, so a handler can register a sink while an operation runs. The catch
  // keeps an exception from leaving a noexcept function, which would end the program.
  try {
    return sinks_.Advise(sink);
  } catch (...) {
    return 0;
  }
}

void NewZeVirCtrl::Unadvise(int32_t cookie) noexcept { sinks_.Unadvise(cookie); }

}  // namespace zev
