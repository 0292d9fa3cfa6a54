// The engine component's interface: every operation the workbench calls on
// the statistical engine, in interface order (positions 1 to 46), and the
// progress event it raises while a pass runs.
//
// Conventions shared by all operations:
// - variable, table, code and change-file numbers are numbered from 1 here
//   and from 0 inside the engine;
// - arguments are checked first; a failed check returns false;
// - an error-code out-parameter is written only on failure (ExploreFile and
//   ComputeTables set theirs first); its values are listed in EngineErrors.h;
// - arrays are a pointer to the first element, and the engine reads or writes
//   exactly the count the operation states;
// - nothing is thrown; an operation entered while another one runs (from an
//   UpdateProgress handler) changes nothing and answers false, or -1 for the
//   counting queries.
// Strings are bytes in the system's 8-bit code page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interfaces/Export.h"

class _INewZeVirCtrlEvents {
 public:
  virtual ~_INewZeVirCtrlEvents() = default;
  // Progress of the running operation, 0 to 100.
  virtual void UpdateProgress(int16_t Perc) = 0;
};

class INewZeVirCtrl {
 public:
  virtual ~INewZeVirCtrl() = default;
  // 1
  virtual bool SetNumberVar(int32_t nvar) noexcept = 0;
  // 2
  virtual bool SetVariable(int32_t Index, int32_t bPos, int32_t nPos, int32_t nDec,
                           const std::string& Missing1, const std::string& Missing2, bool IsHHIdent,
                           bool IsHHVar, bool IsCategorical, bool IsNumeric, bool IsWeight,
                           int32_t RelatedVar) noexcept = 0;
  // 3
  virtual bool ExploreFile(const std::string& FileName, int32_t& ErrorCode, int32_t& LineNumber,
                           int32_t& VarIndex) noexcept = 0;
  // 4
  virtual bool SetNumberTab(int32_t nTab) noexcept = 0;
  // 5
  virtual bool SetTable(int32_t TabIndex, int32_t Threshold, int32_t nDim, const int32_t* VarList,
                        bool IsBIR, int32_t BIRWeightVarIndex) noexcept = 0;
  // 6
  virtual bool BaseIndividualRisk(int32_t fk, double Fk, double& risk) noexcept = 0;
  // 7
  virtual bool ComputeTables(int32_t& ErrorCode, int32_t& TableIndex) noexcept = 0;
  // 8
  virtual int32_t GetMaxnUC() noexcept = 0;
  // 9
  virtual bool UnsafeVariable(int32_t VarIndex, int32_t& Count, int32_t* UCArray) noexcept = 0;
  // 10
  virtual bool UnsafeVariablePrepare(int32_t VarIndex, int32_t& nCode) noexcept = 0;
  // 11
  virtual bool UnsafeVariableCodes(int32_t VarIndex, int32_t CodeIndex, int32_t& IsMissing,
                                   int32_t& Freq, std::string& Code, int32_t& Count,
                                   int32_t* UCArray) noexcept = 0;
  // 12
  virtual bool UnsafeVariableClose(int32_t VarIndex) noexcept = 0;
  // 13
  virtual bool DoRecode(int32_t VarIndex, const std::string& RecodeString,
                        const std::string& eMissing1, const std::string& eMissing2,
                        int32_t& ErrorType, int32_t& ErrorLine, int32_t& ErrorPos,
                        std::string& WarningString) noexcept = 0;
  // 14
  virtual bool UndoRecode(int32_t VarIndex) noexcept = 0;
  // 15
  virtual bool DoTruncate(int32_t VarIndex, int32_t nPos) noexcept = 0;
  // 16
  virtual void ApplyRecode() noexcept = 0;
  // 17
  virtual bool WriteVariablesInFile(const std::string& FileNameMicro,
                                    const std::string& FileNameOut, int32_t nvar,
                                    const int32_t* VarIndexes, const std::string& seperator,
                                    int32_t& ErrorCode) noexcept = 0;
  // 18
  virtual void SetInFileInfo(bool IsFixedFormat, const std::string& seperator,
                             bool IgnoreFirstLine) noexcept = 0;
  // 19
  virtual int32_t NumberofRecords() noexcept = 0;
  // 20
  virtual void SetOutFileInfo(bool IsFixedFormat, const std::string& seperator,
                              const std::string& FirstLine, bool StringsInQuotes) noexcept = 0;
  // 21
  virtual void CleanAll() noexcept = 0;
  // 22
  virtual bool SetNumberOfChangeFiles(int32_t nFiles) noexcept = 0;
  // 23
  virtual bool SetBirThreshold(int32_t TabIndex, double Threshold, int32_t& nUnsafe) noexcept = 0;
  // 24
  virtual bool SetCodingTop(int32_t VarIndex, double TopLevel, const std::string& TopString,
                            bool TopUndo) noexcept = 0;
  // 25
  virtual bool SetCodingBottom(int32_t VarIndex, double BottomLevel,
                               const std::string& BottomString, bool BottomUndo) noexcept = 0;
  // 26
  virtual bool GetMinMaxValue(int32_t VarIndex, double& Min, double& Max) noexcept = 0;
  // 27
  virtual bool ClosePramVar(int32_t VarIndex) noexcept = 0;
  // 28
  virtual bool SetPramVar(int32_t VarIndex, int32_t BandWidth, bool Undo) noexcept = 0;
  // 29
  virtual bool SetPramValue(int32_t CodeIndex, int32_t Value) noexcept = 0;
  // 30; BaseTable is true for a whole declared table.
  virtual bool GetTableUC(int32_t nDim, int32_t Index, bool& BaseTable, int32_t& nUC,
                          int32_t* VarList) noexcept = 0;
  // 31
  virtual bool GetVarCode(int32_t VarIndex, int32_t CodeIndex, std::string& Code,
                          int32_t& PramPerc) noexcept = 0;
  // 32
  virtual bool GetVarProperties(int32_t VarIndex, int32_t& StartPos, int32_t& nPos,
                                int32_t& nSuppress, double& Entropy, int32_t& BandWidth,
                                std::string& Missing1, std::string& Missing2, int32_t& NofCodes,
                                int32_t& NofMissing) noexcept = 0;
  // 33
  virtual bool SetChangeFile(int32_t FileIndex, const std::string& FileName, int32_t nvar,
                             const int32_t* VarIndex, const std::string& FileSeperator) noexcept = 0;
  // 34
  virtual bool SetRound(int32_t VarIndex, double RoundBase, int32_t nDec, bool Undo) noexcept = 0;
  // 35
  virtual bool SetSuppressPrior(int32_t VarIndex, int32_t Priority) noexcept = 0;
  // 36
  virtual bool SetWeightNoise(int32_t VarIndex, double WeightNoise, bool Undo) noexcept = 0;
  // 37
  virtual void MakeFileSafeClearOptions() noexcept = 0;
  // 38
  virtual bool GetBIRHistogramData(int32_t TabIndex, int32_t nClasses, double* ClassLeftValue,
                                   double& Ksi, int32_t* Frequency) noexcept = 0;
  // 39
  virtual bool MakeFileSafe(const std::string& FileName, bool WithPrior, bool WithEntropy,
                            int32_t HHIdentOption, bool RandomizeOutput,
                            bool PrintBHR) noexcept = 0;
  // 40
  virtual bool CalculateBaseHouseholdRisk(int32_t& ErrorCode) noexcept = 0;
  // 41
  virtual bool GetBHRHistogramData(int32_t TableIndex, int32_t nClasses, double* ClassLeftValue,
                                   int32_t* HHFrequency, int32_t* RecFrequency) noexcept = 0;
  // 42
  virtual bool SetBHRThreshold(int32_t TableIndex, double BHRThreshold, int32_t& nUnsafeHH,
                               int32_t& nUnsafeRec) noexcept = 0;
  // 43
  virtual bool CalculateBIRFreq(int32_t TableIndex, int32_t nUnsafe, double& BIRResult,
                                int32_t& ErrorCode) noexcept = 0;
  // 44
  virtual bool CalculateBHRFreq(int32_t TableIndex, bool UseNumOfHH, int32_t nUnsafeHH,
                                int32_t nUnsafeRec, double& ResBHR, int32_t& ErrCode) noexcept = 0;
  // 45
  virtual int32_t NumberOfHouseholds() noexcept = 0;
  // 46
  virtual bool ComputeBIRRateThreshold(int32_t TableIndex, double risk,
                                       double& ReIdentRate) noexcept = 0;

  // Event sinks: Advise returns a cookie > 0 (0 when the sink is null);
  // Unadvise with an unknown cookie does nothing.
  virtual int32_t Advise(_INewZeVirCtrlEvents* sink) noexcept = 0;
  virtual void Unadvise(int32_t cookie) noexcept = 0;
};

// Creates one engine instance (exported by libNewZeVir).
ZEV_EXPORT std::unique_ptr<INewZeVirCtrl> CreateNewZeVirCtrl();
