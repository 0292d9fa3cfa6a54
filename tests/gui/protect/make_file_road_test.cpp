// The output road end to end with the real engine on a small census-like
// file: eight persons in five households, REGION x the recoded AGE and SEX
// as tables, PRAM on SEX, INCOME replaced by a microaggregation change file,
// the household identifier removed. The seed is fixed, so the PRAM draws are
// the same on every run; the checks hold for any draws.
#include <filesystem>
#include <regex>

#include "engine/newzevir_ctrl.h"
#include "gui/protect/html_report.h"
#include "gui/protect/make_protected_file.h"
#include "gui/protect/safe_metadata.h"
#include "output_fixture.h"

namespace zev::gui::test {
namespace {

using Lines = std::vector<std::string>;

// HHID(1-2) REGION(3) SEX(4) AGE(5-6) INCOME(7-11) WGT(12-15).
const char* const kCensus =
    "011123010000010\r\n"
    "011225020000010\r\n"
    "022134030000012\r\n"
    "022236040000012\r\n"
    "031145050000015\r\n"
    "042251060000011\r\n"
    "042153070000011\r\n"
    "059167080000019\r\n";

// Fixture that drives the real engine through the output steps. A test calls Load first, may then
// change the state and the engine, and ends with Road. Variable numbers follow the order of the
// Spec list from 1, in the engine and in Metadata.Var alike.
class MakeFileRoadTest : public OutputRoadTest {
 protected:
  // The base fixture is set up first; the seed has to be in place before a test declares PRAM, so
  // that the draws repeat.
  void SetUp() override {
    OutputRoadTest::SetUp();
    real.SetTestSeed(4711);
  }

  // One variable as the tests list it. The same values go into the working state and to the
  // engine, so the two can't disagree about positions or roles.
  struct Spec {
    const char* name;
    int32_t start, length;
    const char* missing;
    bool hhIdent, categorical, numeric, weight;
  };

  // Declares the variables to the state and the engine, explores data and
  // counts the tables (variable numbers from 1, threshold first).
  void Load(const std::vector<Spec>& specs, const std::string& data, bool fixed, const std::string& sep,
            const std::vector<std::vector<int32_t>>& tables) {
    WorkingState& s = State();
    // The metadata file is written empty because the variables come from the Spec list and not
    // from parsing. DataFile must name the written file before ExploreFile reads it below.
    s.Kel.DataFile = dir.Write(fixed ? "census.asc" : "census.csv", data);
    s.Kel.MetaFile = dir.Write("census.rdx", "");
    // The number of variables is announced before the first SetVariable. The ASSERT macros need a
    // function that returns void, which is why Load and Road report through them and return
    // nothing.
    ASSERT_TRUE(real.SetNumberVar(static_cast<int32_t>(specs.size())));
    for (size_t i = 0; i < specs.size(); ++i) {
      const Spec& p = specs[i];
      VarRec& v = Add(p.name, p.categorical, false);
      v.StartPos = p.start;
      v.Length = p.length;
      v.Missing1 = p.missing;
      v.IsHHIdent = p.hhIdent;
      v.IsNumeric = p.numeric;
      v.IsWeight = p.weight;
      // The index i counts from 0 and the engine from 1. In the census HHID is 1, REGION 2, SEX 3,
      // AGE 4, INCOME 5 and WGT 6, the numbers the tables and the later engine calls use.
      ASSERT_TRUE(real.SetVariable(static_cast<int32_t>(i + 1), p.start, p.length, 0, p.missing, "",
                                   p.hhIdent, false, p.categorical, p.numeric, p.weight, 0))
          << p.name;
    }
    s.Data.HHIdentPresent = std::any_of(specs.begin(), specs.end(), [](const Spec& p) { return p.hhIdent; });
    // Only file type 3 has a line of names before the records; the last argument tells the engine
    // so.
    real.SetInFileInfo(fixed, sep, !fixed && s.Kel.FileType == 3);
    int32_t error = 0, line = 0, var = 0;
    ASSERT_TRUE(real.ExploreFile(s.Kel.DataFile, error, line, var)) << error << " line " << line;
    ASSERT_TRUE(real.SetNumberTab(static_cast<int32_t>(tables.size())));
    int32_t maxDim = 0;
    // Each table list starts with its threshold, so its dimension is its size less one. The lists
    // {1, 2, 4} and {1, 3} have dimensions 2 and 1, and maxDim becomes 2.
    for (const auto& t : tables) maxDim = std::max(maxDim, static_cast<int32_t>(t.size()) - 1);
    s.Data.NTab = static_cast<int32_t>(tables.size());
    s.Data.MaxDim = maxDim + 1;
    // Row and column 0 stay unused, hence the extra room. With maxDim 2 and two tables this gives
    // 4 rows of 3 columns, all zero. Row 1 takes the threshold and rows 2 and 3 the variables, so
    // a table of lower dimension ends in zeros.
    s.Data.TableVars.assign(static_cast<size_t>(maxDim) + 3, std::vector<int32_t>(tables.size() + 1, 0));
    for (size_t t = 0; t < tables.size(); ++t) {
      // The engine takes the threshold as an argument of its own, so the list of variables starts
      // behind it.
      const std::vector<int32_t> vars(tables[t].begin() + 1, tables[t].end());
      ASSERT_TRUE(real.SetTable(static_cast<int32_t>(t + 1), tables[t][0], static_cast<int32_t>(vars.size()),
                                vars.data(), false, 0));
      for (size_t row = 0; row < tables[t].size(); ++row) s.Data.TableVars[row + 1][t + 1] = tables[t][row];
      for (int32_t v : vars) s.Data.Metadata.Var[static_cast<size_t>(v)].InTable = true;
    }
    int32_t table = 0;
    // Counting comes last, since it needs the explored file and all the tables declared above.
    ASSERT_TRUE(real.ComputeTables(error, table)) << error;
  }

  // The road the window runs after the name is chosen.
  void Road(const MakeFileChoices& choices) {
    // The change files and the options must reach the engine before the write that applies them.
    // An empty string means success; otherwise the text is the error message and shows in the test
    // output. The metadata and the report follow once the protected file exists.
    ASSERT_EQ(RegisterChangeFiles(real), "");
    ASSERT_EQ(SendVariableOptions(real, State().Data.Metadata), "");
    ASSERT_TRUE(WriteProtectedFile(real, State(), choices));
    ASSERT_TRUE(WriteSafeMetadata(real, choices.SafeName));
    ASSERT_TRUE(WriteReport(real, choices, context));
  }

  zev::NewZeVirCtrl real;
  ReportContext context{"30-Dec-2026", "04:05:06", '.', "file:///opt/ZEVIREK.css", 1, 0, 0};
};

// Combines recoding, PRAM, a change file and a removed identifier in one run, then checks the
// protected records, the metadata and the report against each other. The tables are REGION by AGE
// and SEX alone, both with threshold 1.
TEST_F(MakeFileRoadTest, FixedFormatCensus) {
  State().Kel.FileType = 1;
  Load({{"HHID", 1, 2, "", true, false, false, false},
        {"REGION", 3, 1, "9", false, true, false, false},
        {"SEX", 4, 1, "9", false, true, false, false},
        {"AGE", 5, 2, "99", false, true, false, false},
        {"INCOME", 7, 5, "99999", false, false, true, false},
        {"WGT", 12, 4, "", false, false, true, true}},
       kCensus, true, "", {{1, 2, 4}, {1, 3}});
  MetadataRec& m = State().Data.Metadata;
  // AGE recoded into two groups by a recode file with blanks around ":".
  const std::string rules = "1 : 20-39\r\n2 : 40-69\r\n";
  int32_t type = 0, line = 0, pos = 0;
  std::string warning;
  // Variable 4 is AGE. The new missing code is "9" because the recoded variable is one character
  // wide and the old "99" no longer fits.
  ASSERT_TRUE(real.DoRecode(4, rules, "9", "", type, line, pos, warning)) << type << " " << line << ":" << pos;
  real.ApplyRecode();
  // The engine calls above don't touch the working state, so the recode is noted here by hand. The
  // file repeats the rules given to the engine, which keeps the category texts in the report in
  // step with the data.
  m.Var[4].Recoded = true;
  m.Var[4].RecodeFile = dir.Write("age.grc", "<MISSING> 9\r\n" + rules);
  // PRAM on SEX, keeping 80 percent of each code.
  ASSERT_TRUE(real.SetPramVar(3, -1, false));
  // The values go between SetPramVar and ClosePramVar. Both codes get the same 80, which is what
  // lets the report say that the diagonal probabilities are all 80.
  ASSERT_TRUE(real.SetPramValue(1, 80));
  ASSERT_TRUE(real.SetPramValue(2, 80));
  ASSERT_TRUE(real.ClosePramVar(3));
  m.Var[3].PramOption = 1;
  // INCOME from a microaggregation run.
  dir.Write("virekMA1out.tmp", "1500\n1500\n3500\n3500\n5500\n6500\n6500\n8000\n");
  // File number 1 and method 1 together lead to the name virekMA1out.tmp written above. That file
  // has one line per record in input order, so it needs exactly eight lines.
  m.Var[5].ChangeFileNo = 1;
  m.Var[5].ChangeColumn = 1;
  m.Var[5].ChangeMethod = 1;
  State().Data.NChangeFiles = 1;
  State().Data.ChangeFiles[1].Method = 1;
  // The report shows this parameter as the GroupSize of the microaggregation.
  State().Data.ChangeFiles[1].Param[1] = 2;

  MakeFileChoices choices;
  // The name has characters that HTML must escape and a second dot. The files on disk keep the
  // characters as they are, while the report has to show them as entities; the companion names
  // stop at the first dot.
  choices.SafeName = Folder() + "/safe&<1>.data.saf";
  choices.WithPrior = true;
  choices.HHIdentChoice = 2;  // remove
  Road(choices);

  // One line per record, the household identifier gone, INCOME replaced.
  const Lines records = CrLfLines(zev::test::ReadAll(choices.SafeName));
  ASSERT_EQ(records.size(), 8u);
  // The length is REGION 1, SEX 1, recoded AGE 1, INCOME 5 and WGT 2, together 10. HHID is gone,
  // and WGT shrinks from 4 to 2 positions because its values run from 10 to 19.
  for (const std::string& r : records) EXPECT_EQ(r.size(), 10u) << r;
  // INCOME starts behind three variables of one character, at offset 3, and is padded on the left
  // to its width of 5.
  EXPECT_EQ(records[0].substr(3, 5), " 1500");
  EXPECT_EQ(records[7].substr(3, 5), " 8000");

  // The positions are those of the new file: INCOME takes 4 to 8, so WGT starts at 9. AGE is
  // listed with its new width and missing code, and HHID has no entry.
  EXPECT_EQ(zev::test::ReadAll(Folder() + "/safe&<1>.rds"),
            "REGION     1   1  9  \r\n  <RECODABLE>\r\n"
            "SEX        2   1  9  \r\n  <RECODABLE>\r\n"
            "AGE        3   1  9  \r\n  <RECODABLE>\r\n"
            "INCOME     4   5  99999  \r\n  <NUMERIC>\r\n"
            "WGT        9   2    \r\n  <NUMERIC>\r\n  <WEIGHT>\r\n");

  const Lines report = CrLfLines(zev::test::ReadAll(Folder() + "/safe&<1>.html"));
  ASSERT_GT(report.size(), 40u);
  EXPECT_TRUE(std::regex_match(report[8], std::regex("<h2>Safe file created date: .*, time .*</h2><p>")));
  EXPECT_TRUE(HasBlock(report, {"<tr><td>Number of records:</td><td> 8</td></tr>",
                                "<tr><td>Safe data file:</td><td>" + Folder() + "/safe&amp;&lt;1&gt;.data.saf</td></tr>",
                                "<tr><td>Safe meta file:</td><td>" + Folder() + "/safe&amp;&lt;1&gt;.rds</td></tr>"}));
  // After the recode AGE has the two codes 1 and 2 and the one missing code 9, shown as 2 (1).
  EXPECT_TRUE(HasBlock(report, {"<tr><td>AGE</td>", "<td align=\"right\"> 2 (1)</td>"}));
  EXPECT_TRUE(HasBlock(report, {"<h2>AGE </h2><br>", "<table>", "<tr><th width=\"15%\" height=\"11\">Code</th>",
                                "<th width=\" 88%\" height=\"11\">Categories</th></tr>", "<tr><td>1 </td>",
                                "<td> 20-39</td></tr>", "<tr><td>2 </td>", "<td> 40-69</td></tr>",
                                "<tr><td>9</td><td>Missing 1</td></tr>", "</table>"}));
  EXPECT_TRUE(HasBlock(report, {"<tr><td valign=\"top\">Numerical microaggregation</td><td valign=\"top\">INCOME"
                                "</td><td valign=\"top\">",
                                "GroupSize: 2 <br>", "</td></tr>", "</table>",
                                "<h6>SEX has been ''Prammed''  <br> diagonal probabilities are all  80<br>",
                                "</h6>"}));
  // The suppression totals add up the engine's counts.
  int32_t total = 0;
  // Variables 2 to 4 are REGION, SEX and AGE, the ones used in the tables.
  for (int32_t v = 2; v <= 4; ++v) {
    int32_t start = 0, width = 0, suppressed = 0, band = 0, codes = 0, missings = 0;
    double entropy = 0;
    std::string m1, m2;
    ASSERT_TRUE(real.GetVarProperties(v, start, width, suppressed, entropy, band, m1, m2, codes, missings));
    total += suppressed;
  }
  // The person of 45 is the only one with REGION 1 in AGE group 2. A count of 1 at threshold 1 is
  // unsafe, so something is suppressed. SEX isn't in that table, so the PRAM draws can't change
  // this.
  EXPECT_GT(total, 0);
  EXPECT_TRUE(HasBlock(report, {"<tr><td>Total</td><td>&nbsp;</td><td align=\"right\">" + NumberText(total) +
                                "</td></tr>"}));
  EXPECT_TRUE(HasBlock(report, {"</table>", "<h2> Variables removed: HHID</h2>"}));
}

TEST_F(MakeFileRoadTest, NamesLineWithTheDataSeparator) {
  State().Kel.FileType = 3;
  State().Kel.Separator = ";";
  // One table of A by B with threshold 1, five records and a line of names in front.
  Load({{"A", 1, 1, "9", false, true, false, false}, {"B", 2, 1, "9", false, true, false, false}},
       "A;B\r\n1;1\r\n1;2\r\n2;1\r\n2;2\r\n1;1\r\n", false, ";", {{1, 1, 2}});
  MakeFileChoices choices;
  choices.SafeName = Folder() + "/free.saf";
  Road(choices);
  const Lines records = CrLfLines(zev::test::ReadAll(choices.SafeName));
  // The five records plus the line of names.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0], "A;B");
  // In a file with separators the metadata gives the width only, where the fixed format gives
  // start and width. The separator and the names line are declared first.
  EXPECT_EQ(zev::test::ReadAll(Folder() + "/free.rds"),
            "<SEPARATOR> \";\"\r\n<NAMESINFRONT> \r\nA     1  9  \r\n  <RECODABLE>\r\nB     1  9  \r\n  <RECODABLE>\r\n");
}

TEST_F(MakeFileRoadTest, AFailedWriteLeavesTheChosenNameAsItWas) {
  State().Kel.FileType = 1;
  Load({{"REGION", 1, 2, "99", false, true, false, false}}, "11\r\n21\r\n", true, "", {{1, 1}});
  MakeFileChoices choices;
  // The file exists beforehand with a known text, so any early opening or truncating of the chosen
  // name would show at the end.
  choices.SafeName = dir.Write("kept.saf", "agreed to overwrite\r\n");
  // The microdata file changed since exploring: the engine refuses.
  dir.Write("census.asc", "11\r\n21\r\n31\r\n");
  ASSERT_EQ(SendVariableOptions(real, State().Data.Metadata), "");
  // Called directly and not through Road, which asserts that the write succeeds.
  EXPECT_FALSE(WriteProtectedFile(real, State(), choices));
  EXPECT_EQ(zev::test::ReadAll(choices.SafeName), "agreed to overwrite\r\n");
}

}  // namespace
}  // namespace zev::gui::test
