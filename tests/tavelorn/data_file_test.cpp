// Reading and writing the comma-separated data files.
#include "tavelorn/data_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/scratch_dir.h"
#include "tests/tavelorn/file_bytes.h"

namespace zev::tavelorn {
namespace {

using zev::test::ReadBytes;

// The field may have blanks before the number and anything after it, so a CR left from a line end
// does no harm. Unlike plain strtod, overflow, "nan", "inf" and hexadecimal must all give 0:
// "0x10" is 0 and not 16.
TEST(ParseValue, ReadsTheLeadingNumberOfAField) {
  struct Case {
    const char* field;
    double value;
  } cases[] = {
      {"12abc", 12.0}, {"abc", 0.0},   {" 7", 7.0},       {"", 0.0},     {"-2.5e1", -25.0},
      {"1e999", 0.0},  {"nan", 0.0},   {"inf", 0.0},      {"0x10", 0.0}, {"\t3.5\r", 3.5},
      {".5", 0.5},     {"+4", 4.0},    {"1,5", 1.0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseValue(c.field), c.value) << '"' << c.field << '"';
}

// One file content and what reading it must give. For a refused file the values stay empty and are
// not looked at.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::string separator;
  int32_t columns;
  ReadResult result;
  std::vector<double> values;  // row after row, when read
};

class ReadDataFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadDataFileTest, ReadsRecords) {
  const ReadCase& c = GetParam();
  test::ScratchDir dir;
  const std::string path = dir.Write("in.txt", c.bytes);
  DataMatrix m;
  ASSERT_EQ(ReadDataFile(path, c.separator, c.columns, m), c.result);
  if (c.result != ReadResult::kOk) return;
  EXPECT_EQ(m.cols, c.columns);
  // The expected row count follows from the values: six values in two columns are three rows. An
  // empty file gives 0 rows but still has its column count.
  EXPECT_EQ(m.rows * c.columns, static_cast<int64_t>(c.values.size()));
  EXPECT_EQ(m.values, c.values);
}

// The first line is 12,003 bytes long. A reader that took lines in shorter pieces would break it
// up and not find the rows 1, 2 and 3, 4.
std::string LongLine() {
  std::string line = "1";
  line += std::string(12000, ' ');
  line += ",2";
  return line + "\n3,4";
}

// An empty field counts as a value once a separator marks it: "4,5," has three values, the last 0.
// A line with nothing on it has none, even when one column is asked for, and is refused. A line
// end after the last record starts no new one, yet a file holding just a line end has one blank
// record.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDataFileTest,
    ::testing::Values(
        ReadCase{"NoFinalLineEnd", "1,10\n2,20\n3,30", ",", 2, ReadResult::kOk,
                 {1, 10, 2, 20, 3, 30}},
        ReadCase{"FinalLineEndAddsNoRecord", "1,10\n2,20\n3,30\n", ",", 2, ReadResult::kOk,
                 {1, 10, 2, 20, 3, 30}},
        ReadCase{"CrLf", "1,10\r\n2,20\r\n", ",", 2, ReadResult::kOk, {1, 10, 2, 20}},
        ReadCase{"FieldsAsStrtod", "12abc,xyz, 7\n", ",", 3, ReadResult::kOk, {12, 0, 7}},
        ReadCase{"EmptyFieldIsZero", "1,,3\n4,5,\n", ",", 3, ReadResult::kOk,
                 {1, 0, 3, 4, 5, 0}},
        ReadCase{"ExtraValuesIgnored", "1,2,3\n4,5,6", ",", 2, ReadResult::kOk, {1, 2, 4, 5}},
        ReadCase{"SeparatorOfSeveralCharacters", "1::2::3\n4::5::6", "::", 3, ReadResult::kOk,
                 {1, 2, 3, 4, 5, 6}},
        ReadCase{"LongLineReadWhole", LongLine(), ",", 2, ReadResult::kOk, {1, 2, 3, 4}},
        ReadCase{"EmptyFile", "", ",", 2, ReadResult::kOk, {}},
        ReadCase{"BlankLine", "1,2\n\n3,4", ",", 2, ReadResult::kTooFewValues, {}},
        ReadCase{"CrLfBlankLine", "1,2\r\n\r\n", ",", 1, ReadResult::kTooFewValues, {}},
        ReadCase{"TooFewValues", "1,2\n3", ",", 2, ReadResult::kTooFewValues, {}},
        ReadCase{"LoneLineEnd", "\n", ",", 1, ReadResult::kTooFewValues, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadDataFile, MissingFileCannotBeOpened) {
  test::ScratchDir dir;
  DataMatrix m;
  EXPECT_EQ(ReadDataFile(dir.File("none.txt"), ",", 1, m), ReadResult::kCannotOpen);
  // On Linux a folder can be opened for reading and fails at the first read, so it needs a case of
  // its own.
  EXPECT_EQ(ReadDataFile(dir.File(""), ",", 1, m), ReadResult::kCannotOpen);  // a folder
}

TEST(WriteDataFile, WritesFixedValuesWithCrLfBetweenLines) {
  test::ScratchDir dir;
  DataMatrix m;
  m.Resize(3, 2);
  m.values = {1, 10, 2, 20, 3, 30.5};
  ASSERT_TRUE(WriteDataFile(dir.File("out.txt"), ",", m));
  // CR LF stands between records and not after the last, and each value has six decimals.
  EXPECT_EQ(ReadBytes(dir.File("out.txt")),
            "1.000000,10.000000\r\n2.000000,20.000000\r\n3.000000,30.500000");
}

TEST(WriteDataFile, ReadsBackWithASeparatorOfSeveralCharacters) {
  test::ScratchDir dir;
  DataMatrix m;
  m.Resize(2, 3);
  // These values survive the round trip because six decimals hold them exactly; one third would
  // come back changed.
  m.values = {-1.25, 0, 1e6, 7, 8, 9};
  ASSERT_TRUE(WriteDataFile(dir.File("out.txt"), "; ", m));
  DataMatrix back;
  ASSERT_EQ(ReadDataFile(dir.File("out.txt"), "; ", 3, back), ReadResult::kOk);
  EXPECT_EQ(back.values, m.values);
}

TEST(WriteDataFile, EmptyMatrixGivesEmptyFile) {
  test::ScratchDir dir;
  DataMatrix m;
  m.Resize(0, 2);
  // ReadBytes also returns an empty string for a file that is not there, so it is this check that
  // shows the write succeeded.
  ASSERT_TRUE(WriteDataFile(dir.File("out.txt"), ",", m));
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), "");
}

TEST(WriteDataFile, FalseWhenTheFileCannotBeCreated) {
  test::ScratchDir dir;
  DataMatrix m;
  m.Resize(1, 1);
  // The scratch folder is new, so the parent folders do not exist and the writer must not create
  // them.
  EXPECT_FALSE(WriteDataFile(dir.File("no/such/folder/out.txt"), ",", m));
}

}  // namespace
}  // namespace zev::tavelorn
