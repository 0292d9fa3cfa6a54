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
#include <set>
#include <sstream>
#include <string>
#include <utility>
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

// The engine as Make file sees it: records every call of the output road in
// calls, in order, as a line of text ("SetSuppressPrior 2 50"), refuses the
// operations named in refuse, and answers GetVarProperties from props (and,
// as the engine fake does, GetVarCode from pramCodes and NumberofRecords
// from numberOfRecords). MakeFileSafe runs onWrite (a test writes the file
// there, or raises progress) and answers writeOk.
class RecordingEngine : public FakeEngine {
 public:
  struct Props {
    int32_t start = 0, width = 0, suppressions = 0;
    double entropy = 0;
    int32_t bandwidth = -1;
    std::string missing1, missing2;
    int32_t codes = 0, missings = 0;
  };
  std::set<std::string> refuse;
  std::map<int32_t, Props> props;  // per variable; others: false
  bool writeOk = true;
  std::function<void(const std::string&)> onWrite;

  static std::string Real(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }
  static const char* Truth(bool value) { return value ? "T" : "F"; }
  bool Answer(const std::string& op, const std::string& args) {
    calls.push_back(op + " " + args);
    return refuse.count(op) == 0;
  }

  bool SetNumberOfChangeFiles(int32_t n) noexcept override {
    return Answer("SetNumberOfChangeFiles", std::to_string(n));
  }
  bool SetChangeFile(int32_t f, const std::string& name, int32_t n, const int32_t* vars,
                     const std::string& sep) noexcept override {
    std::string list;
    for (int32_t i = 0; i < n; ++i) list += (i > 0 ? "," : "") + std::to_string(vars[i]);
    return Answer("SetChangeFile", std::to_string(f) + " " + name + " " + list + " " + sep);
  }
  void MakeFileSafeClearOptions() noexcept override { calls.push_back("MakeFileSafeClearOptions"); }
  bool SetSuppressPrior(int32_t v, int32_t w) noexcept override {
    return Answer("SetSuppressPrior", std::to_string(v) + " " + std::to_string(w));
  }
  bool SetCodingBottom(int32_t v, double level, const std::string& text, bool undo) noexcept override {
    return Answer("SetCodingBottom", std::to_string(v) + " " + Real(level) + " " + text + " " + Truth(undo));
  }
  bool SetCodingTop(int32_t v, double level, const std::string& text, bool undo) noexcept override {
    return Answer("SetCodingTop", std::to_string(v) + " " + Real(level) + " " + text + " " + Truth(undo));
  }
  bool SetRound(int32_t v, double base, int32_t dec, bool undo) noexcept override {
    return Answer("SetRound", std::to_string(v) + " " + Real(base) + " " + std::to_string(dec) + " " + Truth(undo));
  }
  bool SetWeightNoise(int32_t v, double noise, bool undo) noexcept override {
    return Answer("SetWeightNoise", std::to_string(v) + " " + Real(noise) + " " + Truth(undo));
  }
  void SetOutFileInfo(bool fixed, const std::string& sep, const std::string& first, bool quotes) noexcept override {
    calls.push_back(std::string("SetOutFileInfo ") + Truth(fixed) + " [" + sep + "] [" + first + "] " + Truth(quotes));
  }
  bool MakeFileSafe(const std::string& name, bool prior, bool entropy, int32_t hh, bool random,
                    bool bhr) noexcept override {
    calls.push_back("MakeFileSafe " + name + " " + Truth(prior) + " " + Truth(entropy) + " " + std::to_string(hh) +
                    " " + Truth(random) + " " + Truth(bhr));
    if (onWrite) onWrite(name);
    return writeOk;
  }
  bool GetVarProperties(int32_t v, int32_t& start, int32_t& width, int32_t& suppressions, double& entropy,
                        int32_t& bandwidth, std::string& m1, std::string& m2, int32_t& codes,
                        int32_t& missings) noexcept override {
    const auto it = props.find(v);
    if (it == props.end()) return false;
    const Props& p = it->second;
    start = p.start;
    width = p.width;
    suppressions = p.suppressions;
    entropy = p.entropy;
    bandwidth = p.bandwidth;
    m1 = p.missing1;
    m2 = p.missing2;
    codes = p.codes;
    missings = p.missings;
    return true;
  }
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
