// The plain steps of Make file in the window "Make the protected file": the
// risk check, the names the protected file's companions get, the check that
// no output replaces an input, the registration of the change files of
// earlier perturbative runs, the per-variable options, the output layout
// with its names line, the write itself and the output names file.
//
// The window gathers the choices into MakeFileChoices, asks for the name
// and shows what these steps answer; everything here works on the working
// state and the engine only, so it is tested against a recording engine and
// the real one. The engine writes its file under a temporary name and renames
// it only on success, so a failed write leaves the chosen name as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/core/spss_bridge.h"
#include "gui/core/working_state.h"
#include "interfaces/INewZeVirCtrl.h"

namespace zev::gui {

// What the window held when Make file was clicked.
struct MakeFileChoices {
  std::string SafeName;          // the chosen protected file
  bool WithPrior = false;        // "Use weights"
  bool WithEntropy = false;      // "Use entropy"
  int32_t HHIdentChoice = 0;     // optHHIdent: 0 keep, 1 sequence number, 2 remove
  bool RandomizeOutput = false;  // "Write records in random order"
  bool PrintBHR = false;         // "Add Risk to Output File"
};

// The 1-based number of the first risk table whose individual and household
// thresholds are both 0; 0 when every risk table has one.
int32_t RiskTableWithoutThreshold(const ZeVirekData& data);

// "No risk value has been specified for risktable" + number + CR LF +
// "Go back to risk-specification".
std::string RiskCheckMessage(int32_t riskTable);

// The folder and the file name up to its first "." of safeName, + ext
// (".rds", ".html"): what SplitPath gives once the file exists, formed the
// same way before it does.
std::string CompanionName(const std::string& safeName, const std::string& ext);

// The input file (DataFile or MetaFile, as the state holds it) that the
// protected file safeName, its ".rds" or its ".html" would replace, compared
// as files whatever the spelling; "" when none.
std::string ReplacedInput(const std::string& safeName, const ZeKelVirekData& files);

// "The protected file, its metadata or its report would replace " + input.
std::string ReplacedInputMessage(const std::string& input);

// Registers the change files that still hold variables with the engine
// (ChangeFilesToRegister: SetNumberOfChangeFiles, then SetChangeFile per
// file, numbered 1, 2, ... with separator ","). Returns "" or "error setting
// replacefile" + n for the first file n that the engine refuses or whose
// variables' columns are not exactly 1 to k (the engine would then put one
// variable's values into another); in the second case the engine is not
// called at all. After a refusal nothing may be written with the
// registration.
std::string RegisterChangeFiles(INewZeVirCtrl& engine);

// MakeFileSafeClearOptions, then per variable the suppression weight, bottom
// and top coding, rounding and weight noise. Returns "" or the message of the
// first refused option ("Error with priorities", "Error with Bottomcoding",
// "Error with Topcoding", "Error with Rounding", "Error with weight noise").
std::string SendVariableOptions(INewZeVirCtrl& engine, const MetadataRec& metadata);

// The engine's household option: 0 without household data, else 1 keep,
// 2 sequence number, 3 remove.
int32_t HHIdentOption(bool hhIdentPresent, int32_t choice);

// The first line of the protected file: empty except for FileType 3, where
// the variable names are joined by Separator, without the household
// identifier when it is removed (option 3).
std::string NamesLine(const WorkingState& state, int32_t hhIdentOption);

// SetOutFileInfo and MakeFileSafe for the choices. For an SPSS system file
// (FileType 4) the engine writes TempDir + "/SPSSSafe.Dat" (never in random
// order) and the SPSS bridge turns it into the system file SafeName, with
// its progress on spss (may be null). False when the engine could not write
// the file or the conversion failed (the bridge has then said why).
bool WriteProtectedFile(INewZeVirCtrl& engine, const WorkingState& state,
                        const MakeFileChoices& choices, SpssProgress* spss = nullptr);

// Writes the output names file at path: the protected file, its ".rds" and
// its ".html", one per line. False when it cannot be written.
bool WriteOutputNamesFile(const std::string& path, const std::string& safeName);

}  // namespace zev::gui
