// The SPSS bridge against files PSPP makes and reads: the dictionary, the
// export (compared with PSPP's own WRITE), and the protected system file
// (listed by PSPP and compared value by value with the input).
#include "gui/core/spss_bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/runtime/random15.h"
#include "fake_services.h"
#include "gui/core/sav_file.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"
#include "pspp_fixture.h"
#include "spss_bridge_fixture.h"

namespace zev::gui {
namespace {

using test::Lines;
using test::MakeSavFixture;
using test::SpssBridgeTest;
using test::Variable;
using test::ReadText;
using test::RunPsppSyntax;
using test::RunProgram;
using test::SavVariant;
using test::WriteText;

TEST_F(SpssBridgeTest, DictionaryGivesWidthsMissingValuesAndTheWeight) {
  const std::string sav = Fixture();
  SetVariables({Variable("AGE"), Variable("INCOME", false), Variable("SEX"), Variable("RNG"), Variable("RNGV"),
                Variable("REGION"), Variable("CITY"), Variable("BDATE", false), Variable("VISIT", false),
                Variable("NOTE", false), Variable("WGT", false)});
  // WGT is the eleventh name in the list above, and the record counts from 1.
  State().Data.Metadata.Var[11].IsWeight = true;
  ASSERT_TRUE(Open(sav)) << LastMessage();
  EXPECT_TRUE(messages.boxes.empty());
  // The dictionary holds all variables of the file, not just the eleven in the metadata.
  EXPECT_EQ(SpssState().NSpssVars, 14);
  EXPECT_EQ(SpssState().SpssWeightVar, "WGT");

  // The dictionary and the metadata are given separate first missing codes, because they differ
  // where the file has no code.
  struct Case {
    const char* name;
    int32_t type;
    int32_t width;
    int32_t decimals;
    const char* missing1;
    const char* missing2;
    const char* metaMissing1;  // what the metadata variable gets
  };
  // Codes are padded like the fields they are compared with: 98 in width 3 is " 98", -1 with width
  // 8 and 2 decimals is "   -1.00", and the text XX in width 3 is "XX ". Without a code the
  // metadata gets a blank field of full width, four blanks for RNG, but the weight WGT gets an
  // empty string.
  const Case cases[] = {
      {"AGE", 0, 3, 0, " 98", " 99", " 98"},
      {"INCOME", 0, 8, 2, "   -1.00", "", "   -1.00"},
      {"SEX", 1, 3, 0, "XX ", "", "XX "},
      {"RNG", 0, 4, 0, "", "", "    "},
      {"RNGV", 0, 4, 0, "", "", "    "},
      {"REGION", 0, 2, 0, "", "", "  "},
      {"CITY", 1, 6, 0, "", "", "      "},
      {"BDATE", 0, 12, 0, "", "", "            "},
      {"VISIT", 0, 12, 0, "", "", "            "},
      {"NOTE", 1, 300, 0, "", "", nullptr},
      {"WGT", 0, 8, 2, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpssVarRec& r = Spss(c.name);
    EXPECT_EQ(r.Type, c.type);
    EXPECT_EQ(r.Width, c.width);
    EXPECT_EQ(r.Decimals, c.decimals);
    EXPECT_EQ(r.Missing[1], c.missing1);
    EXPECT_EQ(r.Missing[2], c.missing2);
    EXPECT_EQ(r.Missing[3], "");
    const VarRec& v = Var(c.name);
    EXPECT_EQ(v.Length, c.width);
    EXPECT_EQ(v.Decimals, c.decimals);
    // The null pointer stands for NOTE's blank field, which at 300 characters is built here and
    // not typed into the table.
    EXPECT_EQ(v.Missing1, c.metaMissing1 != nullptr ? std::string(c.metaMissing1) : std::string(300, ' '));
    EXPECT_EQ(v.Missing2, c.missing2);
  }
}

TEST_F(SpssBridgeTest, StringsOfAnotherEncodingAreWidenedToTheirLongestValue) {
  const std::string sav = Fixture(SavVariant::kWindows1252);
  SetVariables({Variable("CITY"), Variable("SEX")});
  ASSERT_TRUE(Open(sav)) << LastMessage();
  EXPECT_EQ(Spss("CITY").Width, 7);  // "Zürich" is 6 bytes there, 7 in UTF-8
  EXPECT_EQ(Spss("SEX").Width, 3);
  // The metadata must follow the widened dictionary, or the export would have one byte too few for
  // this value.
  EXPECT_EQ(Var("CITY").Length, 7);
}

TEST_F(SpssBridgeTest, BrokenFilesAndUnknownVariablesFailWithTheirMessage) {
  const std::string sav = Fixture();
  const std::string whole = ReadText(sav);
  struct Case {
    const char* name;
    std::string content;
    const char* variable;
    const char* expected;
  };
  std::string garbled = whole;
  // Overwrites just the first 64 bytes with letters, so the size and the rest of the file stay as
  // they were.
  for (size_t k = 0; k < 64; ++k) garbled[k] = static_cast<char>('A' + k % 26);
  // The cases fail at different stages: no file at all, a file that ends after 200 bytes, a start
  // that is no system file, and a good file without the variable asked for. Empty content means
  // that no file is written.
  const Case cases[] = {
      {"missing.sav", "", "AGE", "Error reading the SPSS-system file  0\r\nUnable to open file"},
      {"cut.sav", whole.substr(0, 200), "AGE", "Unable to read from file"},
      {"garbled.sav", garbled, "AGE", "Invalid file, or file has unsupported features"},
      {"spss_fixture.sav", whole, "FOO", "Variable FOO not found in the system file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must give exactly one message, so those of the case before are removed.
    messages.boxes.clear();
    const std::string path = Scratch() + "/" + c.name;
    if (!c.content.empty()) WriteText(path, c.content);
    // SEX comes first, so in the last case the search has to get past a variable that exists
    // before it meets FOO.
    SetVariables({Variable("SEX"), Variable(c.variable)});
    EXPECT_FALSE(Open(path));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(messages.boxes[0].prompt.find(c.expected), std::string::npos) << messages.boxes[0].prompt;
    EXPECT_EQ(messages.boxes[0].style, kMsgCritical);
  }
}

TEST_F(SpssBridgeTest, StartPositionsFollowOneAnother) {
  SetVariables({Variable("A"), Variable("B"), Variable("C")});
  MetadataRec& meta = State().Data.Metadata;
  meta.Var[1].Length = 2;
  meta.Var[2].Length = 5;
  meta.Var[3].Length = 1;
  // Each start is the one before plus its length: 1, then 1 + 2 = 3, then 3 + 5 = 8.
  SpssStartPositions();
  EXPECT_EQ(meta.Var[1].StartPos, 1);
  EXPECT_EQ(meta.Var[2].StartPos, 3);
  EXPECT_EQ(meta.Var[3].StartPos, 8);
}

TEST_F(SpssBridgeTest, ExportEqualsPsppsWrite) {
  const std::string sav = Fixture();
  // CITY stays out: PSPP pads a string with non-ASCII bytes by characters,
  // while the export's widths count bytes.
  const std::vector<std::string> names = {"AGE", "INCOME", "HHID", "SEX", "RNG", "WGT", "CODE16", "NOTE"};
  std::vector<VarRec> vars;
  for (const std::string& n : names) vars.push_back(Variable(n));
  SetVariables(vars);
  ASSERT_TRUE(Open(sav)) << LastMessage();
  // Opening the file sets the lengths and the positions are summed from them, so this has to come
  // after Open and before the export.
  SpssStartPositions();
  ASSERT_TRUE(ExportSpssData()) << LastMessage();

  std::string list;
  for (const std::string& n : names) list += " " + n;
  // PSPP writes the same variables of the same file in the same order, which gives an expected
  // result that owes nothing to the code under test.
  ASSERT_TRUE(RunPsppSyntax(Scratch(), "GET FILE='" + sav + "'.\nWRITE OUTFILE='pspp.dat' /" + list + ".\nEXECUTE.\n",
                            Scratch() + "/out.csv"));
  const std::string ours = ReadText(Scratch() + "/SPSSTemp.dat");
  EXPECT_EQ(Lines(ours), Lines(ReadText(Scratch() + "/pspp.dat")));
  // Two empty files would also be equal, so the number of cases is checked as well.
  EXPECT_EQ(Lines(ours).size(), 6u);
  // The line ends are checked on the raw text, apart from the comparison line by line.
  EXPECT_NE(ours.find("\r\n"), std::string::npos);
  // The export's metadata describes it in fixed format.
  const std::string rdx = ReadText(Scratch() + "/SPSSTemp.rdx");
  EXPECT_EQ(rdx.substr(0, 8), "AGE 1  3");
  EXPECT_EQ(rdx.find("<SPSS>"), std::string::npos);
  // Although the metadata beside the export carries no SPSS mark, the state must still say kind 4
  // afterwards.
  EXPECT_EQ(State().Kel.FileType, 4);
  const std::string syntax = ReadText(Scratch() + "/export.sps");
  EXPECT_EQ(syntax, "GET FILE = '" + sav + "'.\r\nWRITE OUTFILE= '" + Scratch() +
                        "/SPSSTemp.dat'/AGE INCOME HHID SEX RNG WGT CODE16 NOTE .\r\nEXECUTE.\r\n");
}

TEST_F(SpssBridgeTest, RoundingMatchesPsppWhereThePlainFormatDoesNot) {
  // 3,000 values with d + 1 decimals, so that half the cases lie on a
  // printed tie, written by PSPP at d = 0..4.
  Random15 random(20261230);
  std::string data;
  std::vector<std::array<double, 5>> values(3000);
  for (auto& row : values) {
    for (int d = 0; d < 5; ++d) {
      // A whole number divided by 10 to the power d + 1 has one decimal more than is printed: 145
      // at d = 1 gives 1.45, which lies on a tie at one decimal.
      const double whole = random.Next() * 3 + random.Next() % 3;
      double v = whole / std::pow(10.0, d + 1);
      if (random.Next() % 4 == 0) v = -v;
      row[static_cast<size_t>(d)] = v;
      char text[64];
      // Seventeen significant digits bring a double back unchanged, so PSPP rounds the very same
      // values.
      std::snprintf(text, sizeof text, "%.17g ", v);
      data += text;
    }
    data += "\n";
  }
  ASSERT_TRUE(RunPsppSyntax(Scratch(),
                            "DATA LIST LIST /X0 X1 X2 X3 X4.\nBEGIN DATA\n" + data +
                                "END DATA.\nFORMATS X0 (F9.0) X1 (F9.1) X2 (F9.2) X3 (F9.3) X4 (F9.4).\n"
                                "WRITE OUTFILE='round.dat' /X0 TO X4.\nEXECUTE.\n",
                            Scratch() + "/out.csv"))
      << ReadText(Scratch() + "/pspp.log");
  const std::vector<std::string> lines = Lines(ReadText(Scratch() + "/round.dat"));
  ASSERT_EQ(lines.size(), values.size());
  int ours = 0;
  int plain = 0;
  for (size_t r = 0; r < values.size(); ++r) {
    for (int d = 0; d < 5; ++d) {
      // Every field is 9 wide without separators, so X2, for example, starts at offset 18.
      const std::string expected = lines[r].substr(static_cast<size_t>(d) * 9, 9);
      std::string field;
      ASSERT_TRUE(AppendSpssNumber(field, values[r][static_cast<size_t>(d)], false, 9, d));
      // Two counts run side by side: where the bridge differs from PSPP, and where the plain
      // format does.
      if (field != expected) ++ours;
      // The digits the plain format gives for |v|, without its leading 0.
      char text[64];
      std::snprintf(text, sizeof text, "%.*f", d, std::fabs(values[r][static_cast<size_t>(d)]));
      std::string digits = text;
      // PSPP writes .15 where the plain format gives 0.15. Removing that zero here, and the sign
      // below, leaves only differences in rounding to be counted.
      if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
      std::string written = Trim(expected);
      if (!written.empty() && written[0] == '-') written.erase(0, 1);
      if (digits != written) ++plain;
      EXPECT_EQ(field, expected) << values[r][static_cast<size_t>(d)] << " at " << d;
      // One wrong rule would fail in very many cases; stopping at the sixth difference keeps the
      // log readable.
      if (ours > 5) return;
    }
  }
  EXPECT_EQ(ours, 0);
  // If the plain format agreed everywhere, the values would not be hard enough for this test to
  // prove anything.
  EXPECT_GT(plain, 0) << "the plain format should differ from PSPP somewhere";
}

TEST_F(SpssBridgeTest, AFieldThatDoesNotFitLeavesNoExport) {
  const std::string sav = Fixture();
  SetVariables({Variable("AGE"), Variable("SEX")});
  ASSERT_TRUE(Open(sav));
  // Shortened after Open, which sets the length itself. The first case has AGE 34, and two digits
  // cannot go into one column.
  State().Data.Metadata.Var[1].Length = 1;
  SpssStartPositions();
  // An older export is in place beforehand: the failure has to remove it, so that it is not taken
  // for the new one.
  WriteText(Scratch() + "/SPSSTemp.dat", "stale\r\n");
  EXPECT_FALSE(ExportSpssData());
  EXPECT_EQ(LastMessage(), "\rVariable AGE, case 1: 34 does not fit in 1 columns");
  EXPECT_EQ(messages.boxes.back().style, kMsgExclamation);
  EXPECT_EQ(messages.boxes.back().title, "Error");
  EXPECT_FALSE(std::filesystem::exists(Scratch() + "/SPSSTemp.dat"));
  EXPECT_TRUE(std::filesystem::exists(Scratch() + "/SPSSTemp.rdx"));
  // No partly written file whose name continues the export's name may stay behind either.
  for (const auto& entry : std::filesystem::directory_iterator(Scratch())) {
    EXPECT_EQ(entry.path().filename().string().rfind("SPSSTemp.dat.", 0), std::string::npos) << entry.path();
  }
}

TEST_F(SpssBridgeTest, AFileCutInItsDataOpensButDoesNotExport) {
  const std::string whole = ReadText(Fixture());
  const std::string cut = Scratch() + "/cut.sav";
  // In a system file the dictionary comes before the cases, so losing the last 50 bytes harms only
  // the data. Open reads the dictionary and succeeds; the missing rows come to light when the
  // export reads the cases.
  WriteText(cut, whole.substr(0, whole.size() - 50));
  SetVariables({Variable("AGE")});
  ASSERT_TRUE(Open(cut)) << LastMessage();
  SpssStartPositions();
  EXPECT_FALSE(ExportSpssData());
  EXPECT_NE(LastMessage().find("File did not contain the expected number of rows"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Scratch() + "/SPSSTemp.dat"));
}

TEST_F(SpssBridgeTest, SyntaxRecordsHaveTheirLayout) {
  SetVariables({Variable("AGE"), Variable("HHID"), Variable("SEX")});
  MetadataRec& meta = State().Data.Metadata;
  // AGE and HHID are numeric and SEX is not, which is why only VIR_3 gets the (A) of a text field.
  meta.Var[1].IsNumeric = true;
  meta.Var[2].IsNumeric = true;
  // AGE and SEX are in a table and HHID is not, so the join copies back VIR_1 and VIR_3 but leaves
  // the original HHID alone.
  meta.Var[1].InTable = true;
  meta.Var[3].Recoded = true;
  meta.Var[3].InTable = true;
  // The code list has an empty line, which stays in the value labels, and a label with a quote,
  // which must be doubled inside SPSS quotes.
  meta.Var[3].RecodeCodelist = WriteFile("sex.cdl", "1,Men\r\n\r\n2,Women's\r\n");
  State().Kel.DataFile = "/data/in put's.sav";
  // Entry 0 is unused, as variables count from 1. Each place is a start and a length, and the end
  // printed is start + length - 1: 1 and 3 give 1 - 3, 8 and 2 give 8 - 9, and a length of 0 gives
  // 4 - 3.
  const std::vector<SpssFieldPlace> places = {{}, {1, 3}, {4, 0}, {8, 2}};
  EXPECT_EQ(SpssSafeSyntax("/tmp/SPSSSafe.Dat", places),
            "TITLE           'SAFtoSPSS'.\r\nDATA LIST FILE = '/tmp/SPSSSafe.Dat'\r\n/\r\n"
            "      VIR_1   1 -  3\r\n      VIR_2   4 -  3\r\n      VIR_3   8 -  9 (A) .\r\n"
            "SAVE /OUTFILE '/tmp/SPSSSafe.sav'.\r\nEXECUTE.\r\n");
  // The join reads the .sav that the first syntax saves, so its name is derived from the same .Dat
  // path. The quote in the input path is doubled, and DROP removes all the VIR variables, the
  // unused VIR_2 included.
  EXPECT_EQ(SpssJoinSyntax("/out/safe.sav", "/tmp/SPSSSafe.Dat"),
            "TITLE   'MERGECOPYCLEAN'.\r\nGET FILE = '/data/in put''s.sav'.\r\nMATCH FILES FILE =* \r\n"
            "  /FILE = '/tmp/SPSSSafe.sav'.\r\nEXECUTE.\r\nCOMPUTE AGE= VIR_1.\r\nCOMPUTE SEX= VIR_3.\r\n"
            "VALUE LABELS SEX 1 'Men'\r\n\r\n2 'Women''s'\r\nEXECUTE.\r\n"
            "SAVE OUTFILE='/out/safe.sav' /DROP=VIR_1 TO VIR_3.\r\nEXECUTE.\r\n");
}

TEST(SpssRecodeLabels, CodesConvertOrAreSkipped) {
  // A line splits at its first comma, so "High,er" stays whole, and the blanks around code and
  // label go. Of the six lines two remain: x is no number, one line is empty, 3 has no comma and
  // the last has a blank code.
  const std::vector<SavLabel> numeric = RecodeLabels("  1, Low \r\n2,High,er\nx,Bad\n\n3\n ,Blank\n", false);
  ASSERT_EQ(numeric.size(), 2u);
  EXPECT_EQ(numeric[0].value.number, 1);
  EXPECT_EQ(numeric[0].label, "Low");
  EXPECT_EQ(numeric[1].value.number, 2);
  EXPECT_EQ(numeric[1].label, "High,er");
  // For a text variable x is a code like any other, so the line skipped above is kept here.
  const std::vector<SavLabel> text = RecodeLabels("A,First\nx,Bad\n", true);
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[1].value.text, "x");
}

}  // namespace
}  // namespace zev::gui
