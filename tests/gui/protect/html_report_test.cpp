// The HTML report against the recording engine, section by section.
#include "gui/protect/html_report.h"

#include "output_fixture.h"

namespace zev::gui::test {
namespace {

using Lines = std::vector<std::string>;

// The tests fill the metadata in State() and the recording engine by hand, build the report text
// and look for runs of lines in it. Variables, tables, risk records and runs count from 1, so
// props[1], TableVars[1][1], RiskTables[1] and ChangeFiles[1] belong to the first entries.
class HtmlReportTest : public OutputRoadTest {
 protected:
  void SetUp() override {
    OutputRoadTest::SetUp();
    context.DateText = "30-Dec-2026";
    context.TimeText = "04:05:06";
    // The blank is already encoded as %20 and appears unchanged in the link, since the report
    // escapes for HTML and leaves the URL encoding to the caller.
    context.StyleSheetUrl = "file:///opt/ze%20virek/ZEVIREK.css";
    context.Major = 1;
    context.Minor = 2;
    context.Revision = 3;
    // A name with two dots. The expected safe.rds and safe.html show that the base name is cut at
    // the first dot, not at the last, which would give safe.data.rds.
    choices.SafeName = Folder() + "/safe.data.saf";
    State().Kel.DataFile = "/data/census.asc";
    State().Kel.MetaFile = "/data/census.rdx";
    engine.numberOfRecords = 1000;
  }

  Lines Report() { return CrLfLines(ReportText(engine, choices, context)); }

  // One table list: TableVars[row][t], row 1 the threshold.
  void Tables(int32_t maxDim, const std::vector<std::vector<int32_t>>& tables) {
    ZeVirekData& d = State().Data;
    d.NTab = static_cast<int32_t>(tables.size());
    d.MaxDim = maxDim;
    // Rows and columns count from 1, hence the spare entries at 0. MaxDim includes the threshold
    // row, so with MaxDim 3 a table has up to three numbers, a threshold and two variables. The
    // zeros filled in here stand for no variable.
    d.TableVars.assign(static_cast<size_t>(maxDim) + 2, std::vector<int32_t>(tables.size() + 1, 0));
    for (size_t t = 0; t < tables.size(); ++t) {
      // {3, 1, 2} as the first table becomes TableVars[1][1] = 3, TableVars[2][1] = 1 and
      // TableVars[3][1] = 2. The bounds are not checked, so a table must not have more than maxDim
      // + 1 entries.
      for (size_t row = 0; row < tables[t].size(); ++row) d.TableVars[row + 1][t + 1] = tables[t][row];
    }
  }

  ReportContext context;
  MakeFileChoices choices;
};

TEST_F(HtmlReportTest, HeadDateFilesAndEnd) {
  // The name holds both angle brackets, an ampersand and double quotes, each of which must come
  // out as an entity in the table.
  State().Kel.DataFile = "/data/<b>&\"x\".asc";
  const Lines lines = Report();
  // Stops the test before begin() + 19 could run past the end of a short report.
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 19),
            (Lines{"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"  "
                   "\"http://www.w3.org/TR/REC-html40/loose.dtd\">",
                   "<html>", "<head>", "<title>Ze-VIREK report</title>",
                   "<link rel=\"stylesheet\" type=\"text/css\" href=\"file:///opt/ze%20virek/ZEVIREK.css\">",
                   "</head>", "<body>", "<h1>Ze-VIREK Report </h1><p>",
                   "<h2>Safe file created date: 30-Dec-2026, time 04:05:06</h2><p>", "<table>",
                   "<tr><td width=\"25%\" height=\"11\">Original file:</td>",
                   "<td width=\"75%\" height=\"11\">/data/&lt;b&gt;&amp;&quot;x&quot;.asc</td></tr>",
                   "<tr><td>Original meta file:</td><td>/data/census.rdx</td></tr>",
                   "<tr><td>Number of records:</td><td> 1000</td></tr>",
                   "<tr><td>Safe data file:</td><td>" + Folder() + "/safe.data.saf</td></tr>",
                   "<tr><td>Safe meta file:</td><td>" + Folder() + "/safe.rds</td></tr>", "</table>", "<p>",
                   "<h2>Identifying variables used</h2>"}));
  EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
            (Lines{"<br>Ze-VIREK version: 1.2.3 (build: 1)", "</body>", "</html>"}));
  EXPECT_FALSE(HasBlock(lines, {"<h2>Records have been written in random order</h2>"}));
  choices.RandomizeOutput = true;
  EXPECT_TRUE(HasBlock(Report(), {"<p>", "<h2>Records have been written in random order</h2>"}));
  // The style sheet's address is escaped like any file name.
  context.StyleSheetUrl = "file:///opt/a&b/ZEVIREK.css";
  EXPECT_EQ(Report()[4], "<link rel=\"stylesheet\" type=\"text/css\" href=\"file:///opt/a&amp;b/ZEVIREK.css\">");
}

TEST_F(HtmlReportTest, IdentifyingVariablesAndTables) {
  Add("AGE").IsHHVar = true;
  Add("S<X>");
  // INCOME is not an identifying variable, so it gets no row and the list ends after the second
  // variable.
  Add("INCOME", false, false);
  engine.props[1] = {1, 2, 0, 0, -1, "", "", 7, 1};
  engine.props[2] = {3, 1, 0, 0, -1, "", "", 2, 0};
  // The second table has threshold 5 and one variable, number 2, and its 0 becomes a cell with a
  // hard blank. MaxDim 3 leaves two columns for variables, each 80 / (3 - 1) = 40 percent wide.
  Tables(3, {{3, 1, 2}, {5, 2, 0}});
  const Lines lines = Report();
  EXPECT_TRUE(HasBlock(lines, {"<tr><td>AGE</td>", "<td align=\"right\"> 7 (1)</td>", "  <td>HHVar</td>",
                               "<tr><td>S&lt;X&gt;</td>", "<td align=\"right\"> 2 (0)</td>", "  <td>&nbsp;</td>",
                               "</table>"}));
  EXPECT_TRUE(HasBlock(lines, {"<h2>Frequency tables used</h2>", "<table>",
                               "<tr><th width=\"20%\" height=\"11\">Treshold</th>",
                               "<th align=\"Right\" width=\" 40 %\" height=\"11\"> 1 </th>",
                               "<th align=\"Right\" width=\" 40 %\" height=\"11\"> 2 </th>", "</tr>",
                               "<tr><td align=\"right\"> 3 </td>", "<td>AGE</td>", "<td>S&lt;X&gt;</td>", "</tr>",
                               "<tr><td align=\"right\"> 5 </td>", "<td>S&lt;X&gt;</td>", "<td>&nbsp;</td>", "</tr>",
                               "</table><br>"}));
}

TEST_F(HtmlReportTest, OneDimensionalTablesHaveOneColumnOfWidth80) {
  Add("AGE");
  // MaxDim 0 and 1 come with no tables and must not give this column header. At 2 one variable
  // column is left, which takes the full 80 / (2 - 1) = 80 percent.
  for (int32_t maxDim : {0, 1, 2}) {
    Tables(maxDim, maxDim == 2 ? std::vector<std::vector<int32_t>>{{3, 1}} : std::vector<std::vector<int32_t>>{});
    const Lines lines = Report();
    EXPECT_EQ(HasBlock(lines, {"<th align=\"Right\" width=\" 80 %\" height=\"11\"> 1 </th>", "</tr>"}),
              maxDim == 2)
        << maxDim;
  }
}

TEST_F(HtmlReportTest, RelatedVariablesOnlyWhenThereAreAny) {
  Add("REGION");
  EXPECT_FALSE(HasBlock(Report(), {"<h2>Related variables</h2>"}));
  Add("TOWN").Related = "REGION";
  EXPECT_TRUE(HasBlock(Report(), {"<h2>Related variables</h2>", "<table>",
                                  "<tr><th width=\"30%\">Variable</th><th width=\"30%\">Related to</th></tr>",
                                  "<tr><td>TOWN</td><td>REGION</td></tr>", "</table>"}));
}

TEST_F(HtmlReportTest, RecodingsWithTheirRulesAndTruncations) {
  EXPECT_TRUE(HasBlock(Report(), {"<h2>No global recodings have been applied </h2><br>"}));
  VarRec& age = Add("AGE");
  age.Recoded = true;
  // Four lines give two rows. The text is split at the colon with its blanks kept, so the first
  // rule becomes a 1 with a blank behind it and 0-19 with a blank before it. The line for missing
  // values and the one without a colon give no row.
  age.RecodeFile = dir.Write("age.grc", "<MISSING> 99\r\n1 : 0-19\n2:20-<64>\r\n  no colon here\r\n");
  // The missing codes 9 and 8 in the report come from the engine, not from the 99 in the recode
  // file.
  engine.props[1] = {1, 1, 0, 0, -1, "9", "8"};
  VarRec& one = Add("ZIP");
  one.Recoded = true;
  // A truncated variable without a recode file gets a sentence instead of a table, with singular
  // and plural forms for 1 and 2 digits.
  one.TruncDigits = 1;
  VarRec& two = Add("TOWN");
  two.Recoded = true;
  two.TruncDigits = 2;
  const Lines lines = Report();
  EXPECT_TRUE(HasBlock(lines, {"<h2> Global recodings that have been applied: </h2><br>", "<h2>AGE </h2><br>",
                               "<table>", "<tr><th width=\"15%\" height=\"11\">Code</th>",
                               "<th width=\" 88%\" height=\"11\">Categories</th></tr>", "<tr><td>1 </td>",
                               "<td> 0-19</td></tr>", "<tr><td>2</td>", "<td>20-&lt;64&gt;</td></tr>",
                               "<tr><td>9</td><td>Missing 1</td></tr>", "<tr><td>8</td><td>Missing 2</td></tr>",
                               "</table>", "<h2>ZIP </h2><br>", "<h2> 1 digit has been truncated </h2><br>",
                               "<h2>TOWN </h2><br>", "<h2> 2 digits have been truncated </h2><br>"}));
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(HtmlReportTest, AnUnreadableRecodeFileIsReportedAndLeftOut) {
  VarRec& age = Add("AGE");
  age.Recoded = true;
  age.RecodeFile = Folder() + "/gone.grc";
  const Lines lines = Report();
  // The variable's heading stays and the next section follows directly, so no partial table is
  // left. Either of two sections may come next, and the test accepts both.
  EXPECT_TRUE(HasBlock(lines, {"<h2>AGE </h2><br>", "<h6>Base "}) ||
              HasBlock(lines, {"<h2>AGE </h2><br>", "<h2> No other modifications</h2><br>"}));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].prompt, "Unable to read recode file " + age.RecodeFile);
  EXPECT_EQ(messages.boxes[0].style, 64);
}

TEST_F(HtmlReportTest, RiskTablesReadTheirOwnRecords) {
  for (const char* name : {"AGE", "SEX", "REGION"}) Add(name);
  Tables(3, {{3, 1, 0}, {3, 2, 0}, {3, 1, 2}, {3, 3, 0}, {3, 2, 3}});
  ZeVirekData& d = State().Data;
  d.NRiskTables = 2;
  // The first field is the number of the table, so record 1 belongs to table 3 and record 2 to
  // table 5. The risks must be read by record number; read by table number they would come from
  // other entries.
  d.RiskTables[1] = {3, 0.3, 0.015};
  d.RiskTables[2] = {5, 0.25, 0.5};
  EXPECT_TRUE(HasBlock(Report(), {"<h6>Base ", "Individual", "Risk has been applied: <br>",
                                  "Table: AGE x SEX <br>", "Ind. risk: 0.300000<br>",
                                  "Ind. re-ident rate: 0.015000<br>", "<br>", "Table: SEX x REGION <br>",
                                  "Ind. risk: 0.250000<br>", "Ind. re-ident rate: 0.500000<br>", "</h6><br>"}));
  // A household identifier turns the same list into household risk, which prints BHRThreshold
  // instead of the two individual figures. With NRiskTables at 1 the second record is left out.
  d.HHIdentPresent = true;
  d.NRiskTables = 1;
  d.RiskTables[1].BHRThreshold = 0.125;
  context.DecimalSeparator = ',';
  EXPECT_TRUE(HasBlock(Report(), {"<h6>Base ", "Household", "Risk has been applied: <br>", "Table: AGE x SEX <br>",
                                  "HH-risk:  0,125000<br>", "</h6><br>"}));
}

TEST_F(HtmlReportTest, RunsListTheFilesThatStillHoldVariables) {
  Add("AGE");
  // ChangeFileNo names the run a variable belongs to. INCOME and WAGE share run 2 and so one row,
  // and no variable points to run 1.
  Add("INCOME", false, false).ChangeFileNo = 2;
  Add("WAGE", false, false).ChangeFileNo = 2;
  Add("RENT", false, false).ChangeFileNo = 3;
  ZeVirekData& d = State().Data;
  d.NChangeFiles = 3;
  d.ChangeFiles[1].Method = 1;  // taken over by run 2: no row
  d.ChangeFiles[2].Method = 1;
  // The group size is printed as a whole number, 3.5 as 4.
  d.ChangeFiles[2].Param[1] = 3.5;
  d.ChangeFiles[3].Method = 2;
  d.ChangeFiles[3].Param[1] = 15;
  const Lines lines = Report();
  EXPECT_TRUE(HasBlock(lines, {"<h2> Other modifications</h2><br>", "<table>",
                               "<tr><th width=\"20%\" height=\"11\" valign=\"top\">Method</th>",
                               "<th width=\"40%\" height=\"11\" valign=\"top\">Variables</th>",
                               "<th width=\"40%\" height=\"11\" valign=\"top\">Parameters</th></tr>",
                               "<tr><td valign=\"top\">Numerical microaggregation</td><td valign=\"top\">INCOME,WAGE"
                               "</td><td valign=\"top\">",
                               "GroupSize: 4 <br>", "</td></tr>",
                               "<tr><td valign=\"top\">Rank swapping</td><td valign=\"top\">RENT</td><td "
                               "valign=\"top\">",
                               "Percentage: 15 <br>", "</td></tr>", "</table>"}));
  EXPECT_FALSE(HasBlock(lines, {"<h2> No other modifications</h2><br>"}));
}

TEST_F(HtmlReportTest, SullivanRunListsItsParameters) {
  Add("INCOME", false, false).ChangeFileNo = 1;
  ZeVirekData& d = State().Data;
  d.NChangeFiles = 1;
  d.ChangeFiles[1].Method = 5;
  // The leading 0 is a filler, as the parameters count from 1. Entries 1 to 6 appear in this
  // order, fractions below 1 without their leading zero, so 0.5 is printed as .5 and 0.01 as .01.
  d.ChangeFiles[1].Param = {0, 0.5, 0.25, 1.5, 1, 0.01, 100, 0};
  EXPECT_TRUE(HasBlock(Report(), {"Relative amount of noise (normal data): .5 <br>",
                                  "Minimum difference (normal data): .25 <br>",
                                  "Multiplier for noise slightly too small: 1.5 <br>",
                                  "Similarity of masking for all variables: 1 <br>",
                                  "Allowed difference correlation matrices: .01 <br>", "Batch size:  100 ",
                                  "</td></tr>"}));
}

TEST_F(HtmlReportTest, PramWithEqualAndWithDifferentPercentages) {
  VarRec& sex = Add("SEX");
  sex.PramOption = 1;
  // Both codes have 80, which shortens the report to one sentence. The 70 and 90 of REGION bring
  // out the table instead.
  engine.pramCodes[1] = {{"1", 80}, {"2", 80}};
  VarRec& region = Add("REGION");
  region.PramOption = 1;
  region.PramBandwidth = 2;
  // The code list has labels for 1 and 3, the engine has codes 1 and 2. The engine's codes make
  // the rows, so code 2 gets a hard blank as its label and South does not appear.
  region.CodelistFile = dir.Write("region.cdl", "1,North & <East>\r\n3,South\r\n");
  engine.pramCodes[2] = {{"1", 70}, {"2", 90}};
  const Lines lines = Report();
  EXPECT_TRUE(HasBlock(lines, {"<h2> Other modifications</h2><br>",
                               "<h6>SEX has been ''Prammed''  <br> diagonal probabilities are all  80<br>", "</h6>",
                               "<h6>REGION has been ''Prammed''  <br> bandwidth:  2<br>",
                               " PRAM-probability overview for REGION", "<table width=\"50%\">",
                               "<tr><th width=\"10%\" height=\"11\">code</th>",
                               "<th width=\"15%\" height=\"11\">label</th>",
                               "<th width=\"10%\" height=\"11\">probability</th></tr>",
                               "<tr><td>1</td><td>North &amp; &lt;East&gt;</td><td> 70</td></tr>",
                               "<tr><td>2</td><td>&nbsp</td><td> 90</td></tr>", "</table>", "</h6>"}));
}

TEST_F(HtmlReportTest, NumericalModificationsAndTheRenumberedHousehold) {
  VarRec& income = Add("INCOME", false, false);
  // A threshold of 0 is a real threshold and must still give its line.
  income.BottomValue = 0;
  income.BottomReplacement = "0-";
  income.TopValue = 100000;
  income.TopReplacement = "<100000>";
  income.RoundingBase = 0.5;
  VarRec& w = Add("WGT", false, false);
  w.IsWeight = true;
  w.WeightNoise = 2.5;
  Add("HH", false, false).IsHHIdent = true;
  State().Data.HHIdentPresent = true;
  // Choice 1 gives the line about the sequence number; choice 2 below gives none with the same
  // data.
  choices.HHIdentChoice = 1;
  EXPECT_TRUE(HasBlock(Report(), {"<h2> Other modifications</h2><br>",
                                  "<h2>INCOME Bottomcode Threshold:  0 replacement: 0-</h2>",
                                  "<h2>INCOME Topcode Threshold:  100000 replacement: &lt;100000&gt;</h2>",
                                  "<h2>INCOME Rounding base:  .5</h2>",
                                  "<h2>WGT (weightvariable) :  2.5% random noise has been added </h2>",
                                  "<h2>HH (HouseHold Identification variable) has been changed into a sequence "
                                  "number</h2>",
                                  "<h2> Suppression overview </h2>"}));
  choices.HHIdentChoice = 2;
  EXPECT_FALSE(HasBlock(Report(), {"<h2>HH (HouseHold Identification variable) has been changed into a sequence "
                                   "number</h2>"}));
}

TEST_F(HtmlReportTest, NoOtherModifications) {
  Add("AGE");
  EXPECT_TRUE(HasBlock(Report(), {"<h2> No other modifications</h2><br>", "<h2> Suppression overview </h2>"}));
}

TEST_F(HtmlReportTest, SuppressionTotalsAndRecordDescription) {
  VarRec& age = Add("AGE");
  // SEX keeps the weight that Add gives it, reported as 50 below.
  age.SuppressWeight = 70;
  Add("SEX");
  VarRec& income = Add("INCOME", false, false);
  income.Decimals = 2;
  Add("HH", false, false).IsHHIdent = true;
  // The values are start position, length, suppressions and entropy, in this order. The
  // suppressions 3 and 4 add up to the total of 7.
  engine.props[1] = {1, 2, 3, 1.5};
  engine.props[2] = {3, 1, 4, 0.25};
  engine.props[3] = {4, 8};
  // Length 0 means that HH is not in the protected file. It is left out of the record description
  // and named under the removed variables instead.
  engine.props[4] = {12, 0};
  choices.WithEntropy = false;
  Lines lines = Report();
  EXPECT_TRUE(HasBlock(lines, {"<h2> Suppression overview </h2>", "<table width=\"50%\">",
                               "<tr><th width=\"50%\" height=\"11\">Name</th>",
                               "<th width=\"25%\" height=\"11\">Suppr. Weight</th>",
                               "<th width=\"25%\" height=\"11\">Number of suppressions</th></tr>",
                               "<tr><td>AGE</td><td align=\"right\"> 70</td><td align=\"right\"> 3</td></tr>",
                               "<tr><td>SEX</td><td align=\"right\"> 50</td><td align=\"right\"> 4</td></tr>",
                               "<tr><td>Total</td><td>&nbsp;</td><td align=\"right\"> 7</td></tr>", "</table>"}));
  EXPECT_TRUE(HasBlock(
      lines, {"<h2> Record description safe file </h2>", "<table width=\"50%\">",
              "<tr><th width=\"20%\" height=\"11\">Name</th>", "<th width=\"10%\" height=\"11\">Starting pos</th>",
              "<th width=\"10%\" height=\"11\">Length</th>", "<th width=\"10%\" height=\"11\">Decimals</th></tr>",
              "<tr><td>AGE</td><td align=\"right\"> 1</td><td align=\"right\"> 2</td><td align=\"right\"> 0</td></tr>",
              "<tr><td>SEX</td><td align=\"right\"> 3</td><td align=\"right\"> 1</td><td align=\"right\"> 0</td></tr>",
              "<tr><td>INCOME</td><td align=\"right\"> 4</td><td align=\"right\"> 8</td><td align=\"right\"> "
              "2</td></tr>",
              "</table>", "<h2> Variables removed: HH</h2>", "<br>Ze-VIREK version: 1.2.3 (build: 1)"}));
  // Entropy takes the place of the suppression weight column, with two decimals and the separator
  // of the context, so 1.5 becomes 1,50.
  choices.WithEntropy = true;
  context.DecimalSeparator = ',';
  lines = Report();
  EXPECT_TRUE(HasBlock(lines, {"<th width=\"25%\" height=\"11\">Entropy</th>",
                               "<th width=\"25%\" height=\"11\">Number of suppressions</th></tr>",
                               "<tr><td>AGE</td><td align=\"right\">1,50</td><td align=\"right\"> 3</td></tr>",
                               "<tr><td>SEX</td><td align=\"right\">0,25</td><td align=\"right\"> 4</td></tr>"}));
}

TEST_F(HtmlReportTest, WrittenBesideTheProtectedFile) {
  Add("AGE");
  ASSERT_TRUE(WriteReport(engine, choices, context));
  // The file must hold the result of ReportText unchanged, which works because date and time come
  // from the context and not from the clock.
  EXPECT_EQ(zev::test::ReadAll(Folder() + "/safe.html"), ReportText(engine, choices, context));
  // The folder does not exist, so the file cannot be created, and the caller learns of it through
  // the result false.
  choices.SafeName = Folder() + "/no/such/safe.saf";
  EXPECT_FALSE(WriteReport(engine, choices, context));
}

}  // namespace
}  // namespace zev::gui::test
