// Fakes of the three components for the window tests. The engine fake
// answers the unsafe-combination queries from tables a test fills in,
// counts CleanAll, and keeps its progress sink so a test can raise events;
// every other operation fails unless a test scripts it. The calls a test
// scripts are recorded in `calls` (one line each, arguments in order), so a
// test can compare whole call sequences.
#pragma once

#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/INewZeVirCtrl.h"
#include "interfaces/IQualMicroAgg.h"
#include "interfaces/ITavelornCtrl.h"

namespace zev::gui::test {

struct FakeCode {
  std::string code;
  int32_t freq = 0;
  int32_t isMissing = 0;
  std::vector<int32_t> counts;  // per dimension, from 1
};

class FakeEngine : public INewZeVirCtrl {
 public:
  int32_t maxnUC = 0;
  std::map<int32_t, std::vector<int32_t>> unsafe;  // per variable: counts per dimension
  std::map<int32_t, std::vector<FakeCode>> codes;  // per variable
  bool prepareFails = false;
  bool householdRiskOk = true;
  int32_t householdRiskError = 0;
  int cleanAllCalls = 0;
  int householdRiskCalls = 0;
  _INewZeVirCtrlEvents* sink = nullptr;
  // Recorded calls of the scripted operations below.
  std::vector<std::string> calls;
  // WriteVariablesInFile: its answer; when true the extract is written empty.
  bool writeVariablesOk = false;
  int32_t writeVariablesError = 0;
  int32_t numberOfRecords = 0;
  // GetMinMaxValue per variable; a variable without an entry fails.
  std::map<int32_t, std::pair<double, double>> minMax;
  // PRAM: GetVarCode answers from pramCodes (per variable: code, percentage);
  // the setters answer from these flags; setPramValueFailsAt fails that code.
  std::map<int32_t, std::vector<std::pair<std::string, int32_t>>> pramCodes;
  bool setPramVarOk = true;
  // Recoding: the answers of DoRecode (with its error outs and warning),
  // DoTruncate and UndoRecode.
  bool doRecodeOk = false;
  int32_t doRecodeError = 2000, doRecodeLine = 1, doRecodePos = 1;
  std::string doRecodeWarning = "Recode OK";
  bool doTruncateOk = false;
  bool undoRecodeOk = false;
  bool closePramVarOk = true;
  int32_t setPramValueFailsAt = 0;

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
  bool UnsafeVariable(int32_t VarIndex, int32_t& Count, int32_t* UCArray) noexcept override {
    const auto it = unsafe.find(VarIndex);
    if (it == unsafe.end()) return false;
    Count = static_cast<int32_t>(it->second.size());
    for (size_t i = 0; i < it->second.size(); ++i) UCArray[i] = it->second[i];
    return true;
  }
  bool UnsafeVariablePrepare(int32_t VarIndex, int32_t& nCode) noexcept override {
    if (prepareFails || codes.find(VarIndex) == codes.end()) return false;
    nCode = static_cast<int32_t>(codes[VarIndex].size());
    return true;
  }
  bool UnsafeVariableCodes(int32_t VarIndex, int32_t CodeIndex, int32_t& IsMissing, int32_t& Freq,
                           std::string& Code, int32_t& Count, int32_t* UCArray) noexcept override {
    const auto it = codes.find(VarIndex);
    if (it == codes.end() || CodeIndex < 1 || CodeIndex > static_cast<int32_t>(it->second.size())) return false;
    const FakeCode& c = it->second[CodeIndex - 1];
    IsMissing = c.isMissing;
    Freq = c.freq;
    Code = c.code;
    Count = static_cast<int32_t>(c.counts.size());
    for (size_t i = 0; i < c.counts.size(); ++i) UCArray[i] = c.counts[i];
    return true;
  }
  bool UnsafeVariableClose(int32_t) noexcept override { return true; }
  bool DoRecode(int32_t VarIndex, const std::string& RecodeString, const std::string& eMissing1,
                const std::string& eMissing2, int32_t& ErrorType, int32_t& ErrorLine, int32_t& ErrorPos,
                std::string& WarningString) noexcept override {
    calls.push_back("DoRecode " + std::to_string(VarIndex) + " [" + RecodeString + "] [" + eMissing1 + "] [" +
                    eMissing2 + "]");
    if (doRecodeOk) {
      WarningString = doRecodeWarning;
      return true;
    }
    ErrorType = doRecodeError;
    ErrorLine = doRecodeLine;
    ErrorPos = doRecodePos;
    return false;
  }
  bool UndoRecode(int32_t VarIndex) noexcept override {
    calls.push_back("UndoRecode " + std::to_string(VarIndex));
    return undoRecodeOk;
  }
  bool DoTruncate(int32_t VarIndex, int32_t nPos) noexcept override {
    calls.push_back("DoTruncate " + std::to_string(VarIndex) + " " + std::to_string(nPos));
    return doTruncateOk;
  }
  void ApplyRecode() noexcept override { calls.push_back("ApplyRecode"); }
  bool WriteVariablesInFile(const std::string&, const std::string& out, int32_t nvar, const int32_t*,
                            const std::string&, int32_t& ErrorCode) noexcept override {
    calls.push_back("WriteVariablesInFile " + std::to_string(nvar));
    if (!writeVariablesOk) {
      ErrorCode = writeVariablesError;
      return false;
    }
    if (std::FILE* f = std::fopen(out.c_str(), "wb")) std::fclose(f);
    return true;
  }
  void SetInFileInfo(bool, const std::string&, bool) noexcept override {}
  int32_t NumberofRecords() noexcept override { return numberOfRecords; }
  void SetOutFileInfo(bool, const std::string&, const std::string&, bool) noexcept override {}
  void CleanAll() noexcept override { ++cleanAllCalls; }
  bool SetNumberOfChangeFiles(int32_t) noexcept override { return false; }
  bool SetBirThreshold(int32_t, double, int32_t&) noexcept override { return false; }
  bool SetCodingTop(int32_t, double, const std::string&, bool) noexcept override { return false; }
  bool SetCodingBottom(int32_t, double, const std::string&, bool) noexcept override { return false; }
  bool GetMinMaxValue(int32_t VarIndex, double& Min, double& Max) noexcept override {
    calls.push_back("GetMinMaxValue " + std::to_string(VarIndex));
    const auto it = minMax.find(VarIndex);
    if (it == minMax.end()) return false;
    Min = it->second.first;
    Max = it->second.second;
    return true;
  }
  bool ClosePramVar(int32_t VarIndex) noexcept override {
    calls.push_back("ClosePramVar " + std::to_string(VarIndex));
    return closePramVarOk;
  }
  bool SetPramVar(int32_t VarIndex, int32_t BandWidth, bool Undo) noexcept override {
    calls.push_back("SetPramVar " + std::to_string(VarIndex) + " " + std::to_string(BandWidth) + " " +
                    (Undo ? "true" : "false"));
    return setPramVarOk;
  }
  bool SetPramValue(int32_t CodeIndex, int32_t Value) noexcept override {
    calls.push_back("SetPramValue " + std::to_string(CodeIndex) + " " + std::to_string(Value));
    return CodeIndex != setPramValueFailsAt;
  }
  bool GetTableUC(int32_t, int32_t, bool&, int32_t&, int32_t*) noexcept override { return false; }
  bool GetVarCode(int32_t VarIndex, int32_t CodeIndex, std::string& Code, int32_t& PramPerc) noexcept override {
    const auto it = pramCodes.find(VarIndex);
    if (it == pramCodes.end() || CodeIndex < 1 || CodeIndex > static_cast<int32_t>(it->second.size())) {
      return false;
    }
    Code = it->second[static_cast<size_t>(CodeIndex - 1)].first;
    PramPerc = it->second[static_cast<size_t>(CodeIndex - 1)].second;
    return true;
  }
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
  int32_t Advise(_INewZeVirCtrlEvents* s) noexcept override {
    sink = s;
    return s == nullptr ? 0 : 1;
  }
  void Unadvise(int32_t) noexcept override { sink = nullptr; }
};

// The numerical library fake fails both methods unless a test scripts them:
// result is the answer, outputLines the number of lines "1.000000" written to
// the output file before answering (none when negative), progressEvents the
// UpdateProgress events raised first (Perc = i * 100 / progressEvents), and
// duringCall runs inside the call (to post events while it works).
class FakeTavelorn : public ITavelornCtrl {
 public:
  _ITavelornCtrlEvents* sink = nullptr;
  std::vector<std::string> calls;
  bool result = false;
  int32_t outputLines = -1;
  int32_t progressEvents = 0;
  int32_t rankSwapErrorCode = -1;  // written to ErrorCode when 0 or more
  std::function<void()> duringCall;

  bool DoMicroAggregation(const std::string&, const std::string& out, int32_t nVar, const std::string& sep,
                          int32_t k, int32_t groups, int32_t type, int32_t*) noexcept override {
    calls.push_back("DoMicroAggregation " + std::to_string(nVar) + " " + sep + " " + std::to_string(k) + " " +
                    std::to_string(groups) + " " + std::to_string(type));
    return Run(out);
  }
  bool DoRankSwap(const std::string&, const std::string& out, const std::string& sep, int32_t nVar, int32_t perc,
                  int32_t& ErrorCode) noexcept override {
    calls.push_back("DoRankSwap " + sep + " " + std::to_string(nVar) + " " + std::to_string(perc));
    if (rankSwapErrorCode >= 0) ErrorCode = rankSwapErrorCode;
    return Run(out);
  }
  bool Run(const std::string& out) {
    for (int32_t i = 1; i <= progressEvents; ++i) {
      if (sink != nullptr) sink->UpdateProgress(static_cast<int16_t>(int64_t{i} * 100 / progressEvents));
      if (i == progressEvents / 2 && duringCall) duringCall();
    }
    if (progressEvents == 0 && duringCall) duringCall();
    if (outputLines >= 0) {
      if (std::FILE* f = std::fopen(out.c_str(), "wb")) {
        for (int32_t i = 0; i < outputLines; ++i) std::fputs(i + 1 < outputLines ? "1.000000\n" : "1.000000", f);
        std::fclose(f);
      }
    }
    return result;
  }
  int32_t Advise(_ITavelornCtrlEvents* s) noexcept override {
    sink = s;
    return s == nullptr ? 0 : 1;
  }
  void Unadvise(int32_t) noexcept override { sink = nullptr; }
};

class FakeQualMicroAgg : public IQualMicroAgg {
 public:
  bool DoMicroAgg(const std::string&, const std::string&, const std::string&, const std::string&, int32_t,
                  int32_t, int32_t, int32_t, int32_t, int32_t, double) noexcept override {
    return false;
  }
  bool Test(const std::string&) noexcept override { return true; }
};

}  // namespace zev::gui::test
