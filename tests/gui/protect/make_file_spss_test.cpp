// Make file for an SPSS system file, with the real engine on a file PSPP
// makes: the engine writes the protected text into TempDir, the SPSS bridge
// turns it into the chosen .sav with its progress on the window's label,
// the household identifier left out and the cases in input order.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/pspp_fixture.h"
#include "engine/newzevir_ctrl.h"
#include "gui/core/sav_file.h"
#include "gui/core/spss_bridge.h"
#include "gui/protect/make_protected_file.h"
#include "output_fixture.h"

namespace zev::gui::test {
namespace {

// Keeps the texts in the order they were shown but only the latest percentage. The start value -1
// is no percentage, so a conversion that never reports can be told from one that stops at 0.
class RecordedProgress : public SpssProgress {
 public:
  void ShowText(const std::string& text) override { texts.push_back(text); }
  void ShowPercent(int32_t percent) override { last = percent; }
  std::vector<std::string> texts;
  int32_t last = -1;
};

// Collects the first value of each case in file order. A failed read is recorded as a test failure
// here, so two unreadable files can't pass as equal through two empty vectors.
std::vector<double> Ages(const std::string& sav) {
  std::vector<double> ages;
  SavError error;
  EXPECT_TRUE(ReadSavCases(sav, [&ages](int64_t, const std::vector<SavValue>& v) {
    ages.push_back(v[0].number);
    return true;
  }, error)) << error.message;
  return ages;
}

class MakeFileSpssTest : public OutputRoadTest {
 protected:
  void SetUp() override {
    OutputRoadTest::SetUp();
    // The SPSS module state is shared beyond this fixture. Each test gets a fresh one, and the old
    // one is held in previousSpss_ until TearDown puts it back.
    previousSpss_ = ReplaceSpssState(std::make_unique<SpssModuleState>());
    sav_ = MakeSavFixture(Folder(), SavVariant::kPlain);
    ASSERT_FALSE(sav_.empty()) << "pspp could not make the fixture (test.sh installs pspp)";
    WorkingState& s = State();
    s.Kel.DataFile = sav_;
    s.Kel.FileType = 4;
    // The order of the Add calls gives the numbers: AGE 1, SEX 2, HHID 3, INCOME 4, WGT 5.
    Add("AGE", true, false).Missing1 = "";
    Add("SEX", true, true);
    VarRec& hh = Add("HHID", false, false);
    hh.IsHHIdent = true;
    Add("INCOME", false, false);
    Add("WGT", false, false).IsWeight = true;
    s.Data.HHIdentPresent = true;
    ASSERT_TRUE(OpenSpssFile(sav_)) << messages.LastPrompt();
    // Must come before the loop below, which hands StartPos and Length to the engine.
    SpssStartPositions();
    const MetadataRec& m = s.Data.Metadata;
    ASSERT_TRUE(real.SetNumberVar(m.NVar));
    for (int32_t i = 1; i <= m.NVar; ++i) {
      const VarRec& v = m.Var[static_cast<size_t>(i)];
      ASSERT_TRUE(real.SetVariable(i, v.StartPos, v.Length, v.Decimals, v.Missing1, v.Missing2, v.IsHHIdent,
                                   v.IsHHVar, v.IsCategorical, v.IsNumeric, v.IsWeight, 0))
          << v.Name;
    }
    // Writes the cases as text to SPSSTemp.dat in TempDir. The engine explores that text as a
    // fixed format file and not the system file itself.
    ASSERT_TRUE(ExportSpssData());
    real.SetInFileInfo(true, ";", false);
    int32_t error = 0, line = 0, var = 0;
    ASSERT_TRUE(real.ExploreFile(s.Fn.TempDir + "/SPSSTemp.dat", error, line, var)) << error;
    ASSERT_TRUE(real.SetNumberTab(1));
    // One table of dimension 1 with threshold 1 on SEX. AGE is in no table, so its values can be
    // compared with the input later.
    const int32_t table[] = {2};
    ASSERT_TRUE(real.SetTable(1, 1, 1, table, false, 0));
    int32_t tableIndex = 0;
    ASSERT_TRUE(real.ComputeTables(error, tableIndex)) << error;
  }
  void TearDown() override {
    // Restored before the base fixture is torn down; the move leaves previousSpss_ empty.
    ReplaceSpssState(std::move(previousSpss_));
    OutputRoadTest::TearDown();
  }

  zev::NewZeVirCtrl real;
  std::string sav_;

 private:
  std::unique_ptr<SpssModuleState> previousSpss_;
};

TEST_F(MakeFileSpssTest, TheProtectedTextBecomesTheChosenSystemFile) {
  MakeFileChoices choices;
  choices.SafeName = Folder() + "/safe.sav";
  choices.HHIdentChoice = 2;        // removed
  choices.RandomizeOutput = true;   // never for SPSS input
  ASSERT_EQ(SendVariableOptions(real, State().Data.Metadata), "");
  RecordedProgress progress;
  ASSERT_TRUE(WriteProtectedFile(real, State(), choices, &progress))
      << messages.LastPrompt();
  // The engine's own output, still there after the conversion to the chosen file.
  EXPECT_TRUE(std::filesystem::exists(State().Fn.TempDir + "/SPSSSafe.Dat"));
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"Updating system file", "Convert new file to SPSS"}));
  EXPECT_EQ(progress.last, 100);
  SavDictionary written;
  SavError error;
  ASSERT_TRUE(ReadSavDictionary(choices.SafeName, written, error)) << error.message;
  for (const SavVariable& v : written.variables) EXPECT_NE(v.name, "HHID");
  // Only four of the declared variables stay once HHID is removed. Thirteen in the output means
  // that variables never declared to the engine are carried over as well.
  EXPECT_EQ(written.variables.size(), 13u);
  // Equal vectors show that the order was kept although RandomizeOutput is set.
  EXPECT_EQ(Ages(choices.SafeName), Ages(sav_));  // the cases in input order
}

TEST_F(MakeFileSpssTest, AFailedConversionFailsMakeFile) {
  MakeFileChoices choices;
  // The engine writes its text to TempDir, which exists, so the failure comes only when the
  // conversion writes to the missing folder.
  choices.SafeName = Folder() + "/no such folder/safe.sav";
  ASSERT_EQ(SendVariableOptions(real, State().Data.Metadata), "");
  EXPECT_FALSE(WriteProtectedFile(real, State(), choices));
  // Exactly one message is expected; the ASSERT also guards the index in the next check.
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_NE(messages.boxes[0].prompt.find("No such file or directory"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(choices.SafeName));
}

}  // namespace
}  // namespace zev::gui::test
