// The safe metadata file against the recording engine.
#include "gui/protect/safe_metadata.h"

#include <sys/stat.h>

#include <filesystem>

#include "output_fixture.h"

namespace zev::gui::test {
namespace {

using Lines = std::vector<std::string>;

// Fills the working state and the engine's answers side by side, so that the tests can show which
// of the two each part of an entry comes from.
class SafeMetadataTest : public OutputRoadTest {
 protected:
  // REGION (codelist, missing 99), AGE recoded, INCOME with two decimals,
  // WGT the weight, HH the household identifier left out of the file.
  void SetUp() override {
    OutputRoadTest::SetUp();
    VarRec& region = Add("REGION");
    region.Missing1 = "99";
    region.CodelistFile = "region.cdl";
    VarRec& age = Add("AGE");
    age.Missing1 = "999";
    age.Missing2 = "998";
    age.Recoded = true;
    age.CodelistFile = "age.cdl";
    age.RecodeCodelist = "agegroups.cdl";
    VarRec& income = Add("INCOME", false, false);
    income.Decimals = 2;
    VarRec& weight = Add("WGT", false, false);
    weight.IsWeight = true;
    Add("HH", false, false).IsHHIdent = true;
    // The keys are variable numbers in the order of the Add calls. The first two values come out
    // as start and length: {1, 2} gives "REGION     1   2".
    engine.props[1] = {1, 2};
    // The recoded AGE shrinks from its three-character codes to length 1, and the engine answers
    // with its new missing code "9".
    engine.props[2] = {3, 1, 0, 0, -1, "9", ""};
    engine.props[3] = {4, 8};
    engine.props[4] = {12, 4};
    engine.props[5] = {16, 0};
  }
};

// AGE takes the engine's missing code 9 instead of 999 and 998, and its recode codelist instead of
// its own. The whole list is compared, so an entry for HH would fail the test.
TEST_F(SafeMetadataTest, FixedFormatEntries) {
  State().Kel.FileType = 1;
  EXPECT_EQ(CrLfLines(SafeMetadataText(engine, State())),
            (Lines{"REGION     1   2  99  ", "  <CODELIST> region.cdl", "  <RECODABLE>",
                   "AGE        3   1  9  ", "  <CODELIST> agegroups.cdl", "  <RECODABLE>",
                   "INCOME     4   8    ", "  <NUMERIC>", "  <DECIMALS>  2",
                   "WGT        12   4    ", "  <NUMERIC>", "  <WEIGHT>"}));
}

TEST_F(SafeMetadataTest, FreeFormatsHaveTheLayoutHeaderAndNoStart) {
  State().Kel.Separator = ";";
  State().Kel.FileType = 2;
  Lines lines = CrLfLines(SafeMetadataText(engine, State()));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "<SEPARATOR> \";\"");
  EXPECT_EQ(lines[1], "REGION     2  99  ");
  State().Kel.FileType = 3;
  lines = CrLfLines(SafeMetadataText(engine, State()));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ((Lines{lines[0], lines[1], lines[2]}),
            (Lines{"<SEPARATOR> \";\"", "<NAMESINFRONT> ", "REGION     2  99  "}));
}

// Without an answer for variable 1 its tag lines go as well: the first line is already that of
// AGE, still with start 3.
TEST_F(SafeMetadataTest, AVariableTheEngineDoesNotAnswerForIsSkipped) {
  State().Kel.FileType = 1;
  engine.props.erase(1);
  const Lines lines = CrLfLines(SafeMetadataText(engine, State()));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "AGE        3   1  9  ");
}

TEST_F(SafeMetadataTest, WrittenBesideTheProtectedFileAndReplacedWhole) {
  State().Kel.FileType = 1;
  const std::string old = dir.Write("data.rds", "old contents that are longer than the new ones will be\r\n");
  // Both endings of "data.part.saf" are dropped, so the metadata lands in data.rds.
  ASSERT_TRUE(WriteSafeMetadata(engine, Folder() + "/data.part.saf"));
  EXPECT_EQ(zev::test::ReadAll(old), SafeMetadataText(engine, State()));
  // No temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder())) ++files;
  EXPECT_EQ(files, 1);
  // A folder that does not exist makes the writing fail; it is not created.
  EXPECT_FALSE(WriteSafeMetadata(engine, Folder() + "/missing/data.saf"));
}

}  // namespace
}  // namespace zev::gui::test
