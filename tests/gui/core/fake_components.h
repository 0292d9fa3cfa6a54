// Fakes of the three components for the window tests. The engine fake
// answers the unsafe-combination queries from tables a test fills in,
// counts CleanAll, and keeps its progress sink so a test can raise events;
// every other operation fails unless a test scripts it. The scripted calls
// are recorded in `calls` (one line each, arguments in order), so a test can
// compare whole call sequences. The operations that load and count tables
// and the risk operations answer from `results` by operation name (an
// absent name fails).
#pragma once

#include <cstdio>
#include <functional>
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

// One sub-table as GetTableUC gives it.
struct FakeSubTable {
  bool baseTable = false;
  int32_t nUC = 0;
  std::vector<int32_t> vars;  // 1-based
};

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

  // Lines of the loading and risk operations: the operation's name, then
  // its arguments separated by blanks (texts in double quotes, truth values
  // 1 and 0); they go to `calls`.
  // Results of the logged operations by name; an absent name fails.
  std::map<std::string, bool> results;
  // Error codes the failing passes report, by operation name.
  std::map<std::string, int32_t> errorCodes;
  int32_t errorLine = 0;       // ExploreFile's LineNumber, ComputeTables' TableIndex
  int32_t errorVarIndex = 0;   // ExploreFile's VarIndex
  // Progress raised inside ExploreFile and ComputeTables, in order.
  std::vector<int16_t> progress;
  // Called after the progress of a pass (a test works the window there).
  std::function<void(const std::string&)> duringPass;

  // Scripts every loading step and pass to succeed.
  void SucceedLoading() {
    for (const char* name : {"SetNumberVar", "SetVariable", "ExploreFile", "SetNumberTab", "SetTable",
                             "ComputeTables"}) {
      results[name] = true;
    }
  }
  // The calls whose log line starts with prefix.
  std::vector<std::string> CallsOf(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& c : calls) {
      if (c.compare(0, prefix.size(), prefix) == 0) found.push_back(c);
    }
    return found;
  }

  bool SetNumberVar(int32_t nvar) noexcept override { return Log("SetNumberVar", {Num(nvar)}); }
  bool SetVariable(int32_t Index, int32_t bPos, int32_t nPos, int32_t nDec, const std::string& m1,
                   const std::string& m2, bool hhIdent, bool hhVar, bool categorical, bool numeric, bool weight,
                   int32_t related) noexcept override {
    return Log("SetVariable", {Num(Index), Num(bPos), Num(nPos), Num(nDec), Text(m1), Text(m2), Num(hhIdent),
                               Num(hhVar), Num(categorical), Num(numeric), Num(weight), Num(related)});
  }
  bool ExploreFile(const std::string& FileName, int32_t& ErrorCode, int32_t& LineNumber,
                   int32_t& VarIndex) noexcept override {
    RaiseProgress("ExploreFile");
    const bool ok = Log("ExploreFile", {Text(FileName)});
    if (!ok) {
      ErrorCode = Code("ExploreFile");
      LineNumber = errorLine;
      VarIndex = errorVarIndex;
    }
    return ok;
  }
  bool SetNumberTab(int32_t nTab) noexcept override { return Log("SetNumberTab", {Num(nTab)}); }
  bool SetTable(int32_t TabIndex, int32_t Threshold, int32_t nDim, const int32_t* VarList, bool IsBIR,
                int32_t weight) noexcept override {
    std::vector<std::string> args{Num(TabIndex), Num(Threshold), Num(nDim)};
    for (int32_t k = 0; k < nDim && k < 10; ++k) args.push_back(Num(VarList[k]));
    args.push_back(Num(IsBIR));
    args.push_back(Num(weight));
    return Log("SetTable", args);
  }
  bool BaseIndividualRisk(int32_t, double, double&) noexcept override { return false; }
  bool ComputeTables(int32_t& ErrorCode, int32_t& TableIndex) noexcept override {
    RaiseProgress("ComputeTables");
    const bool ok = Log("ComputeTables", {});
    if (!ok) {
      ErrorCode = Code("ComputeTables");
      TableIndex = errorLine;
    }
    return ok;
  }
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
  void SetInFileInfo(bool fixed, const std::string& separator, bool ignoreFirst) noexcept override {
    calls.push_back("SetInFileInfo " + Num(fixed) + " " + Text(separator) + " " + Num(ignoreFirst));
  }
  int32_t NumberofRecords() noexcept override { return numberOfRecords; }
  void SetOutFileInfo(bool, const std::string&, const std::string&, bool) noexcept override {}
  void CleanAll() noexcept override {
    ++cleanAllCalls;
    calls.push_back("CleanAll");
  }
  bool SetNumberOfChangeFiles(int32_t) noexcept override { return false; }
  bool SetBirThreshold(int32_t TabIndex, double Threshold, int32_t& nUnsafe) noexcept override {
    const bool ok = Log("SetBirThreshold", {Num(TabIndex), Real(Threshold)});
    if (ok) nUnsafe = unsafeRecords;
    return ok;
  }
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
  bool GetTableUC(int32_t nDim, int32_t Index, bool& BaseTable, int32_t& nUC, int32_t* VarList) noexcept override {
    ++getTableUCCalls;
    const auto it = subTables.find(nDim);
    if (it == subTables.end() || Index < 1 || Index > static_cast<int32_t>(it->second.size())) return false;
    const FakeSubTable& sub = it->second[static_cast<size_t>(Index - 1)];
    BaseTable = sub.baseTable;
    nUC = sub.nUC;
    for (size_t k = 0; k < sub.vars.size(); ++k) VarList[k] = sub.vars[k];
    return true;
  }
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
  bool GetBIRHistogramData(int32_t TabIndex, int32_t nClasses, double* ClassLeftValue, double& Ksi,
                           int32_t* Frequency) noexcept override {
    const bool ok = Log("GetBIRHistogramData", {Num(TabIndex), Num(nClasses)});
    if (ok) {
      Histogram(nClasses, ClassLeftValue, Frequency);
      Ksi = ksi;
    }
    return ok;
  }
  bool MakeFileSafe(const std::string&, bool, bool, int32_t, bool, bool) noexcept override { return false; }
  bool CalculateBaseHouseholdRisk(int32_t& ErrorCode) noexcept override {
    ++householdRiskCalls;
    calls.push_back("CalculateBaseHouseholdRisk");
    if (!householdRiskOk) ErrorCode = householdRiskError;
    return householdRiskOk;
  }
  bool GetBHRHistogramData(int32_t TableIndex, int32_t nClasses, double* ClassLeftValue, int32_t* HHFrequency,
                           int32_t* RecFrequency) noexcept override {
    const bool ok = Log("GetBHRHistogramData", {Num(TableIndex), Num(nClasses)});
    if (ok) {
      Histogram(nClasses, ClassLeftValue, HHFrequency);
      for (int32_t i = 0; i < nClasses; ++i) RecFrequency[i] = 2 * HHFrequency[i];
    }
    return ok;
  }
  bool SetBHRThreshold(int32_t TableIndex, double Threshold, int32_t& nUnsafeHH,
                       int32_t& nUnsafeRec) noexcept override {
    const bool ok = Log("SetBHRThreshold", {Num(TableIndex), Real(Threshold)});
    if (ok) {
      nUnsafeHH = unsafeHouseholds;
      nUnsafeRec = unsafeRecords;
    }
    return ok;
  }
  bool CalculateBIRFreq(int32_t TableIndex, int32_t nUnsafe, double& BIRResult,
                        int32_t& ErrorCode) noexcept override {
    const bool ok = Log("CalculateBIRFreq", {Num(TableIndex), Num(nUnsafe)});
    if (ok) {
      BIRResult = birFreqResult;
    } else {
      ErrorCode = Code("CalculateBIRFreq");
    }
    return ok;
  }
  bool CalculateBHRFreq(int32_t, bool, int32_t, int32_t, double&, int32_t&) noexcept override { return false; }
  int32_t NumberOfHouseholds() noexcept override { return 0; }
  bool ComputeBIRRateThreshold(int32_t TableIndex, double risk, double& ReIdentRate) noexcept override {
    const bool ok = Log("ComputeBIRRateThreshold", {Num(TableIndex), Real(risk)});
    if (ok) ReIdentRate = rateAt ? rateAt(risk) : 0;
    return ok;
  }
  int32_t Advise(_INewZeVirCtrlEvents* s) noexcept override {
    sink = s;
    return s == nullptr ? 0 : 1;
  }
  void Unadvise(int32_t) noexcept override { sink = nullptr; }

  // Sub-tables of GetTableUC by dimension, and its number of calls.
  std::map<int32_t, std::vector<FakeSubTable>> subTables;
  int getTableUCCalls = 0;
  // The risk operations' answers: the histogram's class bounds (natural
  // logs, evenly from logMin to logMax) and frequencies (class i gets
  // classFreq[i % size], 1 when empty), Ksi, the unsafe counts, the result
  // of CalculateBIRFreq and the rate at a risk cap.
  double logMin = -6;
  double logMax = -1;
  double ksi = 0.05;
  std::vector<int32_t> classFreq;
  int32_t unsafeRecords = 0;
  int32_t unsafeHouseholds = 0;
  double birFreqResult = 0;
  std::function<double(double)> rateAt;

 private:
  bool Log(const std::string& name, const std::vector<std::string>& args) {
    std::string line = name;
    for (const std::string& a : args) line += " " + a;
    calls.push_back(line);
    const auto it = results.find(name);
    return it != results.end() && it->second;
  }
  int32_t Code(const std::string& name) const {
    const auto it = errorCodes.find(name);
    return it == errorCodes.end() ? 0 : it->second;
  }
  void RaiseProgress(const std::string& pass) {
    for (int16_t p : progress) {
      if (sink != nullptr) sink->UpdateProgress(p);
    }
    if (duringPass) duringPass(pass);
  }
  void Histogram(int32_t nClasses, double* left, int32_t* freq) const {
    for (int32_t i = 0; i <= nClasses; ++i) left[i] = logMin + (logMax - logMin) * i / nClasses;
    for (int32_t i = 0; i < nClasses; ++i) {
      freq[i] = classFreq.empty() ? 1 : classFreq[static_cast<size_t>(i) % classFreq.size()];
    }
  }
  static std::string Num(int64_t v) { return std::to_string(v); }
  static std::string Text(const std::string& t) { return "\"" + t + "\""; }
  static std::string Real(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
  }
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
