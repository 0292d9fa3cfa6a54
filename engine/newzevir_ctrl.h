// The engine component: one instance holds everything the engine knows
// between calls (EngineState) and answers the operations of INewZeVirCtrl.
//
// Every operation is guarded: nothing is thrown out of it, memory that
// cannot be had ends it with its failure result, and an operation entered
// while another one runs (from an UpdateProgress handler) changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"
#include "engine/runtime/event_sinks.h"
#include "engine/runtime/random15.h"
#include "interfaces/INewZeVirCtrl.h"

namespace zev {

// The operations share st_, so the order of calls matters: variables are declared and the file
// explored before tables are declared and counted, and ApplyRecode does nothing until the tables
// are counted.
class NewZeVirCtrl final : public INewZeVirCtrl {
 public:
  NewZeVirCtrl();
  ~NewZeVirCtrl() override;

  bool SetNumberVar(int32_t nvar) noexcept override;
  bool SetVariable(int32_t Index, int32_t bPos, int32_t nPos, int32_t nDec,
                   const std::string& Missing1, const std::string& Missing2, bool IsHHIdent,
                   bool IsHHVar, bool IsCategorical, bool IsNumeric, bool IsWeight,
                   int32_t RelatedVar) noexcept override;
  // The three outputs are set on success as well as on failure, but a call refused as busy leaves
  // them as they were.
  bool ExploreFile(const std::string& FileName, int32_t& ErrorCode, int32_t& LineNumber,
                   int32_t& VarIndex) noexcept override;
  bool SetNumberTab(int32_t nTab) noexcept override;
  bool SetTable(int32_t TabIndex, int32_t Threshold, int32_t nDim, const int32_t* VarList,
                bool IsBIR, int32_t BIRWeightVarIndex) noexcept override;
  bool BaseIndividualRisk(int32_t fk, double Fk, double& risk) noexcept override;
  bool ComputeTables(int32_t& ErrorCode, int32_t& TableIndex) noexcept override;
  int32_t GetMaxnUC() noexcept override;
  bool UnsafeVariable(int32_t VarIndex, int32_t& Count, int32_t* UCArray) noexcept override;
  bool UnsafeVariablePrepare(int32_t VarIndex, int32_t& nCode) noexcept override;
  bool UnsafeVariableCodes(int32_t VarIndex, int32_t CodeIndex, int32_t& IsMissing,
                           int32_t& Freq, std::string& Code, int32_t& Count,
                           int32_t* UCArray) noexcept override;
  bool UnsafeVariableClose(int32_t VarIndex) noexcept override;
  // A recoding changes the variable's recoded list and map only; the tables follow at ApplyRecode.
  // An earlier recoding is dropped before the new text is parsed, so a syntax error leaves the
  // variable unrecoded. ErrorLine and ErrorPos stay -1 for a failure that has no place in the
  // text.
  bool DoRecode(int32_t VarIndex, const std::string& RecodeString, const std::string& eMissing1,
                const std::string& eMissing2, int32_t& ErrorType, int32_t& ErrorLine,
                int32_t& ErrorPos, std::string& WarningString) noexcept override;
  bool UndoRecode(int32_t VarIndex) noexcept override;
  bool DoTruncate(int32_t VarIndex, int32_t nPos) noexcept override;
  // There is no result to report a shortage: if the rebuilt tables would not fit in memory, the
  // counts are released and ComputeTables has to succeed again.
  void ApplyRecode() noexcept override;
  // VarIndexes must hold nvar numbers. Their order is the column order: 3, 1 puts variable 3
  // before variable 1 in each line. A negative nvar counts as 0.
  bool WriteVariablesInFile(const std::string& FileNameMicro, const std::string& FileNameOut,
                            int32_t nvar, const int32_t* VarIndexes, const std::string& seperator,
                            int32_t& ErrorCode) noexcept override;
  void SetInFileInfo(bool IsFixedFormat, const std::string& seperator,
                     bool IgnoreFirstLine) noexcept override;
  // The answer -1 has two meanings: nRecords still has its starting value, or the call came while
  // another operation was running.
  int32_t NumberofRecords() noexcept override;
  void SetOutFileInfo(bool IsFixedFormat, const std::string& seperator,
                      const std::string& FirstLine, bool StringsInQuotes) noexcept override;
  // Empties st_ but not its record count: NumberofRecords still gives the last value afterwards,
  // while NumberOfHouseholds gives 0. Registered sinks stay too.
  void CleanAll() noexcept override;
  bool SetNumberOfChangeFiles(int32_t nFiles) noexcept override;
  bool SetBirThreshold(int32_t TabIndex, double Threshold, int32_t& nUnsafe) noexcept override;
  bool SetCodingTop(int32_t VarIndex, double TopLevel, const std::string& TopString,
                    bool TopUndo) noexcept override;
  bool SetCodingBottom(int32_t VarIndex, double BottomLevel, const std::string& BottomString,
                       bool BottomUndo) noexcept override;
  bool GetMinMaxValue(int32_t VarIndex, double& Min, double& Max) noexcept override;
  bool ClosePramVar(int32_t VarIndex) noexcept override;
  bool SetPramVar(int32_t VarIndex, int32_t BandWidth, bool Undo) noexcept override;
  bool SetPramValue(int32_t CodeIndex, int32_t Value) noexcept override;
  bool GetTableUC(int32_t nDim, int32_t Index, bool& BaseTable, int32_t& nUC,
                  int32_t* VarList) noexcept override;
  bool GetVarCode(int32_t VarIndex, int32_t CodeIndex, std::string& Code,
                  int32_t& PramPerc) noexcept override;
  bool GetVarProperties(int32_t VarIndex, int32_t& StartPos, int32_t& nPos, int32_t& nSuppress,
                        double& Entropy, int32_t& BandWidth, std::string& Missing1,
                        std::string& Missing2, int32_t& NofCodes,
                        int32_t& NofMissing) noexcept override;
  bool SetChangeFile(int32_t FileIndex, const std::string& FileName, int32_t nvar,
                     const int32_t* VarIndex, const std::string& FileSeperator) noexcept override;
  bool SetRound(int32_t VarIndex, double RoundBase, int32_t nDec, bool Undo) noexcept override;
  bool SetSuppressPrior(int32_t VarIndex, int32_t Priority) noexcept override;
  bool SetWeightNoise(int32_t VarIndex, double WeightNoise, bool Undo) noexcept override;
  void MakeFileSafeClearOptions() noexcept override;
  bool GetBIRHistogramData(int32_t TabIndex, int32_t nClasses, double* ClassLeftValue,
                           double& Ksi, int32_t* Frequency) noexcept override;
  bool MakeFileSafe(const std::string& FileName, bool WithPrior, bool WithEntropy,
                    int32_t HHIdentOption, bool RandomizeOutput, bool PrintBHR) noexcept override;
  bool CalculateBaseHouseholdRisk(int32_t& ErrorCode) noexcept override;
  bool GetBHRHistogramData(int32_t TableIndex, int32_t nClasses, double* ClassLeftValue,
                           int32_t* HHFrequency, int32_t* RecFrequency) noexcept override;
  bool SetBHRThreshold(int32_t TableIndex, double BHRThreshold, int32_t& nUnsafeHH,
                       int32_t& nUnsafeRec) noexcept override;
  bool CalculateBIRFreq(int32_t TableIndex, int32_t nUnsafe, double& BIRResult,
                        int32_t& ErrorCode) noexcept override;
  bool CalculateBHRFreq(int32_t TableIndex, bool UseNumOfHH, int32_t nUnsafeHH,
                        int32_t nUnsafeRec, double& ResBHR, int32_t& ErrCode) noexcept override;
  int32_t NumberOfHouseholds() noexcept override;
  bool ComputeBIRRateThreshold(int32_t TableIndex, double risk,
                               double& ReIdentRate) noexcept override;
  int32_t Advise(_INewZeVirCtrlEvents* sink) noexcept override;
  void Unadvise(int32_t cookie) noexcept override;

  // Test hooks: fix the seed of the engine's generator (otherwise the clock
  // in seconds), and look at the state.
  void SetTestSeed(uint32_t seed) { seeds_.Fix(seed); }
  // Reads without the guard, so it also answers during an operation. The reference shows later
  // changes and must not outlive the object.
  const EngineState& State() const { return st_; }

 private:
  // Runs fn unless another operation is running; refused (busy) or failed
  // with an exception, the answer is fallback.
  template <typename R, typename Fn>
  R Guarded(R fallback, Fn&& fn) noexcept;
  template <typename Fn>
  void GuardedVoid(Fn&& fn) noexcept;

  // Declared before sinks_ and so destroyed after it: nothing in the destruction of st_ may call
  // FireUpdateProgress, which would reach sinks_ when it is gone.
  EngineState st_;
  EventSinks<_INewZeVirCtrlEvents> sinks_;
  // Kept outside st_, so a seed fixed by SetTestSeed survives CleanAll.
  SeedSource seeds_;
  Random15 random_;
  // True while an operation runs. As a plain bool it catches re-entry on one thread; callers on
  // several threads must take turns by their own means.
  bool busy_ = false;
};

// The body stands in the header because each lambda has its own type, so every source file that
// calls Guarded must instantiate it. R comes from fallback and the result of fn, which is why
// callers write int32_t{-1} to match an int32_t field.
template <typename R, typename Fn>
inline R NewZeVirCtrl::Guarded(R fallback, Fn&& fn) noexcept {
  // Tested before the scope is made, so a refused call leaves busy_ to the operation that is
  // running.
  if (busy_) return fallback;
  // Stands outside the try block, so the flag covers the whole of fn and the scope ends on the
  // normal return and after an exception alike.
  BusyScope scope(busy_);
  try {
    // What fn changed before it threw is not undone here; an operation that needs a clean state
    // after a failure has to restore it itself.
    return fn();
  } catch (...) {
    // Memory that cannot be had, or any other failure: the operation fails.
    return fallback;
  }
}

template <typename Fn>
inline void NewZeVirCtrl::GuardedVoid(Fn&& fn) noexcept {
  // With no result to return, a refused call looks to the caller just like one that worked.
  if (busy_) return;
  BusyScope scope(busy_);
  try {
    // An exception is dropped here without a sign, so fn should hold only work whose failure the
    // caller need not learn about directly.
    fn();
  } catch (...) {
  }
}

}  // namespace zev
