// The engine operations on protection options, change files and the
// protected file.
#include "engine/newzevir_ctrl.h"
#include "engine/safefile/change_files.h"
#include "engine/safefile/make_file_safe.h"
#include "engine/safefile/output_layout.h"
#include "engine/safefile/protection_options.h"

namespace zev {

bool NewZeVirCtrl::SetNumberOfChangeFiles(int32_t nFiles) noexcept {
  // The zev:: prefix is needed here and in the methods below: without it the name would find this
  // member function, which hides the free function of the same name.
  return Guarded(false, [&] { return zev::SetNumberOfChangeFiles(st_, nFiles); });
}

bool NewZeVirCtrl::SetChangeFile(int32_t FileIndex, const std::string& FileName, int32_t nvar,
                                 const int32_t* VarIndex,
                                 const std::string& FileSeperator) noexcept {
  return Guarded(false, [&] {
    return zev::SetChangeFile(st_, FileIndex, FileName, nvar, VarIndex, FileSeperator);
  });
}

bool NewZeVirCtrl::SetCodingTop(int32_t VarIndex, double TopLevel, const std::string& TopString,
                                bool TopUndo) noexcept {
  // The level and text show up in the output only while the variable has no noise, and bottom
  // coding is tested first when a value meets both levels.
  return Guarded(false, [&] { return zev::SetCodingTop(st_, VarIndex, TopLevel, TopString, TopUndo); });
}

bool NewZeVirCtrl::SetCodingBottom(int32_t VarIndex, double BottomLevel,
                                   const std::string& BottomString, bool BottomUndo) noexcept {
  return Guarded(false, [&] {
    return zev::SetCodingBottom(st_, VarIndex, BottomLevel, BottomString, BottomUndo);
  });
}

bool NewZeVirCtrl::GetMinMaxValue(int32_t VarIndex, double& Min, double& Max) noexcept {
  return Guarded(false, [&] { return zev::GetMinMaxValue(st_, VarIndex, Min, Max); });
}

// PRAM is set up in a sequence: this call opens the variable, SetPramValue then fills in one code
// at a time, and ClosePramVar tells whether the set is complete.
bool NewZeVirCtrl::SetPramVar(int32_t VarIndex, int32_t BandWidth, bool Undo) noexcept {
  return Guarded(false, [&] { return zev::SetPramVar(st_, VarIndex, BandWidth, Undo); });
}

// No variable number is passed, so the value goes to whichever PRAM variable is open. With a value
// of 80, draws 0 to 79 keep the code and 80 to 99 go on to a change; 100 keeps every code.
bool NewZeVirCtrl::SetPramValue(int32_t CodeIndex, int32_t Value) noexcept {
  return Guarded(false, [&] { return zev::SetPramValue(st_, CodeIndex, Value); });
}

// A percentage left at kPramUnset (1000) exceeds every draw of 0 to 99, so such a code would be
// kept unchanged.
bool NewZeVirCtrl::ClosePramVar(int32_t VarIndex) noexcept {
  return Guarded(false, [&] { return zev::ClosePramVar(st_, VarIndex); });
}

bool NewZeVirCtrl::SetRound(int32_t VarIndex, double RoundBase, int32_t nDec,
                            bool Undo) noexcept {
  // With base 5, a value of 12.5 becomes 15 and 12.4 becomes 10; nDec affects only how the result
  // is printed.
  return Guarded(false, [&] { return zev::SetRound(st_, VarIndex, RoundBase, nDec, Undo); });
}

bool NewZeVirCtrl::SetSuppressPrior(int32_t VarIndex, int32_t Priority) noexcept {
  return Guarded(false, [&] { return zev::SetSuppressPrior(st_, VarIndex, Priority); });
}

bool NewZeVirCtrl::SetWeightNoise(int32_t VarIndex, double WeightNoise, bool Undo) noexcept {
  // For 5 percent the draw is taken modulo 1000 and shifted to -500 to 499, which gives factors
  // from 0.95 to 1.0499.
  return Guarded(false, [&] { return zev::SetWeightNoise(st_, VarIndex, WeightNoise, Undo); });
}

// Belongs before the setters for rounding, coding and noise, since a later call would switch their
// choices off again.
void NewZeVirCtrl::MakeFileSafeClearOptions() noexcept {
  GuardedVoid([&] { zev::MakeFileSafeClearOptions(st_); });
}

bool NewZeVirCtrl::GetVarProperties(int32_t VarIndex, int32_t& StartPos, int32_t& nPos,
                                    int32_t& nSuppress, double& Entropy, int32_t& BandWidth,
                                    std::string& Missing1, std::string& Missing2,
                                    int32_t& NofCodes, int32_t& NofMissing) noexcept {
  return Guarded(false, [&] {
    // The properties are collected in a local first, so a refused variable number leaves all the
    // caller's arguments as they were.
    VarProperties p;
    if (!zev::GetVarProperties(st_, VarIndex, p)) return false;
    StartPos = p.StartPos;
    nPos = p.nPos;
    nSuppress = p.nSuppress;
    Entropy = p.Entropy;
    BandWidth = p.BandWidth;
    Missing1 = p.Missing1;
    Missing2 = p.Missing2;
    NofCodes = p.NofCodes;
    NofMissing = p.NofMissing;
    return true;
  });
}

bool NewZeVirCtrl::MakeFileSafe(const std::string& FileName, bool WithPrior, bool WithEntropy,
                                int32_t HHIdentOption, bool RandomizeOutput,
                                bool PrintBHR) noexcept {
  // The choices of this one run travel in the request, while the per-variable options come from
  // st_ and must be set before the call. The seed source and generator are members, not made
  // afresh here, so their state carries over between calls and the random results depend on what
  // was drawn before.
  return Guarded(false, [&] {
    SafeFileRequest request;
    request.FileName = FileName;
    request.WithPrior = WithPrior;
    request.WithEntropy = WithEntropy;
    request.HHIdentOption = HHIdentOption;
    request.RandomizeOutput = RandomizeOutput;
    request.PrintBHR = PrintBHR;
    return zev::MakeFileSafe(st_, request, seeds_, random_);
  });
}

}  // namespace zev
