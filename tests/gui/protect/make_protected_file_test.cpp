// The plain steps of Make file against the recording engine.
#include "gui/protect/make_protected_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "output_fixture.h"

namespace zev::gui::test {
namespace {

using Calls = std::vector<std::string>;

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class MakeProtectedFileTest : public OutputRoadTest {};

// A table counts as specified when either threshold is above zero. The result is the number of the
// first table with both at zero, counted from 1, or 0 when there is none. In the last case table 1
// has 0.3, so the answer is 2.
TEST_F(MakeProtectedFileTest, RiskCheckNamesTheFirstRiskTableWithoutThreshold) {
  const struct {
    std::vector<std::pair<double, double>> thresholds;  // individual, household
    int32_t expected;
  } cases[] = {
      {{}, 0},
      {{{0.3, 0}}, 0},
      {{{0, 0.2}}, 0},
      {{{0, 0}}, 1},
      {{{0.3, 0}, {0, 0}}, 2},
  };
  for (const auto& c : cases) {
    ZeVirekData d;
    d.NRiskTables = static_cast<int32_t>(c.thresholds.size());
    for (size_t i = 0; i < c.thresholds.size(); ++i) {
      // RiskTables is filled from index 1, so case entry 0 becomes table 1.
      d.RiskTables[i + 1].BIRThreshold = c.thresholds[i].first;
      d.RiskTables[i + 1].BHRThreshold = c.thresholds[i].second;
    }
    EXPECT_EQ(RiskTableWithoutThreshold(d), c.expected);
  }
  EXPECT_EQ(RiskCheckMessage(1), "No risk value has been specified for risktable 1\r\nGo back to risk-specification");
}

// The base name is cut at its first dot, not the last: data.part.saf gives data.html. A name
// without a dot just gets the extension appended.
TEST_F(MakeProtectedFileTest, CompanionsEndTheBaseNameAtTheFirstDot) {
  const std::string folder = Folder() + "/";
  EXPECT_EQ(CompanionName(folder + "my.data.saf", ".rds"), folder + "my.rds");
  EXPECT_EQ(CompanionName(folder + "data.part.saf", ".html"), folder + "data.html");
  EXPECT_EQ(CompanionName(folder + "plain", ".rds"), folder + "plain.rds");
  // Once the file exists the path helpers split it the same way.
  dir.Write("my.data.saf", "x");
  EXPECT_EQ(CompanionName(folder + "my.data.saf", ".rds"), folder + "my.rds");
}

// The check covers the protected file and the companions derived from its name. It returns the
// input that would be lost, or an empty string.
TEST_F(MakeProtectedFileTest, AnOutputThatWouldReplaceAnInputIsFound) {
  ZeKelVirekData& kel = State().Kel;
  kel.DataFile = dir.Write("micro.asc", "1\r\n");
  kel.MetaFile = dir.Write("out.rds", "A 1 1\r\n");
  // The folder has to exist so that the path sub/../micro.asc below leads to the data file.
  std::filesystem::create_directories(Folder() + "/sub");
  const std::string folder = Folder() + "/";
  EXPECT_EQ(ReplacedInput(folder + "micro.asc", kel), kel.DataFile);
  EXPECT_EQ(ReplacedInput(folder + "sub/../micro.asc", kel), kel.DataFile);
  // out.saf itself is no input, but the metadata written beside it would be out.rds, the MetaFile.
  // The next name, out.x.saf, ends up at the same out.rds because of its first dot.
  EXPECT_EQ(ReplacedInput(folder + "out.saf", kel), kel.MetaFile);  // its .rds
  EXPECT_EQ(ReplacedInput(folder + "out.x.saf", kel), kel.MetaFile);
  EXPECT_EQ(ReplacedInput(folder + "safe.saf", kel), "");
  EXPECT_EQ(ReplacedInputMessage(kel.DataFile),
            "The protected file, its metadata or its report would replace " + kel.DataFile);
}

// Variables of change files: name, file, column, method.
struct ChangeVar {
  const char* name;
  int32_t file, column, method;
};

// Sets the change file fields of the variables found by name. Others keep what they had, so a
// caller that runs several cases must clear ChangeFileNo itself.
void SetChangeFiles(int32_t count, const std::vector<ChangeVar>& vars) {
  State().Data.NChangeFiles = count;
  MetadataRec& m = State().Data.Metadata;
  for (const ChangeVar& c : vars) {
    for (int32_t i = 1; i <= m.NVar; ++i) {
      if (m.Var[i].Name == c.name) {
        m.Var[i].ChangeFileNo = c.file;
        m.Var[i].ChangeColumn = c.column;
        m.Var[i].ChangeMethod = c.method;
      }
    }
  }
}

// The variable list follows the columns of the file, not the variable numbers: INCOME (3) in
// column 1 and AGE (1) in column 2 give "3,1". A file that no variable uses any more is left out,
// so the engine's numbers close up while the file name keeps its own number, as in SetChangeFile 1
// with virekRS2out.tmp. With no change files the engine isn't called.
TEST_F(MakeProtectedFileTest, ChangeFilesAreRegisteredInColumnOrder) {
  Add("AGE");
  Add("SEX");
  Add("INCOME", false, false);
  Add("WAGE", false, false);
  const std::string t = Folder();
  const struct {
    const char* what;
    int32_t count;
    std::vector<ChangeVar> vars;
    Calls calls;
  } cases[] = {
      {"selected as INCOME then AGE", 1, {{"INCOME", 1, 1, 1}, {"AGE", 1, 2, 1}},
       {"SetNumberOfChangeFiles 1", "SetChangeFile 1 " + t + "/virekMA1out.tmp 3,1 ,"}},
      {"the second took over the first", 2, {{"INCOME", 2, 1, 2}, {"WAGE", 2, 2, 2}},
       {"SetNumberOfChangeFiles 1", "SetChangeFile 1 " + t + "/virekRS2out.tmp 3,4 ,"}},
      {"three methods", 3, {{"INCOME", 1, 1, 3}, {"WAGE", 2, 1, 5}, {"AGE", 3, 1, 1}},
       {"SetNumberOfChangeFiles 3", "SetChangeFile 1 " + t + "/virekQM1out.tmp 3 ,",
        "SetChangeFile 2 " + t + "/virekSU2out.tmp 4 ,", "SetChangeFile 3 " + t + "/virekMA3out.tmp 1 ,"}},
      {"no change file", 0, {}, {}},
  };
  for (const auto& c : cases) {
    // The state lives on across the cases, so the assignments of the previous case are removed
    // first.
    for (int32_t i = 1; i <= 4; ++i) State().Data.Metadata.Var[i].ChangeFileNo = 0;
    SetChangeFiles(c.count, c.vars);
    engine.calls.clear();
    EXPECT_EQ(RegisterChangeFiles(engine), "") << c.what;
    EXPECT_EQ(engine.calls, c.calls) << c.what;
  }
}

// The variables left in a file must fill columns 1 to k without a gap. File 1 keeps two variables,
// in columns 1 and 3, where 1 and 2 are needed. The columns are checked before any call, so the
// engine isn't left with half a registration.
TEST_F(MakeProtectedFileTest, ColumnsThatAreNotOneToKStopBeforeTheEngineIsCalled) {
  Add("A");
  Add("B");
  Add("C");
  // Run 1 wrote A, B, C; run 2 took B over: file 1 keeps columns 1 and 3.
  SetChangeFiles(2, {{"A", 1, 1, 1}, {"B", 2, 1, 2}, {"C", 1, 3, 1}});
  EXPECT_EQ(RegisterChangeFiles(engine), "error setting replacefile 1");
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(MakeProtectedFileTest, ARefusedChangeFileStopsTheRoad) {
  Add("A");
  Add("B");
  SetChangeFiles(2, {{"A", 1, 1, 1}, {"B", 2, 1, 1}});
  engine.refuse = {"SetChangeFile"};
  EXPECT_EQ(RegisterChangeFiles(engine), "error setting replacefile 1");
  // The two calls are the number of files and the refused first file; the second file is never
  // tried.
  EXPECT_EQ(engine.calls.size(), 2u);
}

// The options are sent variable by variable after one call that clears the old ones. Within a
// variable the order is priority, bottom coding, top coding, rounding and weight noise.
TEST_F(MakeProtectedFileTest, OptionsGoInTheirOrderPerVariable) {
  VarRec& a = Add("AGE");
  a.SuppressWeight = 70;
  // Zero is a valid limit, so the bottom coding is expected even with the value 0, together with
  // its replacement text.
  a.BottomValue = 0;
  a.BottomReplacement = "0-";
  VarRec& inc = Add("INCOME", false, false);
  // The value has to arrive as 100000 and not in exponent form.
  inc.TopValue = 1e5;
  inc.TopReplacement = ">100000";
  inc.RoundingBase = 100;
  inc.Decimals = 2;
  inc.WeightNoise = 5;  // not the weight: not sent
  VarRec& w = Add("WGT", false, false);
  w.IsWeight = true;
  w.WeightNoise = 2.5;
  EXPECT_EQ(SendVariableOptions(engine, State().Data.Metadata), "");
  EXPECT_EQ(engine.calls, (Calls{"MakeFileSafeClearOptions", "SetSuppressPrior 1 70", "SetCodingBottom 1 0 0- F",
                                 "SetCodingTop 2 100000 >100000 F", "SetRound 2 100 2 F",
                                 "SetWeightNoise 3 2.5 F"}));
}

// One variable gets all five options, so each refusal stops at a different point. The second
// variable would add calls if the loop went on after a refusal.
TEST_F(MakeProtectedFileTest, TheFirstRefusedOptionStopsWithItsMessage) {
  VarRec& a = Add("AGE");
  a.BottomReplacement = "0-";
  a.TopReplacement = "99+";
  a.RoundingBase = 5;
  a.IsWeight = true;
  a.WeightNoise = 1;
  Add("SEX");
  const struct {
    const char* op;
    const char* message;
    // The count is the clear plus the options up to and including the refused one. Bottom coding
    // is the second option, so refusing it gives 3.
    size_t calls;  // including the clear
  } cases[] = {
      {"SetSuppressPrior", "Error with priorities", 2},
      {"SetCodingBottom", "Error with Bottomcoding", 3},
      {"SetCodingTop", "Error with Topcoding", 4},
      {"SetRound", "Error with Rounding", 5},
      {"SetWeightNoise", "Error with weight noise", 6},
  };
  for (const auto& c : cases) {
    engine.calls.clear();
    // The assignment replaces the list, so just one operation is refused in each case.
    engine.refuse = {c.op};
    EXPECT_EQ(SendVariableOptions(engine, State().Data.Metadata), c.message);
    EXPECT_EQ(engine.calls.size(), c.calls) << c.op;
  }
}

// Without a household identifier the option is 0 whatever the choice. With one, the choices 0 to 2
// become the engine's options 1 to 3.
TEST_F(MakeProtectedFileTest, HouseholdOptionFollowsTheChoice) {
  EXPECT_EQ(HHIdentOption(false, 2), 0);
  EXPECT_EQ(HHIdentOption(true, 0), 1);
  EXPECT_EQ(HHIdentOption(true, 1), 2);
  EXPECT_EQ(HHIdentOption(true, 2), 3);
}

// Only type 1 is written as fixed format, and only type 3 gets a list of names. That list must
// match the columns written, so HH drops out of it when choice 2 removes the identifier.
TEST_F(MakeProtectedFileTest, OutFileInfoAndWriteForEachFileType) {
  Add("HH", false, false).IsHHIdent = true;
  Add("B");
  Add("C");
  State().Data.HHIdentPresent = true;
  State().Kel.Separator = ";";
  const struct {
    int32_t fileType;
    int32_t choice;
    const char* outInfo;
  } cases[] = {
      {1, 0, "SetOutFileInfo T [;] [] T"},
      {2, 1, "SetOutFileInfo F [;] [] T"},
      {3, 0, "SetOutFileInfo F [;] [HH;B;C] T"},
      {3, 2, "SetOutFileInfo F [;] [B;C] T"},
  };
  for (const auto& c : cases) {
    State().Kel.FileType = c.fileType;
    MakeFileChoices choices;
    choices.SafeName = "/x/safe.saf";
    choices.WithEntropy = true;
    choices.HHIdentChoice = c.choice;
    choices.RandomizeOutput = c.fileType == 1;
    engine.calls.clear();
    EXPECT_TRUE(WriteProtectedFile(engine, State(), choices));
    // The flags after the name are prior and entropy, then the household option, which is the
    // choice plus 1, and the random order.
    EXPECT_EQ(engine.calls, (Calls{c.outInfo, "MakeFileSafe /x/safe.saf F T " + std::to_string(c.choice + 1) + " " +
                                                  (c.fileType == 1 ? "T" : "F") + " F"}));
  }
  // A refusal by the engine must come back as false and not be swallowed.
  engine.writeOk = false;
  EXPECT_FALSE(WriteProtectedFile(engine, State(), MakeFileChoices{}));
}

// Three lines, each ended by CR LF: the chosen name, then the metadata and the report under the
// name cut at the first dot. A file that can't be created gives false.
TEST_F(MakeProtectedFileTest, OutputNamesFileNamesTheThreeFiles) {
  const std::string names = dir.File("names.txt");
  const std::string safe = Folder() + "/my.data.saf";
  ASSERT_TRUE(WriteOutputNamesFile(names, safe));
  EXPECT_EQ(zev::test::ReadAll(names),
            safe + "\r\n" + Folder() + "/my.rds\r\n" + Folder() + "/my.html\r\n");
  EXPECT_FALSE(WriteOutputNamesFile(Folder() + "/no/such/folder/names.txt", safe));
}

}  // namespace
}  // namespace zev::gui::test
