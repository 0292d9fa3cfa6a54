// The working state every window of the workbench shares: the open files and
// run mode (ZeKelVirekData), the data model with its variables, tables, risk
// tables and change files (ZeVirekData), and the utility module's temporary
// folder, logbook path and input-dialog result (VIrekFunctions).
//
// Everything runs on the one user-interface thread, so nothing is locked.
// Arrays keep the numbering the windows use: element 0 of the 1-based arrays
// is unused, so Var[1] is the first variable. Texts are bytes; widths count
// bytes. Tests replace the whole state with a fresh one (ReplaceWorkingState).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zev::gui {

inline constexpr int32_t kMaxVars = 450;
inline constexpr int32_t kMaxChangeFiles = 20;
inline constexpr int32_t kMaxRiskTables = 20;
inline constexpr int32_t kBatchKeywordCount = 15;
inline constexpr int32_t kMethodCodeCount = 6;

// One variable: its description from the metadata file (fields 1-16, 18) and
// the protection state the windows set (17, 19-34).
struct VarRec {
  std::string Name;               // variable name, no blanks
  int32_t StartPos = 0;           // 1-based start column (fixed format), else 0
  int32_t Length = 0;             // field width in bytes
  int32_t Decimals = 0;           // number of decimals
  int32_t IdLevel = 0;            // identification level 0..5, 0 = not identifying
  int32_t SuppressWeight = 0;     // local-suppression weight 0..100
  std::string CodelistFile;       // codelist file of the codes, empty = none
  bool Truncable = false;         // truncation allowed
  std::string Missing1;           // first missing code, right-aligned to Length
  std::string Missing2;           // second missing code, empty = none
  std::string Missing3;           // third missing code; never sent to the engine
  std::string Related;            // name of the related variable, empty = none
  bool IsHHIdent = false;         // household identifier
  bool IsHHVar = false;           // household variable
  bool IsNumeric = false;         // numerical variable
  bool IsWeight = false;          // weight variable (no missing codes)
  double WeightNoise = 0;         // weight-noise percentage, 0 = none
  bool IsCategorical = false;     // categorical variable
  int32_t PramOption = 0;         // 0 none, 1 individual chances, 2 based on global recode
  int32_t PramBandwidth = 0;      // -1 none, 0 after undo, 1.. number of codes
  bool InRiskTable = false;       // occurs in a risk-model table
  bool InTable = false;           // occurs in at least one table
  std::string RecodeFile;         // recode file holding the recode rules
  std::string RecodeCodelist;     // codelist of the recoded codes
  int32_t ChangeFileNo = 0;       // change file replacing the values, 0 = none
  int32_t ChangeColumn = 0;       // column of the variable in that change file
  int32_t ChangeMethod = 0;       // method that wrote the change file
  bool Recoded = false;           // globally recoded or truncated
  int32_t TruncDigits = 0;        // number of truncated positions, 0 = none
  double BottomValue = 0;         // bottom-coding threshold
  std::string BottomReplacement;  // bottom-coding replacement, empty = none
  double TopValue = 0;            // top-coding threshold
  std::string TopReplacement;     // top-coding replacement, empty = none
  double RoundingBase = 0;        // rounding base, 0 = not rounded
};

// The variables of the open microdata file; Var[1..NVar] are in use.
struct MetadataRec {
  int32_t NVar = 0;
  std::array<VarRec, kMaxVars + 1> Var{};
};

// One code of a codelist: the code (right-justified to the variable's width
// for ordinary codes, trimmed for missing codes) and its label.
struct CodeEntry {
  std::string Code;
  std::string Label;
};

// The one codelist loaded at a time. Codes[1..Count] are the ordinary codes in
// byte order; Codes[0] is unused.
struct CodelistRec {
  int32_t Count = 0;
  CodeEntry Missing1;
  CodeEntry Missing2;
  std::vector<CodeEntry> Codes;
};

// Texts of the open-microdata dialog, in this order.
struct OpenDlgRec {
  std::string Label1;
  std::string Label2;
  std::string Caption;
  std::string Filter1;
  std::string Filter2;
};

// One risk-model table and the thresholds chosen for it.
struct RiskTableRec {
  int32_t TabIndex = 0;      // 1-based table number
  double BIRThreshold = 0;   // individual risk threshold (plain risk)
  double ReIdentRate = 0;    // re-identification rate at that threshold
  int32_t IndSliderPos = 0;  // individual-risk slider position 0..100
  double BHRThreshold = 0;   // household risk threshold (plain risk)
  int32_t HHSliderPos = 0;   // household-risk slider position 0..100
};

// A row of the combinations dialog's table list as the user left it when a
// calculation failed: the list comes back at the next opening instead of
// being lost with the dialog.
struct KeptTableRow {
  bool IsRisk = false;             // marked "R" for the risk model
  std::string Threshold;           // the threshold text as shown
  std::vector<std::string> Names;  // variable names, in column order
};

// One change file made by a protection method run.
struct ChangeFileRec {
  int32_t Method = 0;              // MAType of the run (1, 2, 3 or 5)
  std::array<double, 8> Param{};   // Param[1..7]; Param[0] unused
};

// File and run state.
struct ZeKelVirekData {
  std::string DataFile;    // full name of the open microdata file, empty = none
  std::string MetaFile;    // full name of the metadata file, empty = none
  int32_t FileType = 0;    // 1 fixed, 2 separated, 3 separated with names line, 4 SPSS
  std::string Separator;   // field separator of the free formats
  int32_t FilesChosen = 0; // 1 once the open dialog processed a microdata name
  std::string DataDir;     // folder of the last microdata file, with trailing "/"
  std::string MicroExt;    // extension put first in the microdata filter
  std::string MetaExt;     // extension put first in the metadata filter
  OpenDlgRec OpenDlgSpec;  // texts of the open dialog
  CodelistRec CurCodelist; // the one codelist loaded
  std::array<std::string, 4> CmdArgs{};  // CmdArgs[1..3]: command-line tokens
  bool BatchMode = false;  // runs from the command line
  bool TestMode = false;   // developers' test mode
  std::string SafeFileName;  // last protected file made, empty = none
  std::string ShowFile;      // file the report viewer shows while open
};

// The data model and the method and keyword tables.
struct ZeVirekData {
  MetadataRec Metadata;
  VarRec EmptyVar;  // template of a new variable
  std::array<std::string, kMethodCodeCount> MethodCodes{};          // [0..5]
  std::array<std::string, kBatchKeywordCount + 1> BatchKeywords{};  // [1..15]
  int32_t ErrCode = 0;  // engine error code of the last failing engine call
  int32_t ErrLine = 0;  // line of an exploration error, or table of a counting error
  int32_t NTab = 0;     // number of tables of the last calculation
  int32_t MaxDim = 0;   // largest table dimension + 1
  // TableVars[row][column]: rows 1..MaxDim+1, columns 1..NTab; index 0 unused.
  std::vector<std::vector<int32_t>> TableVars;
  std::array<RiskTableRec, kMaxRiskTables + 1> RiskTables{};  // [1..20]
  int32_t NRiskTables = 0;
  bool HHIdentPresent = false;
  bool HasRiskTable = false;
  bool HHRiskValid = false;
  // The table list of the last failed calculation; read only while NTab is
  // 0, dropped by ResetGlobals and the next successful calculation.
  std::vector<KeptTableRow> KeptTableRows;
  int32_t NChangeFiles = 0;
  std::array<ChangeFileRec, kMaxChangeFiles + 1> ChangeFiles{};  // [1..20]
  std::string GAUSSDir;
  std::string SulDir;
};

// The utility module's state.
struct VIrekFunctions {
  std::string TempDir;      // temporary folder, without trailing "/"
  std::string LogbookFile;  // logbook file; empty = "logbook.txt" in TempDir
  std::string InputResult;  // text last confirmed in the input dialog
};

struct WorkingState {
  ZeKelVirekData Kel;
  ZeVirekData Data;
  VIrekFunctions Fn;
};

// The process-wide working state.
WorkingState& State();

// Installs a fresh state (tests); returns the one it replaced.
std::unique_ptr<WorkingState> ReplaceWorkingState(std::unique_ptr<WorkingState> fresh);

// The temporary folder from an environment list ("NAME=value" strings, in the
// environment's order, up to the first empty one): the first entry beginning
// exactly with "TMP=" or "TEMP=" wins. Without either, fallback (the system's
// temporary folder). A trailing "/" is removed unless the text is "/" itself.
std::string TempDirFromEnvironment(const std::vector<std::string>& environment,
                                   const std::string& fallback);

// Fills TempDir from the process environment when it is still empty.
void FindTempDir();

// Starts a new microdata file: forgets the variables, tables, risk tables,
// change files and the last protected file, fills the templates and keyword
// tables, and deletes the method files of earlier runs in TempDir.
void ResetGlobals();

}  // namespace zev::gui
