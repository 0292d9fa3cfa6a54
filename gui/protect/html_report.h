// The HTML report of a protected file: the files, the identifying variables
// and tables, related variables, global recodings with their rules, the risk
// thresholds, the perturbative runs, PRAM, top and bottom coding, rounding,
// weight noise, the household identifier, local suppression per variable,
// the record layout of the protected file and the program version.
//
// The report is written after every Make file, from the working state and
// what the engine reports on the file it wrote last; its size grows with the
// variables and codes, never with the records. Every text from data,
// metadata, codelists, recode files, settings or file names is escaped; the
// markup itself is written as it stands, one output line per line of the
// file. What depends on the user's locale and the clock (the date, the
// time, the decimal separator) comes in from the window, so the text is the
// same for the same inputs.
#pragma once

#include <cstdint>
#include <string>

#include "gui/core/working_state.h"
#include "gui/protect/make_protected_file.h"
#include "interfaces/INewZeVirCtrl.h"

namespace zev::gui {

// What the report takes from outside the working state.
struct ReportContext {
  std::string DateText;        // "dd-MMM-yyyy" with the locale's short month name
  std::string TimeText;        // "HH:mm:ss"
  char DecimalSeparator = '.'; // of printed numbers and patterns
  std::string StyleSheetUrl;   // file URL of the program folder's ZEVIREK.css
  int Major = 0;               // program version
  int Minor = 0;
  int Revision = 0;
};

// The text of the report for the Make file described by choices. Recode
// files that cannot be read give the information message "Unable to read
// recode file " + name through ShowMessage and their table is left out;
// codelists are read with ReadCodelist (which reports its own failures).
std::string ReportText(INewZeVirCtrl& engine, const MakeFileChoices& choices,
                       const ReportContext& context);

// Writes ReportText to CompanionName(choices.SafeName, ".html"), replacing a
// file of that name only once the new one is complete. False when it cannot
// be written.
bool WriteReport(INewZeVirCtrl& engine, const MakeFileChoices& choices, const ReportContext& context);

// Appends the recode table of variable varNo (1-based) to out: nothing
// without a recode file or when it cannot be read.
void WriteRecodeTable(INewZeVirCtrl& engine, int32_t varNo, std::string& out);

// The engine's number of codes and of missing codes of variable varNo; both
// 0 when the engine does not answer.
void NofC(INewZeVirCtrl& engine, int32_t varNo, int32_t& nCodes, int32_t& nMissing);

}  // namespace zev::gui
