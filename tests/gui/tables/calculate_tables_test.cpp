// Calculate tables against the recording engine fake: the call sequence
// with its arguments and the state afterwards, each failing step's message
// with the list kept, the empty list, and an SPSS file explored through its
// export.
#include "gui/tables/calculate_tables.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_components.h"
#include "fake_services.h"
#include "gui/core/spss_bridge.h"
#include "pspp_fixture.h"
#include "tables_test_support.h"

namespace zev::gui::test {
namespace {

using Lines = std::vector<std::string>;

// Fixture for the CalculateTables tests: SetUp fills the shared state and the table list, Run
// makes the call, and the members collect what the call reports. The tests then compare the
// engine's recorded call strings, State(), the message boxes and the stored settings.
class CalculateTest : public WorkbenchTest {
 protected:
  // Builds five variables whose indexes 1 to 5 follow the order of the AddVar calls, and two
  // tables, the second of them a risk table. The expected strings in the tests depend on this
  // order, so a variable inserted in between shifts their numbers.
  void SetUp() override {
    WorkbenchTest::SetUp();
    State().Kel.DataFile = "/data/p.csv";
    State().Kel.FileType = 2;
    State().Kel.Separator = ";";
    MetadataRec& m = State().Data.Metadata;
    age = AddVar("AGE", 1, 3);
    // Only a fixed format file may keep this position. With file type 2 the run replaces it by 1,
    // with type 1 it is sent as 7.
    m.Var[age].StartPos = 7;
    // Both missing values deliberately differ from the width of 3: "99" has to be padded on the
    // left to " 99", and "9999" has to be cut to "999".
    m.Var[age].Missing1 = "99";
    m.Var[age].Missing2 = "9999";
    // Traces of an earlier recoding and of PRAM, which a successful run has to clear because the
    // data is read afresh.
    m.Var[age].RecodeFile = "age.grc";
    m.Var[age].Recoded = true;
    m.Var[age].PramOption = 2;
    sex = AddVar("SEX", 1, 1);
    hh = AddVar("HH", 0, 4);
    m.Var[hh].IsCategorical = false;
    m.Var[hh].IsHHIdent = true;
    w = AddVar("W", 0, 5);
    m.Var[w].IsCategorical = false;
    m.Var[w].IsNumeric = true;
    m.Var[w].IsWeight = true;
    reg = AddVar("REG", 2, 2);
    // The relation is held by name, while the engine takes an index: SEX is variable 2, so the
    // call for REG ends in 2.
    m.Var[reg].Related = "SEX";
    // SEX is named before AGE on purpose. The engine call, TableVars and the kept rows all show
    // the variables in index order, 1 and then 2.
    list.AddTable("3", {sex, age}, true, p.prompts);
    list.AddTable("5", {reg}, true, p.prompts);
    // Row numbers in the list count from 0, so this marks the REG table, which the engine and
    // State() know as table 2.
    size_t s = 1;
    list.SetRisk(s, 1, p.prompts);
    engine.SucceedLoading();
    engine.results["CalculateBaseHouseholdRisk"] = true;
  }
  // The box text is the household threshold as typed. It ends up in tresh[0] and as the last
  // argument of each SetTable call.
  CalculateResult Run(const std::string& box = "4") {
    CalculateUi ui{[this](const std::string& t) { labels.push_back(t); },
                   [this](bool busy) { busyDepth += busy ? 1 : -1; maxBusy = std::max(maxBusy, busyDepth); }};
    return CalculateTables(engine, list, box, tresh, ui);
  }
  int32_t age = 0, sex = 0, hh = 0, w = 0, reg = 0;
  TableList list;
  RecordingPrompts p;
  FakeEngine engine;
  // Entry 0 starts at 1 and Run's default box text is "4", so a 4 found there afterwards can only
  // come from the box.
  std::array<int32_t, 11> tresh{{1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  Lines labels;
  int busyDepth = 0;
  int maxBusy = 0;
};

TEST_F(CalculateTest, SendsEverythingInOrderAndPublishesTheState) {
  // The typed text has a leading blank, a fraction and a stray letter, and still has to be read as
  // 4.
  EXPECT_EQ(Run(" 4.5x"), CalculateResult::Done);
  // After index, start position and width come the missing values: an empty first one becomes
  // blanks of the full width, an empty second one stays empty. Of the closing numbers, the first
  // is 1 for the household identifier HH, the third is 1 for the categorical variables, the fourth
  // and fifth are 1 for the numeric weight W, and the last is the related variable. SetTable gives
  // table, threshold, number of variables, the variables, the risk flag and the household
  // threshold.
  EXPECT_EQ(engine.calls, (Lines{
                              "CleanAll",
                              "SetNumberVar 5",
                              "SetVariable 1 1 3 0 \" 99\" \"999\" 0 0 1 0 0 0",
                              "SetVariable 2 1 1 0 \" \" \"\" 0 0 1 0 0 0",
                              "SetVariable 3 1 4 0 \"    \" \"\" 1 0 0 0 0 0",
                              "SetVariable 4 1 5 0 \"     \" \"\" 0 0 0 1 1 0",
                              "SetVariable 5 1 2 0 \"  \" \"\" 0 0 1 0 0 2",
                              "SetInFileInfo 0 \";\" 0",
                              "ExploreFile \"/data/p.csv\"",
                              "SetNumberTab 2",
                              "SetTable 1 3 2 1 2 0 4",
                              "SetTable 2 5 1 5 1 4",
                              "ComputeTables",
                              "CalculateBaseHouseholdRisk",
                          }));
  EXPECT_EQ(busyDepth, 0);
  EXPECT_EQ(maxBusy, 1);
  const ZeVirekData& d = State().Data;
  EXPECT_EQ(d.NTab, 2);
  // One more than the largest number of variables in a table: the first table has two, so 3.
  EXPECT_EQ(d.MaxDim, 3);
  // The first index is the slot and the second the table. Slot 1 holds the threshold and the
  // variables follow from slot 2, so table 1 reads 3, 1, 2.
  EXPECT_EQ(d.TableVars[1][1], 3);
  EXPECT_EQ(d.TableVars[2][1], 1);
  EXPECT_EQ(d.TableVars[3][1], 2);
  EXPECT_EQ(d.TableVars[1][2], 5);
  EXPECT_EQ(d.TableVars[2][2], 5);
  // Table 2 has a single variable, and its unused slot has to be 0.
  EXPECT_EQ(d.TableVars[3][2], 0);
  EXPECT_EQ(d.NRiskTables, 1);
  // Risk tables are numbered from 1 on their own. The first of them refers to table 2 of the full
  // list.
  EXPECT_EQ(d.RiskTables[1].TabIndex, 2);
  EXPECT_EQ(d.RiskTables[1].IndSliderPos, 50);
  EXPECT_EQ(d.RiskTables[1].HHSliderPos, 50);
  EXPECT_EQ(d.RiskTables[1].BIRThreshold, 0);
  EXPECT_TRUE(d.HasRiskTable);
  EXPECT_TRUE(d.HHIdentPresent);
  EXPECT_TRUE(d.HHRiskValid);
  const MetadataRec& m = d.Metadata;
  EXPECT_TRUE(m.Var[age].InTable);
  EXPECT_TRUE(m.Var[reg].InTable);
  EXPECT_FALSE(m.Var[hh].InTable);
  EXPECT_TRUE(m.Var[reg].InRiskTable);
  EXPECT_FALSE(m.Var[age].InRiskTable);
  // The padded and cut values are written back to the metadata as well, so it agrees with what the
  // engine was sent.
  EXPECT_EQ(m.Var[age].Missing1, " 99");
  EXPECT_EQ(m.Var[age].Missing2, "999");
  EXPECT_EQ(m.Var[age].StartPos, 1);
  EXPECT_TRUE(m.Var[age].RecodeFile.empty());
  EXPECT_FALSE(m.Var[age].Recoded);
  EXPECT_EQ(m.Var[age].PramOption, 0);
  EXPECT_EQ(m.Var[age].PramBandwidth, -1);
  EXPECT_EQ(tresh[0], 4);
  // The thresholds are stored under their array index: entry 0 with the value from the box, entry
  // 10 as it was.
  EXPECT_EQ(settings.values.at(MemorySettingsStore::Key("Settings", "Tresh0")), "4");
  EXPECT_EQ(settings.values.at(MemorySettingsStore::Key("Settings", "Tresh10")), "10");
  // The empty texts clear the label, once after exploring and once at the end.
  EXPECT_EQ(labels, (Lines{"Explore datafile", "", "Compute tables", "Compute Household-risk", ""}));
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CalculateTest, AFixedFileKeepsItsStartPositions) {
  State().Kel.FileType = 1;
  // The next line takes away the household identifier, so this step must not be reached and needs
  // no scripted result.
  engine.results.erase("CalculateBaseHouseholdRisk");
  State().Data.Metadata.Var[hh].IsHHIdent = false;
  ASSERT_EQ(Run(), CalculateResult::Done);
  EXPECT_EQ(engine.CallsOf("SetVariable 1 ")[0], "SetVariable 1 7 3 0 \" 99\" \"999\" 0 0 1 0 0 0");
  EXPECT_EQ(engine.CallsOf("SetInFileInfo")[0], "SetInFileInfo 1 \";\" 0");
  EXPECT_TRUE(engine.CallsOf("CalculateBaseHouseholdRisk").empty());
  // Without a household identifier there is nothing to compute, and the household risk still
  // counts as valid.
  EXPECT_TRUE(State().Data.HHRiskValid);
}

TEST_F(CalculateTest, EachFailingStepSaysWhatFailedAndKeepsTheList) {
  const struct {
    const char* step;
    int32_t code;
    int32_t line;
    int32_t var;
    // Only the beginning of the message is compared, so the rows with codes such as 1005 and 1008
    // leave the engine's own error text open.
    const char* message;
  } cases[] = {
      {"SetNumberVar", 0, 0, 0, "Error SetNumberVar"},
      {"SetVariable", 0, 0, 0, "Error SetVariable 1"},
      {"ExploreFile", 1005, 5, 2, "Error in Explore file\r\ncode:"},
      {"ExploreFile", -1, 12, 9, "Error in Explore file\r\ncode:UnKnown Error (-1), line:  12"},
      {"SetNumberTab", 0, 0, 0, "Error SetNumberTab"},
      {"SetTable", 0, 0, 0, "Error Set table 1"},
      {"ComputeTables", -1, 0, 0, "Error Compute table; UnKnown Error (-1)"},
      {"ComputeTables", 1008, 2, 0, "Error Compute table; "},
      {"CalculateBaseHouseholdRisk", -1, 0, 0, "Error calculating the household risk\r\nUnKnown Error (-1)"},
  };
  for (const auto& c : cases) {
    messages.boxes.clear();
    // Emptied before each pass, so that the two rows found afterwards were kept by this very
    // failure.
    State().Data.KeptTableRows.clear();
    // Undoes the failure scripted by the previous case before the next step is made to fail.
    engine.SucceedLoading();
    engine.results["CalculateBaseHouseholdRisk"] = true;
    engine.results[c.step] = false;
    engine.errorCodes[c.step] = c.code;
    // The household step also takes its outcome and error code from separate members, so both have
    // to be set along with the general ones.
    engine.householdRiskOk = std::string(c.step) != "CalculateBaseHouseholdRisk";
    engine.householdRiskError = c.code;
    engine.errorLine = c.line;
    engine.errorVarIndex = c.var;
    EXPECT_EQ(Run(), CalculateResult::Failed) << c.step;
    ASSERT_EQ(messages.boxes.size(), 1u) << c.step;
    // Searching backwards from position 0 can only match at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(messages.boxes[0].prompt.rfind(c.message, 0), 0u) << messages.boxes[0].prompt;
    EXPECT_EQ(messages.boxes[0].style, kMsgCritical);
    EXPECT_EQ(messages.boxes[0].title, kAppTitle);
    // A failure at any of these steps leaves no tables in the state, while the specification
    // survives in KeptTableRows.
    EXPECT_EQ(State().Data.NTab, 0) << c.step;
    ASSERT_EQ(State().Data.KeptTableRows.size(), 2u) << c.step;
    EXPECT_EQ(State().Data.KeptTableRows[1].Threshold, "5");
    EXPECT_TRUE(State().Data.KeptTableRows[1].IsRisk);
    EXPECT_EQ(State().Data.KeptTableRows[0].Names, (Lines{"AGE", "SEX"}));
  }
  // The explore message names the variable, the counting message its table.
  engine.SucceedLoading();
  engine.results["ExploreFile"] = false;
  engine.errorCodes["ExploreFile"] = -1;
  engine.errorLine = 5;
  // Index 5 is REG, whose name has to appear on a line of its own. The number 5 in the text is the
  // line number, printed with a leading blank after the one in the message.
  engine.errorVarIndex = 5;
  messages.boxes.clear();
  Run();
  EXPECT_EQ(messages.boxes[0].prompt, "Error in Explore file\r\ncode:UnKnown Error (-1), line:  5\r\nVariable: REG");
  engine.SucceedLoading();
  engine.results["ComputeTables"] = false;
  engine.errorCodes["ComputeTables"] = -7;
  engine.errorLine = 2;
  messages.boxes.clear();
  Run();
  EXPECT_EQ(messages.boxes[0].prompt, "Error Compute table; UnKnown Error (-7)Line  2");
  // A success drops the kept rows.
  engine.SucceedLoading();
  // The last case of the loop left this false. The two runs above failed before the household
  // step, so it did not matter until now.
  engine.householdRiskOk = true;
  EXPECT_EQ(Run(), CalculateResult::Done);
  EXPECT_TRUE(State().Data.KeptTableRows.empty());
}

TEST_F(CalculateTest, AnEmptyListTouchesNeitherEngineNorSettings) {
  list.Clear();
  EXPECT_EQ(Run(), CalculateResult::NoTables);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].prompt, "No tables specified yet");
  EXPECT_EQ(messages.boxes[0].style, kMsgInformation);
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(settings.values.empty());
}

TEST_F(CalculateTest, AnSpssFileIsExploredThroughItsExport) {
  State().Kel.FileType = 4;
  State().Kel.DataFile = Scratch() + "/missing.sav";
  // The export fails on the missing file with its own message; the engine
  // is then sent the export's name, and its exploration decides.
  engine.results["ExploreFile"] = false;
  engine.errorCodes["ExploreFile"] = 1000;
  EXPECT_EQ(Run(), CalculateResult::Failed);
  EXPECT_EQ(engine.CallsOf("ExploreFile")[0], "ExploreFile \"" + State().Fn.TempDir + "/SPSSTemp.dat\"");
  // AGE is 3 wide and starts at 1, so SEX starts at 4. The positions are computed for the export,
  // and the 7 stored for AGE plays no part.
  EXPECT_EQ(engine.CallsOf("SetVariable 2 ")[0], "SetVariable 2 4 1 0 \" \" \"\" 0 0 1 0 0 0");
  // The export is announced with 1, the same value a fixed format file gets, although the file
  // type in the state is 4.
  EXPECT_EQ(engine.CallsOf("SetInFileInfo")[0], "SetInFileInfo 1 \";\" 0");
  EXPECT_EQ(labels.at(0), "Reopen SPSS");
  EXPECT_EQ(State().Data.NTab, 0);
  EXPECT_EQ(State().Data.KeptTableRows.size(), 2u);
  // The last box is taken because the export has already shown a message of its own before it.
  EXPECT_EQ(messages.boxes.back().prompt.rfind("Error in Explore file", 0), 0u);
}

TEST_F(CalculateTest, AnSpssFileIsExportedForTheEngine) {
  // A system file made by PSPP, its dictionary read as Open Microdata does.
  auto previous = ReplaceSpssState(std::make_unique<SpssModuleState>());
  const std::string sav = MakeSavFixture(Scratch(), SavVariant::kPlain);
  ASSERT_FALSE(sav.empty()) << "pspp could not make the fixture (test.sh installs pspp)";
  State().Kel.FileType = 4;
  State().Kel.DataFile = sav;
  // Drops the five variables of SetUp, since the names have to match the dictionary of the system
  // file. Widths and missing values are left to OpenSpssFile.
  State().Data.Metadata.NVar = 0;
  AddVar("AGE", 1);
  AddVar("SEX", 1);
  AddVar("REGION", 2);
  ASSERT_TRUE(OpenSpssFile(sav));
  TableList spssList;
  spssList.AddTable("3", {1, 2}, true, p.prompts);
  class Recorded : public SpssProgress {
   public:
    void ShowText(const std::string& t) override { texts.push_back(t); }
    void ShowPercent(int32_t percent) override { last = percent; }
    Lines texts;
    // Stays at -1 if no percentage is reported at all.
    int32_t last = -1;
  } progress;
  int busyAtExport = 0;
  CalculateUi ui{[this](const std::string& t) { labels.push_back(t); },
                 [this](bool busy) { busyDepth += busy ? 1 : -1; }, &progress};
  // The busy depth seen while the export names its progress.
  class Watching : public SpssProgress {
   public:
    // Holds the depth by reference and reads it at the moment of the call. A copy would still show
    // the 0 from before the run.
    Watching(SpssProgress& inner, const int& depth, int& seen) : inner_(inner), depth_(depth), seen_(seen) {}
    void ShowText(const std::string& t) override { seen_ = depth_; inner_.ShowText(t); }
    void ShowPercent(int32_t percent) override { inner_.ShowPercent(percent); }
   private:
    SpssProgress& inner_;
    const int& depth_;
    int& seen_;
  } watching(progress, busyDepth, busyAtExport);
  ui.Spss = &watching;
  EXPECT_EQ(CalculateTables(engine, spssList, "4", tresh, ui), CalculateResult::Done);
  const MetadataRec& m = State().Data.Metadata;
  // The widths are 3, 3 and 2, so the variables start at 1, 1 + 3 = 4 and 4 + 3 = 7.
  EXPECT_EQ(m.Var[1].StartPos, 1);
  EXPECT_EQ(m.Var[2].StartPos, 4);
  EXPECT_EQ(m.Var[3].StartPos, 7);
  EXPECT_EQ(engine.CallsOf("SetVariable 1 ")[0], "SetVariable 1 1 3 0 \" 98\" \" 99\" 0 0 1 0 0 0");
  EXPECT_EQ(engine.CallsOf("ExploreFile")[0], "ExploreFile \"" + State().Fn.TempDir + "/SPSSTemp.dat\"");
  const Lines exported = test::Lines(ReadText(State().Fn.TempDir + "/SPSSTemp.dat"));
  ASSERT_EQ(exported.size(), 6u);
  // Reads as " 34", "M  " and "03": the number is right-aligned, the text is padded on the right,
  // and no separator stands between them.
  EXPECT_EQ(exported[0], " 34M  03");
  EXPECT_EQ(progress.texts, (Lines{"Exporting SPSS data"}));
  EXPECT_EQ(progress.last, 100);
  EXPECT_EQ(busyAtExport, 1);
  EXPECT_TRUE(std::filesystem::exists(State().Fn.TempDir + "/SPSSTemp.rdx"));
  ReplaceSpssState(std::move(previous));
}

}  // namespace
}  // namespace zev::gui::test
