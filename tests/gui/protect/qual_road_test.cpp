// The qualitative microaggregation road: its files byte for byte, the
// extract's record rule and free-format codes, AddKomma's checks, a run of
// the built tirbex with a fixed seed up to the protected file, and the
// refusals and failures that leave TempDir as it was.
#include "gui/protect/qual_road.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "gui/protect/change_file_records.h"
#include "roads_fixture.h"

namespace zev::gui::test {
namespace {

using zev::test::ReadAll;

// Takes the engine, the scratch folder and the loaders from RoadsTest; QualRoadRunTest below adds
// the data for whole runs.
class QualRoadTest : public RoadsTest {};

TEST_F(QualRoadTest, ParameterFilesByteForByte) {
  // Columns 12-13 hold 01, 02, 03 and the missing 99, and column 1 holds 1 and 2. The expected
  // lines therefore list three codes for REGION, without 99, and two for HOUSEHOLDREGION1.
  Load("1000001234501\r\n2000000100002\r\n1000000050003\r\n2000009999999\r\n",
       {{"REGION", 12, 2, true, false, "99"},
        {"HOUSEHOLDREGION1", 1, 1, true, false, "9"},
        {"INCOME", 7, 5, false, true, "99999"}});
  struct Case {
    int32_t var;
    // Name, start column, length, a 1, the number of codes and then the codes, each followed by a
    // blank. INCOME is not categorical, so its count is 0.
    const char* variablesLine;
    const char* methodsLine;
  } cases[] = {
      {1, "REGION          12  2 1 3  01 02 03 \r\n", "REGION           1   M\r\n"},
      {2, "HOUSEHOLDREGION1 1  1 1 2  1 2 \r\n", "HOUSEHOLDREGION1  1   M\r\n"},  // 15 or more: no padding
      {3, "INCOME          7  5 1 0  \r\n", "INCOME           1   M\r\n"},      // no codes
  };
  std::string allVariables, allMethods;
  for (const Case& c : cases) {
    EXPECT_EQ(TirbexVariablesText(engine, {c.var}), c.variablesLine) << c.var;
    EXPECT_EQ(TirbexMethodsText({c.var}), c.methodsLine) << c.var;
    allVariables += c.variablesLine;
    allMethods += c.methodsLine;
  }
  // The text for several variables is the single lines joined in selection order. The 1 in the
  // methods text stays the same for the second and third variable, so it is not their place in the
  // selection.
  EXPECT_EQ(TirbexVariablesText(engine, {1, 2, 3}), allVariables);
  EXPECT_EQ(TirbexMethodsText({1, 2, 3}), allMethods);
}

TEST_F(QualRoadTest, ExtractSkipsLinesThatAreNoRecords) {
  State().Data.Metadata.NVar = 2;
  State().Data.Metadata.Var[1].StartPos = 2;
  State().Data.Metadata.Var[1].Length = 2;
  State().Data.Metadata.Var[2].StartPos = 4;
  State().Data.Metadata.Var[2].Length = 1;
  // Three of the six lines count. The blank line, X and the E with a tab are skipped; EF5 is kept
  // although it ends before column 4, and CD34 although it ends in a bare LF.
  const std::string from = WriteFile("in.asc", "AB12\r\n\r\nX\r\nCD34\nE\t\r\nEF5\r\n");
  int64_t lines = 0;
  ASSERT_TRUE(WriteFixed(from, Scratch() + "/out.tmp", {1, 2}, 4, nullptr, lines));
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(ReadAll(Scratch() + "/out.tmp"), "B12\r\nD34\r\nF5\r\n");
  // Fields in selection order.
  ASSERT_TRUE(WriteFixed(from, Scratch() + "/out2.tmp", {2, 1}, 4, nullptr, lines));
  // EF5 has no column 4, so its second variable adds nothing: F5 comes out in both orders, shorter
  // than the rest and not padded.
  EXPECT_EQ(ReadAll(Scratch() + "/out2.tmp"), "2B1\r\n4D3\r\nF5\r\n");
}

TEST_F(QualRoadTest, ExtractProgressAfterEveryHundredLines) {
  State().Data.Metadata.NVar = 1;
  State().Data.Metadata.Var[1].StartPos = 1;
  State().Data.Metadata.Var[1].Length = 2;
  std::string content;
  for (int i = 0; i < 250; ++i) content += "12\r\n";
  const std::string from = WriteFile("in.asc", content);
  std::vector<int32_t> seen;
  int64_t lines = 0;
  ASSERT_TRUE(WriteFixed(from, Scratch() + "/out.tmp", {1}, 250, [&](int32_t p) { seen.push_back(p); }, lines));
  EXPECT_EQ(seen, (std::vector<int32_t>{40, 80}));
  // A record count below the lines read never gives more than 100.
  seen.clear();
  // 100 of 120 is 83.3, reported as 83, and 200 of 120 would be 166 without the cap.
  ASSERT_TRUE(WriteFixed(from, Scratch() + "/out.tmp", {1}, 120, [&](int32_t p) { seen.push_back(p); }, lines));
  EXPECT_EQ(seen, (std::vector<int32_t>{83, 100}));
}

// The extract holds the engine's codes, not the raw text: 1 comes out with a blank before it to
// fill REGION's two columns. The line of names is not counted.
TEST_F(QualRoadTest, FreeFormatGivesTheEnginesCodes) {
  Load("REGION;SEX\r\n1;M\r\n12;F\r\n 3;M\r\n", {{"REGION", 1, 2, true, false, "99"}, {"SEX", 1, 1, true, false, "9"}},
       3, ";");
  const std::string work = Scratch() + "/work";
  std::filesystem::create_directory(work);
  int64_t lines = 0;
  int32_t code = -1;
  ASSERT_TRUE(WriteFreeExtract(engine, work, work + "/x.tmp", {1, 2}, lines, code));
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(ReadAll(work + "/x.tmp"), " 1M\r\n12F\r\n 3M\r\n");
  ASSERT_TRUE(WriteFreeExtract(engine, work, work + "/y.tmp", {2, 1}, lines, code));
  EXPECT_EQ(ReadAll(work + "/y.tmp"), "M 1\r\nF12\r\nM 3\r\n");
}

// AddKomma puts a comma between the fields of each fixed line. A line must have exactly the sum of
// the widths, here 2 + 3 = 5, and the file exactly the expected number of lines. LF and CRLF both
// end a line; CRLF is written.
TEST_F(QualRoadTest, AddKommaChecksTheResult) {
  struct Case {
    const char* label;
    std::vector<int32_t> widths;
    const char* result;
    int64_t lines;
    const char* change;  // nullptr: refused
  } cases[] = {
      {"two fields", {2, 3}, "0120A\r\n03 7B\n", 2, "01,20A\r\n03, 7B\r\n"},
      {"one variable", {4}, "0120\r\n0303\r\n", 2, "0120\r\n0303\r\n"},
      {"blanks kept at the end", {2, 1}, "1  \r\n", 1, "1 , \r\n"},
      {"a short line", {2, 3}, "0120A\r\n0120\r\n", 2, nullptr},
      {"a long line", {2, 3}, "0120A\r\n0120AB\r\n", 2, nullptr},
      {"a line too few", {2, 3}, "0120A\r\n", 2, nullptr},
      {"a line too many", {2, 3}, "0120A\r\n0120A\r\n0120A\r\n", 2, nullptr},
  };
  for (const Case& c : cases) {
    const std::string from = WriteFile("result.tmp", c.result);
    const std::string to = Scratch() + "/change.tmp";
    EXPECT_EQ(AddKomma(from, to, c.widths, c.lines), c.change != nullptr) << c.label;
    if (c.change != nullptr) {
      EXPECT_EQ(ReadAll(to), c.change) << c.label;
    }
  }
  // No lines are expected, yet the missing file is refused, so it is not treated as an empty one.
  EXPECT_FALSE(AddKomma(Scratch() + "/none.tmp", Scratch() + "/c.tmp", {2}, 0));
}

// 30 records: REGION in columns 1-2, SEX in 3, CODEC (codes holding ",")
// in 4-5.
std::string QualData() {
  std::string content;
  for (int r = 0; r < 30; ++r) {
    // 7 and 5 share no factor, so the regions run 1, 3, 5, 2, 4 and repeat. With the alternating
    // SEX this makes ten combinations of three records each. The region stays one digit, which the
    // leading 0 on the next line relies on.
    const int region = 1 + (r * 7) % 5;
    content += "0" + std::to_string(region) + std::to_string(1 + r % 2) + (r % 3 ? "a," : "b,") + "\r\n";
  }
  return content;
}

class QualRoadRunTest : public QualRoadTest {
 protected:
  void SetUp() override {
    QualRoadTest::SetUp();
    Load(QualData(), {{"REGION", 1, 2, true, false, "99"}, {"SEX", 3, 1, true, false, "9"}, {"CODEC", 4, 2, true, false, "99"}});
  }
  // The run number 4 returns in the name virekQM4out.tmp. The default selection leaves out CODEC,
  // whose codes hold a comma and would be refused.
  QualRoadRun Run(double minRec, std::vector<int32_t> vars = {1, 2}) {
    QualRoadRun run;
    run.runNumber = 4;
    run.selVarNo = std::move(vars);
    run.minRecValue = minRec;
    run.programFolder = ProgramFolder();
    return run;
  }
};

TEST_F(QualRoadRunTest, BuiltTirbexMakesAChangeFileTheEngineTakes) {
  ASSERT_TRUE(RunQualRoad(engine, Run(3), Hooks(), result))
      << messages.LastPrompt();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].program, ProgramFolder() + "/tirbex");
  ASSERT_EQ(runs[0].args.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(runs[0].args.begin() + 4, runs[0].args.end()),
            (std::vector<std::string>{"1", "1", "1", "1", "3", "5", "0.2"}));
  // Every exchange file lies in the run's own folder, gone now.
  EXPECT_EQ(std::filesystem::path(runs[0].args[0]).parent_path().string(), runs[0].folder);
  EXPECT_EQ(std::filesystem::path(runs[0].folder).parent_path().string(), Scratch());
  EXPECT_FALSE(std::filesystem::exists(runs[0].folder));
  EXPECT_EQ(statuses, (std::vector<std::string>{"qual. microaggregation in progress"}));
  EXPECT_TRUE(messages.boxes.empty());  // the window shows the success once the run is registered
  EXPECT_EQ(result.successMessage, "Qual. microaggregation successfully completed");
  EXPECT_EQ(result.failureMessage, "Qual. microaggregation failed: the result does not fit the extract");
  EXPECT_EQ(result.columns, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(result.param, (std::array<double, 8>{}));

  const std::string change = ChangeFilePath(3, 4);
  EXPECT_EQ(change, Scratch() + "/virekQM4out.tmp");
  const std::string text = ReadAll(change);
  std::vector<std::string> lines;
  for (size_t b = 0; b < text.size();) {
    const size_t e = text.find("\r\n", b);
    ASSERT_NE(e, std::string::npos);
    lines.push_back(text.substr(b, e - b));
    b = e + 2;
  }
  ASSERT_EQ(lines.size(), 30u);
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), 4u) << line;
    EXPECT_EQ(line[2], ',');
    EXPECT_TRUE(line.substr(0, 2) >= "01" && line.substr(0, 2) <= "05") << line;
    EXPECT_TRUE(line[3] == '1' || line[3] == '2') << line;
  }
  EXPECT_NE(text, "");

  // Registered as Make protected file does, the engine writes one line per
  // record with the new codes.
  ASSERT_TRUE(engine.SetNumberOfChangeFiles(1));
  const int32_t vars[] = {1, 2};
  // The variable numbers follow the column order of the change file. The comma given here splits
  // its lines, which is why RunQualRoad refuses codes that contain one.
  ASSERT_TRUE(engine.SetChangeFile(1, change, 2, vars, ","));
  engine.MakeFileSafeClearOptions();
  engine.SetOutFileInfo(true, "", "", false);
  const std::string safe = Scratch() + "/safe.saf";
  ASSERT_TRUE(engine.MakeFileSafe(safe, false, false, 0, false, false));
  const std::string out = ReadAll(safe);
  size_t count = 0;
  for (size_t b = 0, r = 0; b < out.size(); ++r) {
    const size_t e = out.find("\r\n", b);
    ASSERT_NE(e, std::string::npos);
    const std::string line = out.substr(b, e - b);
    // Joins the REGION and SEX of the protected record, for example 03 and 2 to 03,2, and compares
    // them with change line r, so the records must keep their order.
    EXPECT_EQ(line.substr(0, 2) + "," + line.substr(2, 1), lines[r]) << r;
    ++count;
    b = e + 2;
  }
  // Needed because an empty output would pass the loop without a single check.
  EXPECT_EQ(count, 30u);
}

TEST_F(QualRoadRunTest, RefusalsAndFailuresLeaveTempDirAsItWas) {
  // Has the very name run 4 would write, so the snapshots also show that a failed run leaves an
  // earlier result alone.
  WriteFile("virekQM4out.tmp", "an earlier change file\r\n");
  const std::string fakeFolder = Scratch() + "/fake";
  std::filesystem::create_directory(fakeFolder);
  {
    // Stands in for tirbex: it writes one line x to its fourth argument and exits with 0, so the
    // exit code raises no error and the result itself, one line against 30, has to be refused.
    std::ofstream script(fakeFolder + "/tirbex");
    script << "#!/bin/sh\nprintf 'x\\r\\n' > \"$4\"\nexit 0\n";
  }
  ::chmod((fakeFolder + "/tirbex").c_str(), 0700);
  struct Case {
    const char* label;
    double minRec;
    std::vector<int32_t> vars;
    // Applied after the run is built and the shared state reset, but before the first snapshot;
    // nullptr leaves the function empty and is skipped.
    std::function<void(QualRoadRun&, QualRoadRunTest&)> change;
    std::string message;
    // True also for the row without tirbex: the attempt is recorded although it fails with -1.
    bool started;
  } cases[] = {
      {"k of 1", 1, {1, 2}, nullptr, "Illegal value for Minimum Number of Records per Group", false},
      {"k of 0.4", 0.4, {1, 2}, nullptr, "Illegal value for Minimum Number of Records per Group", false},
      {"k above the records", 31, {1, 2}, nullptr, "Illegal value for Minimum Number of Records per Group", false},
      {"a recoded variable", 3, {1, 2},
       [](QualRoadRun&, QualRoadRunTest&) { State().Data.Metadata.Var[2].Recoded = true; },
       "Variable SEX is globally recoded\r\nUndo the recoding first", false},
      {"a code holding a comma", 3, {1, 3}, nullptr,
       "Variable CODEC has a code that a change file cannot hold: a,", false},
      {"exit 3", 3, {1, 2}, [](QualRoadRun&, QualRoadRunTest& t) { t.fakeExit = 3; },
       "Qual. microaggregation failed; errorcode( 3)", true},
      {"no tirbex", 3, {1, 2}, [](QualRoadRun& r, QualRoadRunTest&) { r.programFolder = "/no/such/folder"; },
       "Qual. microaggregation failed; errorcode(-1)", true},
      {"a result that does not fit", 3, {1, 2},
       [fakeFolder](QualRoadRun& r, QualRoadRunTest&) { r.programFolder = fakeFolder; },
       "Qual. microaggregation failed: the result does not fit the extract", true},
  };
  for (const Case& c : cases) {
    messages.boxes.clear();
    runs.clear();
    // The rows share one fixture, so an exit code set by an earlier row would otherwise carry over
    // to the later ones.
    fakeExit.reset();
    State().Data.Metadata.Var[2].Recoded = false;
    QualRoadRun run = Run(c.minRec, c.vars);
    if (c.change) c.change(run, *this);
    const auto before = Snapshot(Scratch());
    EXPECT_FALSE(RunQualRoad(engine, run, Hooks(), result)) << c.label;
    ASSERT_EQ(messages.boxes.size(), 1u) << c.label;
    EXPECT_EQ(messages.boxes[0].prompt, c.message) << c.label;
    EXPECT_EQ(messages.boxes[0].style, kMsgCritical) << c.label;
    EXPECT_EQ(runs.size(), c.started ? 1u : 0u) << c.label;
    EXPECT_EQ(Snapshot(Scratch()), before) << c.label;
  }
}

}  // namespace
}  // namespace zev::gui::test
