// What the protection roads that run outside programs (qualitative
// microaggregation through tirbex, Sullivan masking through gsrun) need from
// the window that drives them, as plain functions, so that the roads run and
// are tested without widgets.
#pragma once

#include <array>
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
  // Runs work (an engine call that raises progress) in the busy state, so
  // that the events its progress lets through start nothing; empty: at once.
  std::function<void(const std::function<void()>& work)> busy;
  // The window's progress bar, 0 to 100.
  std::function<void(int32_t percent)> progress;
  // The text above the progress bar.
  std::function<void(const std::string& text)> status;
  // Shows a batch's output.out for inspection; true when the user accepts.
  std::function<bool(const std::string& output)> inspect;
};

// What a road that succeeded hands the window, which registers the run
// (change_file_records.h) and then shows successMessage.
struct RoadResult {
  std::vector<int32_t> columns;   // variable numbers in the change file's column order
  std::array<double, 8> param{};  // ChangeFileRec.Param[1..7]; [0] unused
  std::string successMessage;     // shown (information) once registered
  std::string failureMessage;     // shown (error) when the change file does not register
};

// The microdata file the extracts are read from: DataFile, or the fixed
// export TempDir + "/SPSSTemp.dat" for an SPSS system file.
std::string ExtractSource();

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

// Runs work through hooks.busy, or at once when it is empty.
void InBusyState(const RoadHooks& hooks, const std::function<void()>& work);

// True when text holds a byte that no value of a change-file line may
// hold: "," always, a blank too when blankToo.
bool CodeBreaksChangeFile(const std::string& code, bool blankToo);

// The refusal of such a code: "Variable " + name + " has a code that a
// change file cannot hold: " + code (error icon).
void RefuseCode(const std::string& name, const std::string& code);

}  // namespace zev::gui
