// The process-wide working state and its reset; see working_state.h.
#include "gui/core/working_state.h"

#include <cstdlib>

#include "gui/core/path_helpers.h"

// Holds the single WorkingState behind State() and prepares it for a new microdata file.
// ResetGlobals clears the counters and flags, refills the templates and tables, and has
// FindTempDir settle the temporary folder before it deletes old method files there.
extern char** environ;

namespace zev::gui {
namespace {

// Built at the first call, so the state exists whenever it is first asked for.
std::unique_ptr<WorkingState>& Slot() {
  static std::unique_ptr<WorkingState> state = std::make_unique<WorkingState>();
  return state;
}

// The system's temporary folder as Qt's QDir::tempPath gives it on Unix:
// TMPDIR when set, else /tmp.
std::string SystemTempPath() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
  return "/tmp";
}

constexpr const char* kBatchKeywords[kBatchKeywordCount] = {
    "<DATAFILE>", "<METAFILE>", "<TABLES>",   "<TABLE>",    "<RISK>",
    "<RECODE>",   "<TRUNC>",    "<ROUND>",    "<TOPBOT>",   "<NOISE>",
    "<MICROAGG>", "<RANKSWAP>", "<SAVEOPT>",  "<SAVEFILE>", "<END>"};
constexpr const char* kMethodCodes[kMethodCodeCount] = {"XX", "MA", "RS", "QM", "QR", "SU"};

}  // namespace

WorkingState& State() { return *Slot(); }

std::unique_ptr<WorkingState> ReplaceWorkingState(std::unique_ptr<WorkingState> fresh) {
  if (!fresh) fresh = std::make_unique<WorkingState>();
  // After the swap fresh holds the former state, which the caller now owns. References taken from
  // State() earlier still point into that one and die with it.
  Slot().swap(fresh);
  return fresh;
}

std::string TempDirFromEnvironment(const std::vector<std::string>& environment,
                                   const std::string& fallback) {
  std::string dir = fallback;
  for (const std::string& entry : environment) {
    if (entry.empty()) break;
    if (entry.rfind("TMP=", 0) == 0) {
      // An empty "TMP=" also ends the search: a later "TEMP=/x" is not looked at and the fallback
      // applies.
      dir = entry.substr(4);
      break;
    }
    if (entry.rfind("TEMP=", 0) == 0) {
      dir = entry.substr(5);
      break;
    }
  }
  // An empty value would put every temporary file and deletion pattern at
  // the root folder; the system folder is used instead.
  if (dir.empty()) dir = fallback;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // For example, "/data/tmp//" has become "/data/tmp", while "/" stays.
  return dir;
}

void FindTempDir() {
  VIrekFunctions& fn = State().Fn;
  // A folder already set is kept, so later resets do not read the environment again.
  if (!fn.TempDir.empty()) return;
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    environment.emplace_back(*entry);
  }
  fn.TempDir = TempDirFromEnvironment(environment, SystemTempPath());
}

void ResetGlobals() {
  WorkingState& s = State();
  ZeVirekData& d = s.Data;
  d.Metadata.NVar = 0;
  d.EmptyVar = VarRec{};
  // These two differ from the zeros a plain VarRec starts with, so new variables should be copied
  // from EmptyVar.
  d.EmptyVar.SuppressWeight = 50;
  d.EmptyVar.PramBandwidth = -1;
  FindTempDir();
  d.MaxDim = 0;
  d.NTab = 0;
  d.NRiskTables = 0;
  d.NChangeFiles = 0;
  d.HHRiskValid = false;
  d.KeptTableRows.clear();
  for (int32_t i = 1; i <= kMaxChangeFiles; ++i) d.ChangeFiles[i] = ChangeFileRec{};
  s.Kel.SafeFileName.clear();
  d.HHIdentPresent = false;
  d.HasRiskTable = false;
  // The source table counts from 0 and the target from 1: "<DATAFILE>" lands in [1], "<END>" in
  // [15].
  for (int32_t i = 1; i <= kBatchKeywordCount; ++i) d.BatchKeywords[i] = kBatchKeywords[i - 1];
  for (int32_t i = 0; i < kMethodCodeCount; ++i) d.MethodCodes[i] = kMethodCodes[i];
  // Starts at 1 to pass over "XX"; the patterns run from virekMA*.tmp to virekSU*.tmp.
  for (int32_t i = 1; i < kMethodCodeCount; ++i) {
    DeleteFiles(s.Fn.TempDir + "/virek" + d.MethodCodes[i] + "*.tmp");
  }
}

}  // namespace zev::gui
