// Calculate tables; see calculate_tables.h.
#include "gui/tables/calculate_tables.h"

#include <algorithm>
#include <vector>

#include "gui/core/error_text.h"
#include "gui/core/services.h"
#include "gui/core/spss_bridge.h"
#include "gui/core/text_helpers.h"
#include "gui/core/var_lookup.h"
#include "gui/core/working_state.h"

namespace zev::gui {
namespace {

// Loads the engine in one fixed sequence: clean, declare the variables, explore the file, declare
// the tables, count them, and add the household risk where it applies. Each engine step goes
// through Engine, so that the busy hook is released before a result is judged, and a step that
// reports false ends the run through Fail. The working state from State() is shared by all of it:
// the metadata supplies the variables and has its table and recoding marks rewritten, while the
// table arrays are filled with the same 1-based numbers the engine's tables get.
void Critical(const std::string& text) { Messages().Box(text, kMsgCritical, kAppTitle); }

// Spans one engine call with the busy hook.
template <typename Call>
auto Engine(const CalculateUi& ui, Call call) {
  // The call has to return a value, since the result is held until the hook is released; a void
  // engine call is therefore wrapped in a lambda that returns 0.
  if (ui.EngineBusy) ui.EngineBusy(true);
  auto result = call();
  if (ui.EngineBusy) ui.EngineBusy(false);
  return result;
}

void Label(const CalculateUi& ui, const std::string& text) {
  // Calling an empty std::function throws, so a hook that is not set is skipped; Engine does the
  // same.
  if (ui.Label) ui.Label(text);
}

// The failure ending: no tables, and the list kept for the next opening.
CalculateResult Fail(const TableList& list, const std::string& message) {
  ZeVirekData& d = State().Data;
  // NTab alone marks the failure: MaxDim, TableVars and the risk tables keep whatever the run had
  // filled in so far.
  d.NTab = 0;
  d.KeptTableRows.clear();
  for (const TableRow& row : list.Rows()) d.KeptTableRows.push_back({row.IsRisk, row.Threshold, row.Names});
  if (!message.empty()) Critical(message);
  return CalculateResult::Failed;
}

}  // namespace

std::string CodeText(int32_t code) {
  std::string text = ErrorText(code);
  // At most one blank goes; the test for an empty text comes first so that text[0] is a real
  // character.
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

CalculateResult CalculateTables(INewZeVirCtrl& engine, const TableList& list, const std::string& treshText,
                                std::array<int32_t, 11>& Tresh, const CalculateUi& ui) {
  // Leaves before anything is touched, so the tables and engine state of an earlier calculation
  // still stand.
  if (list.Empty()) {
    Messages().Box("No tables specified yet", kMsgInformation, kAppTitle);
    return CalculateResult::NoTables;
  }
  WorkingState& s = State();
  ZeVirekData& d = s.Data;
  ZeKelVirekData& kel = s.Kel;
  MetadataRec& m = d.Metadata;

  // Must precede the loop, which saves Tresh(0) along with the rest; the settings stay saved even
  // when a later step fails.
  Tresh[0] = WholeNumber(treshText);
  for (int32_t i = 0; i <= 10; ++i) {
    Settings().SaveSetting("settings", "Tresh" + std::to_string(i), std::to_string(Tresh[static_cast<size_t>(i)]));
  }

  d.HHIdentPresent = false;
  d.HasRiskTable = false;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    m.Var[i].InTable = false;
    if (m.Var[i].IsHHIdent) d.HHIdentPresent = true;
  }
  for (const TableRow& row : list.Rows()) {
    for (const std::string& name : row.Names) {
      const int32_t v = VarIndexByName(name);
      if (v > 0) m.Var[v].InTable = true;
    }
  }

  const bool spss = kel.FileType == 4;
  // The start positions must be known before SetVariable passes them on below.
  if (spss) SpssStartPositions();
  Engine(ui, [&] {
    engine.CleanAll();
    return 0;
  });

  // The engine has just been cleaned, so the workbench's own notes of recodings, truncation and
  // PRAM are reset with it; otherwise they would describe changes the engine no longer holds.
  for (int32_t i = 1; i <= m.NVar; ++i) {
    VarRec& v = m.Var[i];
    v.RecodeCodelist.clear();
    v.RecodeFile.clear();
    v.Recoded = false;
    v.TruncDigits = 0;
    v.InRiskTable = false;
    v.PramOption = 0;
    v.PramBandwidth = -1;
  }

  if (!Engine(ui, [&] { return engine.SetNumberVar(m.NVar); })) return Fail(list, "Error SetNumberVar");

  // -1 stands for no weight variable. The first one found wins: with weights at 3 and 7, every
  // SetTable call gets 3.
  int32_t weightIndex = -1;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    VarRec& v = m.Var[i];
    FitToLength(v.Missing1, v.Length);
    // An empty Missing2 stays empty, so the engine receives no padded text for a code that was not
    // given.
    if (!v.Missing2.empty()) FitToLength(v.Missing2, v.Length);
    if (kel.FileType == 2 || kel.FileType == 3) v.StartPos = 1;
    // The related variable travels as its 1-based number; 0 means none was named or the name was
    // not found.
    int32_t relatedVar = 0;
    if (!v.Related.empty()) {
      for (int32_t j = 1; j <= m.NVar; ++j) {
        if (m.Var[j].Name == v.Related) relatedVar = j;
      }
    }
    const bool ok = Engine(ui, [&] {
      return engine.SetVariable(i, v.StartPos, v.Length, v.Decimals, v.Missing1, v.Missing2, v.IsHHIdent,
                                v.IsHHVar, v.IsCategorical, v.IsNumeric, v.IsWeight, relatedVar);
    });
    if (!ok) return Fail(list, "Error SetVariable " + std::to_string(i));
    if (v.IsWeight && weightIndex == -1) weightIndex = i;
  }

  if (spss) {
    // A failed export has shown its message and left no SPSSTemp.dat, so
    // the exploration below fails too.
    Label(ui, "Reopen SPSS");
    Engine(ui, [&] { return ExportSpssData(ui.Spss); });
  }

  Label(ui, "Explore datafile");
  Engine(ui, [&] {
    // Type 4 is treated like type 1 because the engine reads the exported fixed format text, not
    // the SPSS file itself.
    engine.SetInFileInfo(kel.FileType == 1 || kel.FileType == 4, kel.Separator, kel.FileType == 3);
    return 0;
  });
  int32_t varIndex = 0;
  const std::string exploreFile = spss ? s.Fn.TempDir + "/SPSSTemp.dat" : kel.DataFile;
  if (!Engine(ui, [&] { return engine.ExploreFile(exploreFile, d.ErrCode, d.ErrLine, varIndex); })) {
    std::string message = "Error in Explore file\r\ncode:" + CodeText(d.ErrCode) + ", line: " + NumberText(d.ErrLine);
    if (varIndex >= 1 && varIndex <= m.NVar) message += "\r\nVariable: " + m.Var[varIndex].Name;
    Label(ui, "");
    return Fail(list, message);
  }
  Label(ui, "");

  const int32_t nRows = static_cast<int32_t>(list.Size());
  if (!Engine(ui, [&] { return engine.SetNumberTab(nRows); })) return Fail(list, "Error SetNumberTab");

  int32_t maxDim = 1;
  for (const TableRow& row : list.Rows()) maxDim = std::max(maxDim, static_cast<int32_t>(row.Names.size()) + 1);
  d.MaxDim = maxDim;
  // Row 1 holds the thresholds and rows 2 and up the variable numbers, 0 where a table has fewer.
  // With a largest table of 3 names MaxDim is 4 and the first index runs to 5: a 3-name table
  // fills rows 2 to 4, and row 5 is 0.
  d.TableVars.assign(static_cast<size_t>(maxDim) + 2, std::vector<int32_t>(static_cast<size_t>(nRows) + 1, 0));
  d.NRiskTables = 0;

  for (int32_t i = 1; i <= nRows; ++i) {
    const TableRow& row = list.Rows()[static_cast<size_t>(i - 1)];
    const int32_t n = static_cast<int32_t>(row.Names.size());
    int32_t varList[kMaxTableVars] = {};
    for (int32_t k = 1; k <= n && k <= kMaxTableVars; ++k) {
      varList[k - 1] = VarIndexByName(row.Names[static_cast<size_t>(k - 1)]);
      if (varList[k - 1] > 0) m.Var[varList[k - 1]].InTable = true;
    }
    const int32_t threshold = WholeNumber(row.Threshold);
    const bool isBir = row.IsRisk;
    if (isBir) d.HasRiskTable = true;
    if (!Engine(ui, [&] { return engine.SetTable(i, threshold, n, varList, isBir, weightIndex); })) {
      return Fail(list, "Error Set table " + std::to_string(i));
    }
    d.TableVars[1][static_cast<size_t>(i)] = threshold;
    for (int32_t k = 1; k <= maxDim; ++k) {
      d.TableVars[static_cast<size_t>(k) + 1][static_cast<size_t>(i)] = k <= n ? varList[k - 1] : 0;
    }
    if (isBir && d.NRiskTables < kMaxRiskTables) {
      RiskTableRec& r = d.RiskTables[static_cast<size_t>(++d.NRiskTables)];
      r = RiskTableRec{};
      // Ties the risk slot to the engine's table number: when tables 2 and 3 of the list are risk
      // tables, slot 1 holds 2 and slot 2 holds 3.
      r.TabIndex = i;
      // The middle of the risk chart's slider, which runs from 0 to 100.
      r.IndSliderPos = 50;
      r.HHSliderPos = 50;
      for (int32_t k = 0; k < n; ++k) {
        if (varList[k] > 0) m.Var[varList[k]].InRiskTable = true;
      }
    }
  }

  d.NTab = nRows;
  Label(ui, "Compute tables");
  if (!Engine(ui, [&] { return engine.ComputeTables(d.ErrCode, d.ErrLine); })) {
    std::string message = "Error Compute table; " + CodeText(d.ErrCode);
    if (d.ErrLine > 0) message += "Line " + NumberText(d.ErrLine);
    return Fail(list, message);
  }
  if (d.HasRiskTable && d.HHIdentPresent) {
    Label(ui, "Compute Household-risk");
    if (!Engine(ui, [&] { return engine.CalculateBaseHouseholdRisk(d.ErrCode); })) {
      return Fail(list, "Error calculating the household risk\r\n" + CodeText(d.ErrCode));
    }
  }
  // While this stands, the risk chart uses the base household risk without calculating it again.
  d.HHRiskValid = true;
  d.KeptTableRows.clear();
  Label(ui, "");
  return CalculateResult::Done;
}

}  // namespace zev::gui
