// What the protection roads that run outside programs (qualitative
// microaggregation through tirbex, Sullivan masking through gsrun) need from
// the window that drives them, as plain functions, so that the roads run and
// are tested without widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/core/working_state.h"

namespace zev::gui {

struct RoadHooks {
  // Starts program with the argument list in folder and waits for it; its
  // exit code, -1 when it cannot be started or crashed.
  std::function<int32_t(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder)>
      run;
  // The window's progress bar, 0 to 100.
  std::function<void(int32_t percent)> progress;
  // The text above the progress bar.
  std::function<void(const std::string& text)> status;
  // Shows a batch's output.out for inspection; true when the user accepts.
  std::function<bool(const std::string& output)> inspect;
  // Registers the run whose change file is in place: the variables in the
  // file's column order and the run's record. False when it could not be
  // registered (the callee has said why); the run is then given back.
  std::function<bool(const std::vector<int32_t>& columnVars, const ChangeFileRec& run)> registerRun;
};

// The microdata file the extracts are read from: DataFile, or the fixed
// export TempDir + "/SPSSTemp.dat" for an SPSS system file.
std::string ExtractSource();

// The change file of run n of method code: TempDir + "/virek" + code + n +
// "out.tmp".
std::string ChangeFileName(const std::string& code, int32_t n);

// value rounded to a whole number, halves to the even one, held within
// 32 bits.
int64_t RoundHalfEven(double value);

// A selection check shared by both roads: a selected variable that is
// globally recoded (its change file would undo the recoding) gives
// "Variable " + name + " is globally recoded" + CR LF + "Undo the recoding
// first". Shows the message (error icon) and returns false for the first.
bool RefuseRecoded(const std::vector<int32_t>& selVarNo);

// Shows text with the error icon.
void RoadError(const std::string& text);

// True when text holds a byte that no value of a change-file line may
// hold: "," always, a blank too when blankToo.
bool CodeBreaksChangeFile(const std::string& code, bool blankToo);

// The refusal of such a code: "Variable " + name + " has a code that a
// change file cannot hold: " + code (error icon).
void RefuseCode(const std::string& name, const std::string& code);

}  // namespace zev::gui
