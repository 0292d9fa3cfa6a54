// The SPSS bridge: SPSS system files (.sav, .zsav) as microdata. Opening
// such a file reads its dictionary and completes the metadata variables
// from it; Calculate tables exports the cases as a fixed-format text in
// TempDir ("SPSSTemp.dat"), which the engine explores like any fixed-format
// file; Make file turns the protected text back into a system file in which
// every value the protection changed is replaced and every other one is the
// input's, bit for bit, with the input's dictionary.
//
// The file format is ReadStat's business (sav_file.h); field texts are
// spss_field.h's. Everything runs on the caller's thread; the windows wrap
// each call in a WorkbenchBusyScope and show progress through SpssProgress.
// Every failure shows one message (ShowMessage) and leaves no new or
// partial file behind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/sav_file.h"
#include "gui/core/spss_field.h"

class INewZeVirCtrl;

namespace zev::gui {

// One variable of the open system file.
struct SpssVarRec {
  std::string Name;
  int32_t Type = 0;        // 0 numeric, 1 string
  int32_t Width = 0;       // field width in the export, bytes
  int32_t Decimals = 0;    // digits after the point
  std::array<std::string, 4> Missing{};  // [1..3]: discrete missing values as field texts
  SpssFormat Format;       // print format, as the fields are written
};

// The module state, kept until the program ends.
struct SpssModuleState {
  int32_t NSpssVars = 0;
  std::vector<SpssVarRec> SpssVars = std::vector<SpssVarRec>(1);  // [1..NSpssVars]
  std::string SpssWeightVar;   // name of the frequency-weight variable, empty = none
  std::string DictionaryFile;  // file SpssVars was read from, empty after CloseSpss
};

SpssModuleState& SpssState();
// Installs a fresh module state (tests); returns the one it replaced.
std::unique_ptr<SpssModuleState> ReplaceSpssState(std::unique_ptr<SpssModuleState> fresh);

// Where the bridge shows what it is doing: the label and progress bar of
// the window that called it.
class SpssProgress {
 public:
  virtual ~SpssProgress() = default;
  virtual void ShowText(const std::string& text) = 0;
  virtual void ShowPercent(int32_t percent) = 0;  // 0..100
};

// Reads the dictionary of fileName into the module state and completes the
// metadata variables from it (MatchSpssVariables). False after a message
// when the file cannot be read or a metadata variable is not in it.
bool OpenSpssFile(const std::string& fileName, SpssProgress* progress = nullptr);

// Completes Var(1..NVar) from SpssVars by name (the last equal name
// counts): Length, Decimals and the missing values; a variable that is not
// the weight and has no discrete missing value gets a Missing1 of Length
// blanks. A variable not found: message, the later ones untouched, false.
bool MatchSpssVariables();

// Lays the metadata variables out back to back from column 1.
void SpssStartPositions();

// Writes the cases of DataFile as TempDir/SPSSTemp.dat (one CR LF line per
// case, the metadata variables back to back at their StartPos), its
// metadata as SPSSTemp.rdx and the record export.sps. A stale SPSSTemp.dat
// is deleted first. False after a message on failure; then no SPSSTemp.dat
// exists.
bool ExportSpssData(SpssProgress* progress = nullptr);

// Where variable i of the protected text stands: 1-based start and width
// (0 = left out of the protected file, so dropped).
struct SpssFieldPlace {
  int32_t start = 0;
  int32_t width = 0;
};

// The places of Var(1..NVar) in the protected file as the engine reports
// them (GetVarProperties); element 0 is unused. A variable the engine does
// not report is left out.
std::vector<SpssFieldPlace> SpssSafePlaces(INewZeVirCtrl& engine);

// Writes safeSavFile from DataFile and the protected text safeTextFile
// (whose variables stand at places[1..NVar]): a field whose trimmed text
// equals the same case's field in SPSSTemp.dat keeps the input value (for a
// numerical, non-categorical variable also a field of the same value, a
// blank one counting as 0), any other field gives the value. Also writes the record syntax files beside
// safeTextFile. False after one message on failure; an existing
// safeSavFile is then left as it was.
bool WriteSafeSpssFile(const std::string& safeSavFile, const std::string& safeTextFile,
                       const std::vector<SpssFieldPlace>& places, SpssProgress* progress = nullptr);

// Releases what the bridge holds for the open file.
void CloseSpss();

// The record syntax texts (CR LF lines, "/" paths, "'" doubled inside
// quotes); none is ever run.
std::string SpssExportSyntax();
std::string SpssSafeSyntax(const std::string& safeTextFile, const std::vector<SpssFieldPlace>& places);
std::string SpssJoinSyntax(const std::string& safeSavFile, const std::string& safeTextFile);

// The value labels of a recoded variable from its codelist text: every
// trimmed line with a comma gives a code (the text before the first comma,
// read as a number when isString is false) and the label after it; codes
// that are no number are skipped.
std::vector<SavLabel> RecodeLabels(const std::string& codelistText, bool isString);

}  // namespace zev::gui
