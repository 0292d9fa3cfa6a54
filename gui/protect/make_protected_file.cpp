// Plain steps of Make file; see make_protected_file.h.
#include "gui/protect/make_protected_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "gui/core/replace_file.h"
#include "gui/core/path_helpers.h"
#include "gui/core/text_helpers.h"
#include "gui/protect/change_file_records.h"

namespace zev::gui {
namespace {

// Takes a Make file from the working state to the engine in separate steps: checks on thresholds
// and file names, handing over change files and variable options, then the write. Steps that can
// be refused return a message text, empty when all went well; the writing functions return false.
// CompanionName gives the metadata and report names wherever they are needed, so checks and output
// agree. Change files and options must reach the engine before WriteProtectedFile, because
// MakeFileSafe itself carries only the choices for the whole file.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  // A file that does not exist yet cannot be one of the inputs.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

int32_t RiskTableWithoutThreshold(const ZeVirekData& data) {
  for (int32_t i = 1; i <= data.NRiskTables && i <= kMaxRiskTables; ++i) {
    const RiskTableRec& r = data.RiskTables[static_cast<size_t>(i)];
    // One of the two thresholds is enough; only a table with both at 0 is reported, by its number
    // from 1. The result 0 means there is none.
    if (r.BIRThreshold == 0 && r.BHRThreshold == 0) return i;
  }
  return 0;
}

std::string RiskCheckMessage(int32_t riskTable) {
  return "No risk value has been specified for risktable" + NumberText(riskTable) +
         "\r\nGo back to risk-specification";
}

std::string CompanionName(const std::string& safeName, const std::string& ext) {
  std::string dir;
  std::string name;
  std::string oldExt;
  std::error_code ec;
  if (std::filesystem::is_regular_file(safeName, ec)) {
    SplitPath(safeName, dir, name, oldExt);
  } else {
    const size_t slash = safeName.rfind('/');
    dir = slash == std::string::npos ? "" : safeName.substr(0, slash + 1);
    name = slash == std::string::npos ? safeName : safeName.substr(slash + 1);
    // The folder is split off first, so dots in folder names do not count. For a file not there
    // yet, "/my.data/safe.v1.dat" with ".rds" gives "/my.data/safe.rds".
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
  }
  return dir + name + ext;
}

std::string ReplacedInput(const std::string& safeName, const ZeKelVirekData& files) {
  const std::string outputs[3] = {safeName, CompanionName(safeName, ".rds"),
                                  CompanionName(safeName, ".html")};
  for (const std::string& input : {files.DataFile, files.MetaFile}) {
    for (const std::string& output : outputs) {
      // SameFile compares the files on disk, not the spelling of the paths, so a link to an input
      // or another way of writing its path is matched too.
      if (SameFile(output, input)) return input;
    }
  }
  return "";
}

std::string ReplacedInputMessage(const std::string& input) {
  return "The protected file, its metadata or its report would replace " + input;
}

std::string RegisterChangeFiles(INewZeVirCtrl& engine) {
  const WorkingState& state = State();
  if (state.Data.NChangeFiles <= 0) return "";
  const std::vector<ChangeFileEntry> files = ChangeFilesToRegister();
  auto refused = [](int32_t n) { return "error setting replacefile" + NumberText(n); };
  // The engine takes a line's values as the registered variables in order:
  // the columns must be exactly 1 to k.
  const MetadataRec& m = state.Data.Metadata;
  for (const ChangeFileEntry& entry : files) {
    for (size_t j = 0; j < entry.vars.size(); ++j) {
      // Places 0, 1, 2 in vars need ChangeColumn 1, 2, 3. All entries are checked before the first
      // engine call, so a refusal here leaves the engine's settings alone.
      if (m.Var[static_cast<size_t>(entry.vars[j])].ChangeColumn != static_cast<int32_t>(j) + 1) {
        return refused(entry.n);
      }
    }
  }
  if (files.empty()) return "";
  engine.SetNumberOfChangeFiles(static_cast<int32_t>(files.size()));
  int32_t f = 0;
  for (const ChangeFileEntry& entry : files) {
    // The engine's slots are counted without gaps, while entry.n keeps the run's own number for
    // the message: runs 1 and 3 go to slots 1 and 2, and a refusal of the second names 3.
    ++f;
    if (!engine.SetChangeFile(f, entry.path, static_cast<int32_t>(entry.vars.size()), entry.vars.data(), ",")) {
      return refused(entry.n);
    }
  }
  return "";
}

std::string SendVariableOptions(INewZeVirCtrl& engine, const MetadataRec& metadata) {
  // Only options in use are sent below, so those of an earlier Make file have to be cleared first
  // or they would still apply.
  engine.MakeFileSafeClearOptions();
  for (int32_t i = 1; i <= metadata.NVar; ++i) {
    const VarRec& v = metadata.Var[static_cast<size_t>(i)];
    if (v.InTable && !engine.SetSuppressPrior(i, v.SuppressWeight)) return "Error with priorities";
    if (!v.BottomReplacement.empty() &&
        !engine.SetCodingBottom(i, v.BottomValue, v.BottomReplacement, false)) {
      return "Error with Bottomcoding";
    }
    if (!v.TopReplacement.empty() && !engine.SetCodingTop(i, v.TopValue, v.TopReplacement, false)) {
      return "Error with Topcoding";
    }
    if (v.RoundingBase != 0 && !engine.SetRound(i, v.RoundingBase, v.Decimals, false)) {
      return "Error with Rounding";
    }
    if (v.WeightNoise != 0 && v.IsWeight && !engine.SetWeightNoise(i, v.WeightNoise, false)) {
      return "Error with weight noise";
    }
  }
  return "";
}

int32_t HHIdentOption(bool hhIdentPresent, int32_t choice) {
  if (!hhIdentPresent) return 0;
  // 0 is kept for files without a household identifier, so choices 0, 1, 2 become 1, 2, 3. A
  // choice out of range goes to the nearest end: 5 gives 3.
  return 1 + std::clamp(choice, 0, 2);
}

std::string NamesLine(const WorkingState& state, int32_t hhIdentOption) {
  if (state.Kel.FileType != 3) return "";
  const MetadataRec& m = state.Data.Metadata;
  std::string line;
  bool first = true;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    const VarRec& v = m.Var[static_cast<size_t>(i)];
    // A removed household identifier has no field in the records.
    if (hhIdentOption == 3 && v.IsHHIdent) continue;
    // A flag instead of a test for an empty line, so that a first variable with an empty name
    // still gets its separator.
    if (!first) line += state.Kel.Separator;
    line += v.Name;
    first = false;
  }
  return line;
}

bool WriteProtectedFile(INewZeVirCtrl& engine, const WorkingState& state,
                        const MakeFileChoices& choices, SpssProgress* spss) {
  const int32_t fileType = state.Kel.FileType;
  const int32_t hhOption = HHIdentOption(state.Data.HHIdentPresent, choices.HHIdentChoice);
  engine.SetOutFileInfo(fileType == 1 || fileType == 4, state.Kel.Separator,
                        NamesLine(state, hhOption), true);
  if (fileType == 4) {
    // The bridge reads the protected text in step with the input's cases.
    const std::string safeText = state.Fn.TempDir + "/SPSSSafe.Dat";
    // Random order is off here whatever RandomizeOutput says, since shuffled records would no
    // longer match the cases.
    if (!engine.MakeFileSafe(safeText, choices.WithPrior, choices.WithEntropy, hhOption, false, choices.PrintBHR)) {
      return false;
    }
    if (spss != nullptr) spss->ShowText("Updating system file");
    return WriteSafeSpssFile(choices.SafeName, safeText, SpssSafePlaces(engine), spss);
  }
  return engine.MakeFileSafe(choices.SafeName, choices.WithPrior, choices.WithEntropy, hhOption,
                             choices.RandomizeOutput, choices.PrintBHR);
}

bool WriteOutputNamesFile(const std::string& path, const std::string& safeName) {
  const std::string text = safeName + "\r\n" + CompanionName(safeName, ".rds") + "\r\n" +
                           CompanionName(safeName, ".html") + "\r\n";
  return ReplaceFileAtomically(path, text);
}

}  // namespace zev::gui
