#include "engine/newzevir_ctrl.h"

#include <new>

#include "engine/datafile/explore_file.h"
#include "engine/variables/declare_variables.h"

namespace zev {

NewZeVirCtrl::NewZeVirCtrl() {
  st_.FireUpdateProgress = [this](int16_t perc) {
    sinks_.Fire([perc](_INewZeVirCtrlEvents& sink) { sink.UpdateProgress(perc); });
  };
}

NewZeVirCtrl::~NewZeVirCtrl() = default;

template <typename R, typename Fn>
R NewZeVirCtrl::Guarded(R fallback, Fn&& fn) noexcept {
  if (busy_) return fallback;
  BusyScope scope(busy_);
  try {
    return fn();
  } catch (...) {
    // Memory that cannot be had, or any other failure: the operation fails.
    return fallback;
  }
}

template <typename Fn>
void NewZeVirCtrl::GuardedVoid(Fn&& fn) noexcept {
  if (busy_) return;
  BusyScope scope(busy_);
  try {
    fn();
  } catch (...) {
  }
}

// ---- Variables and the microdata file ----

bool NewZeVirCtrl::SetNumberVar(int32_t nvar) noexcept {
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
  try {
    return sinks_.Advise(sink);
  } catch (...) {
    return 0;
  }
}

void NewZeVirCtrl::Unadvise(int32_t cookie) noexcept { sinks_.Unadvise(cookie); }

// ---- Operations built with the tables, recoding, risk and protected-file
// work. Until each is built it answers false (or -1 for GetMaxnUC, which is
// the answer while no sub-tables exist) and changes nothing. ----

bool NewZeVirCtrl::SetNumberTab(int32_t) noexcept { return false; }
bool NewZeVirCtrl::SetTable(int32_t, int32_t, int32_t, const int32_t*, bool, int32_t) noexcept {
  return false;
}
bool NewZeVirCtrl::BaseIndividualRisk(int32_t, double, double&) noexcept { return false; }
bool NewZeVirCtrl::ComputeTables(int32_t&, int32_t&) noexcept { return false; }
int32_t NewZeVirCtrl::GetMaxnUC() noexcept { return -1; }
bool NewZeVirCtrl::UnsafeVariable(int32_t, int32_t&, int32_t*) noexcept { return false; }
bool NewZeVirCtrl::UnsafeVariablePrepare(int32_t, int32_t&) noexcept { return false; }
bool NewZeVirCtrl::UnsafeVariableCodes(int32_t, int32_t, int32_t&, int32_t&, std::string&,
                                       int32_t&, int32_t*) noexcept {
  return false;
}
bool NewZeVirCtrl::UnsafeVariableClose(int32_t) noexcept { return false; }
bool NewZeVirCtrl::DoRecode(int32_t, const std::string&, const std::string&, const std::string&,
                            int32_t&, int32_t&, int32_t&, std::string&) noexcept {
  return false;
}
bool NewZeVirCtrl::UndoRecode(int32_t) noexcept { return false; }
bool NewZeVirCtrl::DoTruncate(int32_t, int32_t) noexcept { return false; }
void NewZeVirCtrl::ApplyRecode() noexcept {}
bool NewZeVirCtrl::WriteVariablesInFile(const std::string&, const std::string&, int32_t,
                                        const int32_t*, const std::string&, int32_t&) noexcept {
  return false;
}
bool NewZeVirCtrl::SetNumberOfChangeFiles(int32_t) noexcept { return false; }
bool NewZeVirCtrl::SetBirThreshold(int32_t, double, int32_t&) noexcept { return false; }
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
bool NewZeVirCtrl::GetTableUC(int32_t, int32_t, bool&, int32_t&, int32_t*) noexcept {
  return false;
}
bool NewZeVirCtrl::GetVarCode(int32_t, int32_t, std::string&, int32_t&) noexcept { return false; }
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
bool NewZeVirCtrl::GetBIRHistogramData(int32_t, int32_t, double*, double&, int32_t*) noexcept {
  return false;
}
bool NewZeVirCtrl::MakeFileSafe(const std::string&, bool, bool, int32_t, bool, bool) noexcept {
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
