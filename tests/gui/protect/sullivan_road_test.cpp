// The Sullivan masking road: code tables with missing codes, the code and
// number files, the batch plan, paras.txt, the result checks and the join;
// then runs of the built gsrun with the inspection answered (accept, reject,
// a failed step, a step that writes nothing) and the refusals, each of
// which leaves TempDir as it was.
#include "gui/protect/sullivan_road.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/runtime/number_scan.h"
#include "gui/core/work_folder.h"
#include "gui/protect/change_file_records.h"
#include "gui/protect/gauss_setup.h"
#include "roads_fixture.h"

namespace zev::gui::test {
namespace {

using zev::test::ReadAll;

// Cuts at CR LF. A final CR LF adds no empty line, and a last line without one is still returned.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t b = 0; b < text.size();) {
    size_t e = text.find("\r\n", b);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(b, e - b));
    b = e + 2;
  }
  return lines;
}

// Keeps empty fields, unlike a split that skips them: "9,,7.0" gives three parts, and an empty
// string gives one empty part. The count of values in a change file line depends on this.
std::vector<std::string> Split(const std::string& s, char c = ',') {
  std::vector<std::string> out;
  size_t b = 0;
  for (;;) {
    const size_t e = s.find(c, b);
    out.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) return out;
    b = e + 1;
  }
}

class SullivanRoadTest : public RoadsTest {};

// The rows hold the codes found, then the missing codes, trimmed, so the blank missing code of REG
// ends as an empty string. SEX gets its 9 although no record has it.
TEST_F(SullivanRoadTest, MissingCodesTravelAsRowsAfterTheCodes) {
  Load("1A\r\n2 \r\n19\r\n2B\r\n1C\r\n", {{"SEX", 1, 1, true, false, "9"}, {"REG", 2, 1, true, false, "9", " "}});
  int32_t kk = 0;
  const CodeTable table = LeesCC(engine, {1, 2}, kk);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], (std::vector<std::string>{"1", "2", "9"}));
  EXPECT_EQ(table[1], (std::vector<std::string>{"A", "B", "C", "9", ""}));
  EXPECT_EQ(kk, 5);
  // Only A, B and C count here; the row in the table is longer by the two missing codes.
  EXPECT_EQ(NumberofCodes(engine, 2), 3);

  const std::string tx = Scratch() + "/SulBin.tx";
  int32_t code = 0;
  const int32_t vars[] = {1, 2};
  ASSERT_TRUE(engine.WriteVariablesInFile(State().Kel.DataFile, tx, 2, vars, " ", code));
  // Each value is replaced by its place in its row, counted from 1. Record 2 has SEX 2 and a blank
  // REG, which gives 2 and 5; record 3 has SEX 1 and REG 9, which gives 1 and 4.
  ASSERT_TRUE(UpdateCodes(table, tx, Scratch() + "/SulBin.txt", 5));
  EXPECT_EQ(ReadAll(Scratch() + "/SulBin.txt"),
            " 1  1 \r\n 2  5 \r\n 1  4 \r\n 2  2 \r\n 1  3 \r\n");
  // The record count must match exactly: five records are refused when six are asked for.
  EXPECT_FALSE(UpdateCodes(table, tx, Scratch() + "/SulBin.txt", 6));  // another record count
  const std::string stray = WriteFile("stray.tx", "1 A\r\n1 Z\r\n");
  EXPECT_FALSE(UpdateCodes(table, stray, Scratch() + "/x.txt", 2));  // a value in no row
  // The second record has no separator at all, so a value is lacking. That differs from an empty
  // value after a separator, which is matched against the row.
  const std::string cut = WriteFile("cut.tx", "1 A\r\n1\r\n");
  EXPECT_FALSE(UpdateCodes(table, cut, Scratch() + "/x.txt", 2));  // a value short
}

// Whole numbers get ".0", while texts that already have a point or an exponent, such as 3.5 and
// 1e5, stay as they are. The missing code " 99" is stored right-aligned and still matches the
// value 99.
TEST_F(SullivanRoadTest, NumbersGetAPointAndNeedAValue) {
  MetadataRec& m = State().Data.Metadata;
  m.NVar = 2;
  m.Var[1].Name = "INCOME";
  m.Var[1].Missing1 = "99999";
  m.Var[2].Name = "AGE";
  m.Var[2].Missing1 = " 99";
  m.Var[2].Missing2 = "";
  struct Case {
    const char* tx;
    ContResult result;
    const char* txt;
    // Counts records from 1, whereas badVar below is the place in the list of variables passed,
    // from 0.
    int64_t badRecord;
    size_t badVar;
  } cases[] = {
      {"12 3.5\r\n1.0 1e5\r\n-4 0", ContResult::kOk, " 12.0 3.5\r\n 1.0 1e5\r\n -4.0 0.0\r\n", 0, 0},
      {"12 3.5\r\n7 \r\n1 1", ContResult::kNoNumber, nullptr, 2, 1},     // an empty value
      {"12 3.5\r\n1 1\r\n99999 5", ContResult::kNoNumber, nullptr, 3, 0},  // a missing code
      {"12 99\r\n1 1\r\n1 1", ContResult::kNoNumber, nullptr, 1, 1},
      {"12 3.5\r\nabc 5\r\n1 1", ContResult::kNoNumber, nullptr, 2, 0},
      {"12 3.5\r\n1 1", ContResult::kFile, nullptr, 0, 0},  // a record short
  };
  for (const Case& c : cases) {
    const std::string from = WriteFile("SulCont.tx", c.tx);
    int64_t badRecord = 0;
    // Starts at a value that no case expects, so a result of 0 must have been set by the call.
    size_t badVar = 9;
    EXPECT_EQ(UpdateCont({1, 2}, from, Scratch() + "/SulCont.txt", 3, badRecord, badVar), c.result) << c.tx;
    if (c.txt != nullptr) {
      EXPECT_EQ(ReadAll(Scratch() + "/SulCont.txt"), c.txt);
    }
    if (c.result == ContResult::kNoNumber) {
      EXPECT_EQ(badRecord, c.badRecord) << c.tx;
      EXPECT_EQ(badVar, c.badVar) << c.tx;
    }
  }
}

// The limit is rounded first, then the records are spread over as few batches as it allows, each
// of the size rounded up, with the last taking the rest. For 2500 and 1000 that is 3 batches, 2500
// / 3 gives 834, and 832 remain. For 10 and 3.5 the limit becomes 4, so 3 batches of 4, 4 and 2.
// No records give no batches.
TEST(SullivanPlanTest, BatchSizes) {
  struct Case {
    int64_t records;
    double limit;
    std::vector<int64_t> sizes;
  } cases[] = {
      {2500, 1000, {834, 834, 832}},
      {3000, 1000, {1000, 1000, 1000}},
      {2500, 0, {834, 834, 832}},  // "0" or empty: 1000
      {500, 1000, {500}},          // above the records: the records
      {10, 2.5, {2, 2, 2, 2, 2}},  // halves to even
      {10, 3.5, {4, 4, 2}},
      {1001, 1000, {501, 500}},
      {0, 1000, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchPlan(c.records, c.limit), c.sizes) << c.records << " " << c.limit;
}

// The whole numbers are printed with a sign place and a trailing blank, which makes two blanks
// between them; the parameters follow in short form with one blank.
TEST(SullivanPlanTest, ParasHoldTheCheckedNumbers) {
  EXPECT_EQ(ParasLine(834, 2, 1, 0, {0.5, 0.5, 0.5, 0.1, 0.1}), " 834  2  1  0 0.5 0.5 0.5 0.1 0.1 0");
  // "0.5 9" reads as 0.5, and is written as such.
  EXPECT_EQ(ParasLine(20, 3, 0, 0, {zev::LeadingNumber("0.5 9"), 2, 1e-05, 0.25, 0.9}),
            " 20  3  0  0 0.5 2 1e-05 0.25 0.9 0");
}

// The bounds differ by parameter: 100 is accepted at index 2, while index 3 must stay below 1.
// Zero is refused at 0 and 4. An index outside the five parameters gives false.
TEST(SullivanPlanTest, ParameterRanges) {
  struct Case {
    int32_t index;
    double value;
    bool ok;
  } cases[] = {{0, 0, false}, {0, 0.5, true}, {1, -1, false}, {2, 100, true}, {3, 1, false},
               {3, 0.99, true}, {4, 0, false}, {4, 0.1, true}, {5, 0.5, false}, {-1, 0.5, false}};
  for (const Case& c : cases) EXPECT_EQ(TestSullivanParam(c.index, c.value), c.ok) << c.index << " " << c.value;
  EXPECT_STREQ(kSullivanParamLabels[3], "Similarity of masking for all variables");
}

// The numbers start after the first 18 characters of a datstern line, which hold the record
// number. Categories in BinMask count from 0, not from 1 as in the file that UpdateCodes writes:
// "0 1" picks "1" and "B", and "2 2" picks "9" and the empty code, so the joined line begins
// "9,,". With rows of three codes, category 3 is already outside.
TEST_F(SullivanRoadTest, ResultsAreCheckedAndJoined) {
  const CodeTable table = {{"1", "2", "9"}, {"A", "B", ""}};
  const std::string good = "               1  12.0 3.5\r\n               2  7.0 -1\r\n";
  struct Case {
    const char* label;
    std::string datstern, binMask;
    const CodeTable* table;
    const char* change;  // nullptr: refused
  } cases[] = {
      {"codes and numbers", good, "0 1\r\n2 2\r\n", &table, "1,B,12.0,3.5\r\n9,,7.0,-1\r\n"},
      {"no binary variable", good, "", nullptr, "12.0,3.5\r\n7.0,-1\r\n"},
      {"a category outside its table", good, "0 1\r\n3 0\r\n", &table, nullptr},
      {"a negative category", good, "0 -1\r\n2 2\r\n", &table, nullptr},
      {"a category short", good, "0 1\r\n2\r\n", &table, nullptr},
      {"a line of codes short", good, "0 1\r\n", &table, nullptr},
      {"a line shorter than 18", "               1  12.0 3.5\r\n               2\r\n", "0 1\r\n2 2\r\n", &table,
       nullptr},
      {"a number short", "               1  12.0 3.5\r\n               2  7.0\r\n", "0 1\r\n2 2\r\n", &table,
       nullptr},
      {"not a number", "               1  12.0 3.5\r\n               2  7.0 x\r\n", "0 1\r\n2 2\r\n", &table,
       nullptr},
      {"a line of numbers short", "               1  12.0 3.5\r\n", "0 1\r\n2 2\r\n", &table, nullptr},
  };
  // An empty table stands for a run without code variables; the BinMask file is empty in that case
  // and must not cause a refusal.
  const CodeTable none;
  for (const Case& c : cases) {
    const CodeTable& t = c.table ? *c.table : none;
    const std::string dat = WriteFile("datstern.txt", c.datstern);
    const std::string bin = WriteFile("BinMask.txt", c.binMask);
    // The check and the join are given the same files and must agree on each case, so that results
    // that pass the check can also be joined.
    EXPECT_EQ(CheckSullivanResults(dat, bin, 2, 2, t), c.change != nullptr) << c.label;
    const std::string to = Scratch() + "/change.new";
    EXPECT_EQ(WerkSullivanCodesTerug(t, bin, dat, to, 2, 2), c.change != nullptr) << c.label;
    if (c.change != nullptr) {
      EXPECT_EQ(ReadAll(to), c.change) << c.label;
    }
  }
}

// 60 records: SEX (1), AGE (2-3), INCOME (4-8), REG (9, four codes), OTHER
// (10, neither kind), BLANKC (11-13, a code with a blank), COMMAC (14-15, a
// code with ","), AGE2 (16-17, blank in record 5), AGE3 (18-19, its missing
// code in record 7).
std::string SullivanData() {
  std::string content;
  for (int r = 1; r <= 60; ++r) {
    char line[64];
    // The widths must match the positions given to Load in SetUp. Record 1 becomes "227 1037BxA
    // B1,3344": SEX 2, AGE 27, INCOME 1037 padded to five, REG B. AGE stays between 20 and 69 and
    // INCOME has four digits, so neither reaches its missing code.
    std::snprintf(line, sizeof line, "%d%2d%5d%cx%s%s%s%s\r\n", 1 + r % 2, 20 + (r * 7) % 50, 1000 + (r * 37) % 9000,
                  "ABCD"[r % 4], r % 2 ? "A B" : "ABC", r % 2 ? "1," : "2,", r == 5 ? "  " : "33",
                  r == 7 ? "99" : "44");
    content += line;
  }
  return content;
}

// Loads the 60 records and prepares a work folder that already holds the GAUSS step files, as a
// run expects to find them there.
class SullivanRunTest : public SullivanRoadTest {
 protected:
  void SetUp() override {
    SullivanRoadTest::SetUp();
    Load(SullivanData(), {{"SEX", 1, 1, true, false, "9"},
                          {"AGE", 2, 2, false, true, "99"},
                          {"INCOME", 4, 5, false, true, "99999"},
                          {"REG", 9, 1, true, false, "9"},
                          {"OTHER", 10, 1, false, false},
                          {"BLANKC", 11, 3, true, false, "999"},
                          {"COMMAC", 14, 2, true, false, "99"},
                          {"AGE2", 16, 2, false, true, "99"},
                          {"AGE3", 18, 2, false, true, "99"}});
    ASSERT_TRUE(sulDir.Make(Scratch()));
    // The programs are started with the path of a step file inside the work folder, so the files
    // have to be copied before any run.
    for (const char* step : kGsrunStepFiles) ASSERT_TRUE(KopieerIfNot(step, ProgramFolder(), sulDir.Path()));
  }
  SullivanRoadRun Run(std::vector<int32_t> vars) {
    SullivanRoadRun run;
    run.runNumber = 2;
    run.selVarNo = std::move(vars);
    run.params = {0.5, 0.5, 0.5, 0.1, 0.1};
    // With 60 records a limit of 25 gives three batches of 20, which is the basis of the run
    // counts in the tests below.
    run.maxBatchValue = 25;
    run.gaussDir = ProgramFolder();
    run.sulDir = sulDir.Path();
    return run;
  }
  // TempDir without the work folder, which holds the run's own files.
  std::map<std::string, std::string> TempDirState() {
    auto entries = Snapshot(Scratch());
    // The work folder is left out, so comparing two states shows only what a run leaves beside it,
    // such as a change file.
    entries.erase(std::filesystem::path(sulDir.Path()).filename().string());
    return entries;
  }
  WorkFolder sulDir;
};

// Follows a run from start to end: the programs started, the text shown for inspection, paras.txt,
// the result handed back, and the change file itself.
TEST_F(SullivanRunTest, AcceptedBatchesMakeARegisteredChangeFile) {
  // Selected AGE, SEX, INCOME: the binary block comes first.
  ASSERT_TRUE(RunSullivanRoad(engine, Run({2, 1, 3}), Hooks(), result))
      << messages.LastPrompt();
  ASSERT_EQ(runs.size(), 9u);  // 3 batches of 20, 3 steps each
  const char* steps[] = {"melarp.prg.gcg", "sul_pell.prg.gcg", "tosvik.prg.gcg"};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].program, ProgramFolder() + "/gsrun");
    EXPECT_EQ(runs[i].args, (std::vector<std::string>{sulDir.Path() + "/" + steps[i % 3]}));
    EXPECT_EQ(runs[i].folder, sulDir.Path());
  }
  // The inspection is asked once per batch, after its three steps, not once per step.
  ASSERT_EQ(inspected.size(), 3u);
  EXPECT_NE(inspected[0].find("Criteria met"), std::string::npos);
  EXPECT_NE(inspected[0].find("\r\n"), std::string::npos);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Sullivan's masking algorithm will be executed by a GAUSS-program\r\n"
                         "3 x 3 GAUSS steps will be executed\r\nClose each Gauss run when ready"}));
  // The file left behind is that of the last batch: 20 records, 2 number variables, 1 code
  // variable.
  EXPECT_EQ(ReadAll(sulDir.Path() + "/paras.txt"), " 20  2  1  0 0.5 0.5 0.5 0.1 0.1 0\r\n");
  // The selection 2, 1, 3 comes back with SEX moved to the front and AGE and INCOME in their
  // chosen order; the values in the change file stand in this order too.
  EXPECT_EQ(result.columns, (std::vector<int32_t>{1, 2, 3}));
  // The five parameters sit at places 1 to 5, and place 6 keeps the limit of 25 as entered, not
  // the batch size of 20 that follows from it.
  const std::array<double, 8> params = {0, 0.5, 0.5, 0.5, 0.1, 0.1, 25, 0};
  EXPECT_EQ(result.param, params);
  EXPECT_EQ(result.successMessage, "Sullivan/GAUSS-run completed");

  const std::vector<std::string> lines = Lines(ReadAll(ChangeFilePath(5, 2)));
  const std::vector<std::string> data = Lines(SullivanData());
  ASSERT_EQ(lines.size(), 60u);
  // Compared batch by batch, because each batch is masked by itself and values move only between
  // its own records.
  for (size_t batch = 0; batch < 3; ++batch) {
    std::vector<std::string> ages, incomes, newAges, newIncomes;
    for (size_t r = batch * 20; r < batch * 20 + 20; ++r) {
      const std::vector<std::string> values = Split(lines[r]);
      ASSERT_EQ(values.size(), 3u) << lines[r];
      EXPECT_EQ(values[0], data[r].substr(0, 1)) << "the binary block comes back unchanged";
      // The numbers were given a point before the run, so 27 in the data has to be compared as
      // "27.0".
      ages.push_back(Trim(data[r].substr(1, 2)) + ".0");
      incomes.push_back(Trim(data[r].substr(3, 5)) + ".0");
      newAges.push_back(values[1]);
      newIncomes.push_back(values[2]);
    }
    // Must come before the sorting below, which destroys the record order: here the columns have
    // to differ, and afterwards, sorted, they have to be equal.
    EXPECT_NE(ages, newAges);
    for (auto* v : {&ages, &incomes, &newAges, &newIncomes}) std::sort(v->begin(), v->end());
    EXPECT_EQ(newAges, ages) << "each batch's column is a permutation of its values";
    EXPECT_EQ(newIncomes, incomes);
  }
}

// A refusal by the user and a failing program both make the road return false, but only the
// failure brings a second message.
TEST_F(SullivanRunTest, RejectedOrFailedBatchesRegisterNothing) {
  struct Case {
    const char* label;
    // Gets the run and the fixture, since some cases change the run's settings and others the
    // answer given at the inspection.
    std::function<void(SullivanRoadRun&, SullivanRunTest&)> change;
    // A failed step is still followed by one inspection, and accepting it does not save the run:
    // both failure cases answer yes and end in the error message. The exit code is printed with
    // its sign place, hence two blanks before 3 and one before -1.
    size_t inspections;
    const char* message;  // nullptr: none after the opening message
  } cases[] = {
      {"rejected", [](SullivanRoadRun&, SullivanRunTest& t) { t.accept = false; }, 1, nullptr},
      {"a failed step", [](SullivanRoadRun& r, SullivanRunTest&) { r.maskBinary = 1; }, 1,
       "Sullivan/GAUSS failed  3"},
      {"no gsrun", [](SullivanRoadRun& r, SullivanRunTest&) { r.gaussDir = "/no/such/folder"; }, 1,
       "Sullivan/GAUSS failed -1"},
      {"rejected later", [](SullivanRoadRun&, SullivanRunTest& t) { t.rejectAt = 2; }, 2, nullptr},
  };
  for (const Case& c : cases) {
    messages.boxes.clear();
    // The fixture lives through the whole table, so what one case recorded or set has to be put
    // back before the next.
    inspected.clear();
    accept = true;
    rejectAt = 0;
    SullivanRoadRun run = Run({1, 2, 3});
    c.change(run, *this);
    RoadHooks hooks = Hooks();
    // Replaces the standard answer so that a chosen batch can be rejected. With rejectAt 2 the
    // first call sees one entry and accepts; the second sees two and rejects.
    hooks.inspect = [this](const std::string& output) {
      inspected.push_back(output);
      return accept && (rejectAt == 0 || inspected.size() < rejectAt);
    };
    const auto before = TempDirState();
    EXPECT_FALSE(RunSullivanRoad(engine, run, hooks, result)) << c.label;
    EXPECT_EQ(inspected.size(), c.inspections) << c.label;
    ASSERT_GE(messages.boxes.size(), 1u) << c.label;
    if (c.message == nullptr) {
      EXPECT_EQ(messages.boxes.size(), 1u) << c.label;
    } else {
      EXPECT_EQ(messages.boxes.back().prompt, c.message) << c.label;
      EXPECT_EQ(messages.boxes.back().style, kMsgCritical) << c.label;
    }
    // Also holds after a rejection in the second batch: the batch accepted before it leaves
    // nothing in TempDir.
    EXPECT_EQ(TempDirState(), before) << c.label;
  }
}

// The first run fills the work folder with complete results, and the second run uses the same
// folder with the same variables, so old files left in place would look like a success.
TEST_F(SullivanRunTest, StaleResultsAreNeverTaken) {
  ASSERT_TRUE(RunSullivanRoad(engine, Run({1, 2, 3}), Hooks(), result));
  messages.boxes.clear();
  // Every file of the last batch stays; a gsrun that ends well without
  // writing must not hand them on.
  const std::string fake = Scratch() + "/fakegauss";
  std::filesystem::create_directory(fake);
  {
    // The inner block closes the script before it is run; the text has to be on disk, and Linux
    // refuses to execute a file that is still open for writing.
    std::ofstream script(fake + "/gsrun");
    script << "#!/bin/sh\nexit 0\n";
  }
  ::chmod((fake + "/gsrun").c_str(), 0700);
  SullivanRoadRun run = Run({1, 2, 3});
  run.gaussDir = fake;
  // Another run number, so that the check for a change file at the end cannot meet the one the
  // first run made.
  run.runNumber = 3;
  EXPECT_FALSE(RunSullivanRoad(engine, run, Hooks(), result));
  EXPECT_EQ(messages.boxes.back().prompt, "Sullivan/GAUSS results incomplete");
  // The inspection of the second run gets an empty text, not the output of the last accepted
  // batch.
  EXPECT_EQ(inspected.back(), "");  // no output.out
  EXPECT_FALSE(std::filesystem::exists(ChangeFilePath(5, 3)));
}

// Each refusal gives one critical message, even before the opening one, starts no program and
// leaves TempDir unchanged. REG with its four codes is too much for two numbers, while SEX with
// two codes passes in the runs above. The record numbers 5 and 7 come from the blank AGE2 and the
// missing code of AGE3 in the data.
TEST_F(SullivanRunTest, RefusalsComeBeforeAnyProgram) {
  struct Case {
    const char* label;
    std::vector<int32_t> vars;
    std::string message;
  } cases[] = {
      {"neither kind", {1, 5, 2, 3}, "Variable OTHER is neither categorical nor numerical"},
      {"a code with a blank", {6, 2, 3}, "Variable BLANKC has a code that a change file cannot hold: A B"},
      {"a code with a comma", {7, 2, 3}, "Variable COMMAC has a code that a change file cannot hold: 1,"},
      {"one number", {1, 2}, "At least 2 continuous variables are required for Sullivan"},
      {"too few numbers for the codes", {4, 2, 3}, "The number binary variables is too small\r\nSee also the manual"},
      {"an empty number", {1, 2, 8}, "Variable AGE2 has no number in record 5\r\nSullivan needs a number in every record"},
      {"a missing code", {1, 9, 3}, "Variable AGE3 has no number in record 7\r\nSullivan needs a number in every record"},
  };
  for (const Case& c : cases) {
    messages.boxes.clear();
    // Emptied for each case so that the check for no started program speaks of this case alone.
    runs.clear();
    const auto before = TempDirState();
    EXPECT_FALSE(RunSullivanRoad(engine, Run(c.vars), Hooks(), result)) << c.label;
    ASSERT_EQ(messages.boxes.size(), 1u) << c.label;
    EXPECT_EQ(messages.boxes[0].prompt, c.message) << c.label;
    EXPECT_EQ(messages.boxes[0].style, kMsgCritical) << c.label;
    EXPECT_TRUE(runs.empty()) << c.label;
    EXPECT_EQ(TempDirState(), before) << c.label;
  }
  // Set only after the loop, because AGE is also selected in cases of the table, where this
  // refusal could take the place of the expected one.
  State().Data.Metadata.Var[2].Recoded = true;
  messages.boxes.clear();
  EXPECT_FALSE(RunSullivanRoad(engine, Run({1, 2, 3}), Hooks(), result));
  EXPECT_EQ(messages.boxes.back().prompt, "Variable AGE is globally recoded\r\nUndo the recoding first");
}

}  // namespace
}  // namespace zev::gui::test
