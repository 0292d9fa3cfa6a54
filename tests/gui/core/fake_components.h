// Fakes of the three components for the window tests. The engine fake
// answers the unsafe-combination queries from tables a test fills in,
// counts CleanAll, and keeps its progress sink so a test can raise events;
// every other operation fails.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/INewZeVirCtrl.h"
#include "interfaces/IQualMicroAgg.h"
#include "interfaces/ITavelornCtrl.h"

namespace zev::gui::test {

// Replaces the components behind the windows with objects whose answers come from public members.
// A test fills the tables and flags, passes the fake to the window code, and afterwards reads the
// call counters or raises events through the stored sink. This row describes one code of a
// variable; its place in the vector gives the code index, counted from 1. Nothing is computed or
// checked for consistency between the tables, so a test must fill in values that fit together.
struct FakeCode {
  std::string code;
  int32_t freq = 0;
  int32_t isMissing = 0;
  std::vector<int32_t> counts;  // per dimension, from 1
};

// The two maps are independent: UnsafeVariable answers from one, UnsafeVariablePrepare and
// UnsafeVariableCodes from the other. A variable that a test wants to show in total and per code
// needs an entry in both.
class FakeEngine : public INewZeVirCtrl {
 public:
  // GetMaxnUC returns this as it stands. It is not derived from the tables, so a test sets it to
  // match the longest row of counts.
  int32_t maxnUC = 0;
  std::map<int32_t, std::vector<int32_t>> unsafe;  // per variable: counts per dimension
  std::map<int32_t, std::vector<FakeCode>> codes;  // per variable
  // Makes UnsafeVariablePrepare fail even for a variable that has codes, while UnsafeVariableCodes
  // goes on answering.
  bool prepareFails = false;
  bool householdRiskOk = true;
  // Reaches the caller only when householdRiskOk is false.
  int32_t householdRiskError = 0;
  int cleanAllCalls = 0;
  int householdRiskCalls = 0;
  // Not owned. It is null until Advise is called and again after Unadvise, so a test raises events
  // only between the two.
  _INewZeVirCtrlEvents* sink = nullptr;

  bool SetNumberVar(int32_t) noexcept override { return false; }
  bool SetVariable(int32_t, int32_t, int32_t, int32_t, const std::string&, const std::string&, bool, bool,
                   bool, bool, bool, int32_t) noexcept override {
    return false;
  }
  bool ExploreFile(const std::string&, int32_t&, int32_t&, int32_t&) noexcept override { return false; }
  bool SetNumberTab(int32_t) noexcept override { return false; }
  bool SetTable(int32_t, int32_t, int32_t, const int32_t*, bool, int32_t) noexcept override { return false; }
  bool BaseIndividualRisk(int32_t, double, double&) noexcept override { return false; }
  bool ComputeTables(int32_t&, int32_t&) noexcept override { return false; }
  int32_t GetMaxnUC() noexcept override { return maxnUC; }
  // Count and UCArray are left untouched for a variable without an entry. Otherwise the caller's
  // array must have room for the whole row, because as many values are written as the test put in.
  bool UnsafeVariable(int32_t VarIndex, int32_t& Count, int32_t* UCArray) noexcept override {
    const auto it = unsafe.find(VarIndex);
    if (it == unsafe.end()) return false;
    Count = static_cast<int32_t>(it->second.size());
    for (size_t i = 0; i < it->second.size(); ++i) UCArray[i] = it->second[i];
    return true;
  }
  bool UnsafeVariablePrepare(int32_t VarIndex, int32_t& nCode) noexcept override {
    // The lookup comes before the indexing below, since operator[] would add an empty entry for an
    // unknown variable.
    if (prepareFails || codes.find(VarIndex) == codes.end()) return false;
    nCode = static_cast<int32_t>(codes[VarIndex].size());
    return true;
  }
  bool UnsafeVariableCodes(int32_t VarIndex, int32_t CodeIndex, int32_t& IsMissing, int32_t& Freq,
                           std::string& Code, int32_t& Count, int32_t* UCArray) noexcept override {
    const auto it = codes.find(VarIndex);
    // The code index runs from 1 to the number of rows. With three rows, 1 reads element 0, 3
    // reads element 2, and both 0 and 4 are refused before any output is written.
    if (it == codes.end() || CodeIndex < 1 || CodeIndex > static_cast<int32_t>(it->second.size())) return false;
    const FakeCode& c = it->second[CodeIndex - 1];
    IsMissing = c.isMissing;
    Freq = c.freq;
    Code = c.code;
    Count = static_cast<int32_t>(c.counts.size());
    // Dimension 1 lands in UCArray[0], so the array has no unused first element.
    for (size_t i = 0; i < c.counts.size(); ++i) UCArray[i] = c.counts[i];
    return true;
  }
  // Succeeds without a preceding prepare, as there is nothing to release.
  bool UnsafeVariableClose(int32_t) noexcept override { return true; }
  // The output arguments keep the caller's values, here and in the other operations that just
  // return false.
  bool DoRecode(int32_t, const std::string&, const std::string&, const std::string&, int32_t&, int32_t&,
                int32_t&, std::string&) noexcept override {
    return false;
  }
  bool UndoRecode(int32_t) noexcept override { return false; }
  bool DoTruncate(int32_t, int32_t) noexcept override { return false; }
  void ApplyRecode() noexcept override {}
  bool WriteVariablesInFile(const std::string&, const std::string&, int32_t, const int32_t*, const std::string&,
                            int32_t&) noexcept override {
    return false;
  }
  void SetInFileInfo(bool, const std::string&, bool) noexcept override {}
  int32_t NumberofRecords() noexcept override { return 0; }
  void SetOutFileInfo(bool, const std::string&, const std::string&, bool) noexcept override {}
  // Only counts. The tables stay filled, so queries after a clean-up give the same answers as
  // before.
  void CleanAll() noexcept override { ++cleanAllCalls; }
  bool SetNumberOfChangeFiles(int32_t) noexcept override { return false; }
  bool SetBirThreshold(int32_t, double, int32_t&) noexcept override { return false; }
  bool SetCodingTop(int32_t, double, const std::string&, bool) noexcept override { return false; }
  bool SetCodingBottom(int32_t, double, const std::string&, bool) noexcept override { return false; }
  bool GetMinMaxValue(int32_t, double&, double&) noexcept override { return false; }
  bool ClosePramVar(int32_t) noexcept override { return false; }
  bool SetPramVar(int32_t, int32_t, bool) noexcept override { return false; }
  bool SetPramValue(int32_t, int32_t) noexcept override { return false; }
  bool GetTableUC(int32_t, int32_t, bool&, int32_t&, int32_t*) noexcept override { return false; }
  bool GetVarCode(int32_t, int32_t, std::string&, int32_t&) noexcept override { return false; }
  bool GetVarProperties(int32_t, int32_t&, int32_t&, int32_t&, double&, int32_t&, std::string&, std::string&,
                        int32_t&, int32_t&) noexcept override {
    return false;
  }
  bool SetChangeFile(int32_t, const std::string&, int32_t, const int32_t*, const std::string&) noexcept override {
    return false;
  }
  bool SetRound(int32_t, double, int32_t, bool) noexcept override { return false; }
  bool SetSuppressPrior(int32_t, int32_t) noexcept override { return false; }
  bool SetWeightNoise(int32_t, double, bool) noexcept override { return false; }
  void MakeFileSafeClearOptions() noexcept override {}
  bool GetBIRHistogramData(int32_t, int32_t, double*, double&, int32_t*) noexcept override { return false; }
  bool MakeFileSafe(const std::string&, bool, bool, int32_t, bool, bool) noexcept override { return false; }
  bool CalculateBaseHouseholdRisk(int32_t& ErrorCode) noexcept override {
    // Counted before the outcome is decided, so failed calls are included.
    ++householdRiskCalls;
    if (!householdRiskOk) ErrorCode = householdRiskError;
    return householdRiskOk;
  }
  bool GetBHRHistogramData(int32_t, int32_t, double*, int32_t*, int32_t*) noexcept override { return false; }
  bool SetBHRThreshold(int32_t, double, int32_t&, int32_t&) noexcept override { return false; }
  bool CalculateBIRFreq(int32_t, int32_t, double&, int32_t&) noexcept override { return false; }
  bool CalculateBHRFreq(int32_t, bool, int32_t, int32_t, double&, int32_t&) noexcept override { return false; }
  int32_t NumberOfHouseholds() noexcept override { return 0; }
  bool ComputeBIRRateThreshold(int32_t, double, double&) noexcept override { return false; }
  // The cookie is 1 for a real sink and 0 for null. Only one sink is held, and a second call
  // replaces the first.
  int32_t Advise(_INewZeVirCtrlEvents* s) noexcept override {
    sink = s;
    return s == nullptr ? 0 : 1;
  }
  // The cookie is ignored, so any value disconnects the current sink.
  void Unadvise(int32_t) noexcept override { sink = nullptr; }
};

// Both operations report failure without touching files or output arguments. Only the event
// connection works, and it follows the same rules as in the engine fake.
class FakeTavelorn : public ITavelornCtrl {
 public:
  _ITavelornCtrlEvents* sink = nullptr;
  bool DoMicroAggregation(const std::string&, const std::string&, int32_t, const std::string&, int32_t, int32_t,
                          int32_t, int32_t*) noexcept override {
    return false;
  }
  bool DoRankSwap(const std::string&, const std::string&, const std::string&, int32_t, int32_t,
                  int32_t&) noexcept override {
    return false;
  }
  int32_t Advise(_ITavelornCtrlEvents* s) noexcept override {
    sink = s;
    return s == nullptr ? 0 : 1;
  }
  void Unadvise(int32_t) noexcept override { sink = nullptr; }
};

// Has no event sink, unlike the other two fakes. The aggregation fails, while Test accepts every
// string.
class FakeQualMicroAgg : public IQualMicroAgg {
 public:
  bool DoMicroAgg(const std::string&, const std::string&, const std::string&, const std::string&, int32_t,
                  int32_t, int32_t, int32_t, int32_t, int32_t, double) noexcept override {
    return false;
  }
  bool Test(const std::string&) noexcept override { return true; }
};

}  // namespace zev::gui::test
