// The set-up of the SPSS bridge tests: the service doubles, a fresh working
// state and bridge state, the PSPP-made fixtures, and metadata helpers.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_services.h"
#include "gui/core/spss_bridge.h"
#include "gui/core/working_state.h"
#include "pspp_fixture.h"

namespace zev::gui::test {

// The cases of a system file as PSPP converts them to CSV, by variable name.
inline std::map<std::string, std::vector<std::string>> PsppCases(const std::string& folder, const std::string& sav) {
  const std::string csv = folder + "/cases.csv";
  // Without this, a conversion that fails would leave the cases of an earlier call to be read as
  // if they were new.
  std::filesystem::remove(csv);
  EXPECT_EQ(RunProgram({"pspp-convert", sav, csv}, folder, folder + "/convert.log"), 0) << ReadText(folder + "/convert.log");
  const std::vector<std::string> lines = Lines(ReadText(csv));
  std::map<std::string, std::vector<std::string>> columns;
  if (lines.empty()) return columns;
  const std::vector<std::string> names = CsvCells(lines[0]);
  for (size_t r = 1; r < lines.size(); ++r) {
    const std::vector<std::string> cells = CsvCells(lines[r]);
    // Values are gathered per column in case order: the lines "AGE,SEX" and "34,F" add "34" under
    // AGE and "F" under SEX. A row with fewer cells than names adds nothing to the columns it
    // lacks.
    for (size_t c = 0; c < names.size() && c < cells.size(); ++c) columns[names[c]].push_back(cells[c]);
  }
  return columns;
}

// PSPP's variables table of a system file, one row per variable by name,
// and the value-label and document tables as text.
struct PsppDictionary {
  std::map<std::string, std::vector<std::string>> variables;
  std::string text;
};

// Runs PSPP once and keeps its whole output as text; the variables table is also cut out of it,
// row by row.
inline PsppDictionary ListDictionary(const std::string& folder, const std::string& sav) {
  PsppDictionary d;
  const std::string csv = folder + "/dict.csv";
  EXPECT_TRUE(RunPsppSyntax(folder, "GET FILE='" + sav + "'.\nDISPLAY DICTIONARY.\nDISPLAY DOCUMENTS.\nSHOW WEIGHT.\n", csv))
      << ReadText(folder + "/pspp.log");
  d.text = ReadText(csv);
  // True between the title of the variables table and the next empty line, so that rows of the
  // other tables are not taken for variables.
  bool inVariables = false;
  for (const std::string& line : Lines(d.text)) {
    if (line == "Table: Variables") {
      inVariables = true;
      continue;
    }
    if (line.empty()) inVariables = false;
    if (!inVariables || line.rfind("Name,", 0) == 0) continue;
    std::vector<std::string> cells = CsvCells(line);
    const std::string name = cells[0];
    // The name was copied before this, since erasing removes its cell. What stays are the
    // attributes from the third cell on.
    cells.erase(cells.begin(), cells.begin() + 2);  // name and position
    d.variables[name] = cells;
  }
  return d;
}

// Starts from the state's empty variable, so every field not set here has its default. The working
// state must therefore be set up before the call.
inline VarRec Variable(const std::string& name, bool categorical = true) {
  VarRec v = State().Data.EmptyVar;
  v.Name = name;
  v.IsCategorical = categorical;
  return v;
}

class SpssBridgeTest : public WorkbenchTest {
 protected:
  void SetUp() override {
    // The base class goes first here and last in TearDown, so the SPSS state is swapped only while
    // the base set-up stands.
    WorkbenchTest::SetUp();
    previousSpss_ = ReplaceSpssState(std::make_unique<SpssModuleState>());
  }
  void TearDown() override {
    ReplaceSpssState(std::move(previousSpss_));
    WorkbenchTest::TearDown();
  }

  std::string Fixture(SavVariant variant = SavVariant::kPlain) {
    const std::string path = MakeSavFixture(Scratch(), variant);
    // A non-fatal check, because a function that returns a value cannot use the ASSERT macros.
    // After a failure the caller gets the empty path.
    EXPECT_FALSE(path.empty()) << "pspp could not make the fixture (test.sh installs pspp):\n"
                               << ReadText(Scratch() + "/pspp.log");
    return path;
  }

  // Sets the metadata variables: name and whether categorical, numeric,
  // weight or household identifier.
  void SetVariables(const std::vector<VarRec>& vars) {
    MetadataRec& meta = State().Data.Metadata;
    meta.NVar = static_cast<int32_t>(vars.size());
    // The record counts from 1: vars[0] goes to Var[1], and Var[0] is left alone.
    for (size_t k = 0; k < vars.size(); ++k) meta.Var[k + 1] = vars[k];
    State().Kel.FileType = 4;
  }

  const VarRec& Var(const std::string& name) {
    const MetadataRec& meta = State().Data.Metadata;
    for (int32_t i = 1; i <= meta.NVar; ++i) {
      if (meta.Var[static_cast<size_t>(i)].Name == name) return meta.Var[static_cast<size_t>(i)];
    }
    // An unknown name is recorded as a failure, but element 0 still gives the caller a valid
    // reference, so the test can go on. Spss does the same.
    ADD_FAILURE() << name << " is no metadata variable";
    return meta.Var[0];
  }

  const SpssVarRec& Spss(const std::string& name) {
    const SpssModuleState& s = SpssState();
    for (int32_t k = 1; k <= s.NSpssVars; ++k) {
      if (s.SpssVars[static_cast<size_t>(k)].Name == name) return s.SpssVars[static_cast<size_t>(k)];
    }
    ADD_FAILURE() << name << " is not in the dictionary";
    return s.SpssVars[0];
  }

  bool Open(const std::string& sav) {
    // The path goes into the state as well as to the call, because the syntax writers take the
    // input file from the state.
    State().Kel.DataFile = sav;
    return OpenSpssFile(sav);
  }

  std::string LastMessage() const { return messages.LastPrompt(); }

 private:
  std::unique_ptr<SpssModuleState> previousSpss_;
};

}  // namespace zev::gui::test
