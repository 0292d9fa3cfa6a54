/*
 * Writes chosen variables of a data file to a second file and compares the output byte for byte.
 * The helper Write puts the content in a scratch file, runs the extract and reads the result back,
 * so a test can also see what a failed run left. The format must be set and the variables declared
 * before it is called. Further tests cover files that cannot be opened or written, and the
 * progress raised on a sink.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace zev::test {
namespace {

struct Extract {
  bool ok = false;
  // -7 is none of the codes expected from the engine, so a test can tell whether error was written
  // at all.
  int32_t error = -7;
  std::string bytes;
};

class VariablesExtract : public EngineTest {
 protected:
  Extract Write(const std::string& content, const std::vector<int32_t>& list,
                const std::string& sep = ",") {
    const std::string in = dir.Write("micro.txt", content);
    const std::string out = dir.File("extract.txt");
    Extract e;
    e.ok = engine.WriteVariablesInFile(in, out, static_cast<int32_t>(list.size()), list.data(),
                                       sep, e.error);
    // Read after failures too, to show the partial output. ReadAll gives an empty string for a
    // file that cannot be opened, so empty bytes do not prove that the file exists.
    e.bytes = ReadAll(out);
    return e;
  }
};

TEST_F(VariablesExtract, FixedFormatValuesInListOrderTrimmed) {
  engine.SetInFileInfo(true, "", false);
  // Variable 1 at columns 1-3, variable 2 at columns 7-11.
  Declare({Cat(1, 3, "999"), Num(7, 5)});
  // List {2, 1} puts the later columns first. Columns 4 to 6 belong to no variable and are
  // dropped.
  const auto e = Write("  5 xx12.50\r\n 17 xx 3.25\r\n", {2, 1});
  ASSERT_TRUE(e.ok) << e.error;
  EXPECT_EQ(e.error, -7);  // written only on failure
  // CR LF between lines, none after the last.
  EXPECT_EQ(e.bytes, "12.50,5\r\n3.25,17");
}

TEST_F(VariablesExtract, FreeFormatCases) {
  struct Case {
    const char* what;
    bool namesLine;
    std::string content;
    std::vector<int32_t> list;
    std::string sep;
    std::string expected;
  } cases[] = {
      {"names line skipped", true, "a,b,c\n1,2,3\n4,5,6\n7,8,9\n", {1, 2}, ",", "1,2\r\n4,5\r\n7,8"},
      {"unlisted empty field", false, "a,,c\n", {1, 3}, ",", "a,c"},
      {"blank separator", false, "1,2,3\n", {3, 1, 2}, " ", "3 1 2"},
      {"quotes removed, white space trimmed", false, " \"x\" ,\t y \v,z\n", {1, 2}, ";", "x;y"},
      {"missing values as their codes", false, "9,1,2\n", {1}, ",", "9"},
      {"short lines are no records", false, "1,2,3\n\nx\n4,5,6\n", {2}, ",", "2\r\n5"},
      {"repeated variable", false, "1,2,3\n", {2, 2}, "|", "2|2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine.SetInFileInfo(false, ",", c.namesLine);
    Declare({Cat(1, 1), Cat(2, 1), Cat(3, 1)});
    // c.sep is used only for the output; the input is split at the comma set above. That is how
    // the fields x and y come out as "x;y".
    const auto e = Write(c.content, c.list, c.sep);
    ASSERT_TRUE(e.ok) << e.error;
    EXPECT_EQ(e.bytes, c.expected);
  }
}

TEST_F(VariablesExtract, VariableOfNoKindAddsNeitherValueNorSeparator) {
  engine.SetInFileInfo(false, ",", false);
  VarSpec plain = Cat(1, 1, "");
  plain.categorical = false;
  Declare({plain, Cat(2, 1), Cat(3, 1)});
  // The separator goes before each value that is not first in the list. Variable 1 writes nothing,
  // but b is second and so keeps its comma; in the next list b comes first and has none.
  EXPECT_EQ(Write("a,b,c\n", {1, 2, 3}).bytes, ",b,c");
  EXPECT_EQ(Write("a,b,c\n", {2, 1, 3}).bytes, "b,c");
}

TEST_F(VariablesExtract, Errors) {
  // Records are written as they are read, so an error in a later line leaves the earlier ones:
  // "ab", "cd", "efg" with variable 1 leaves "a" and "c". A bad variable number is found before
  // anything is written, even when a valid one precedes it, as in {1, 0}.
  struct Case {
    const char* what;
    bool fixed;
    std::vector<VarSpec> vars;
    std::string content;
    std::vector<int32_t> list;
    int32_t error;
    std::string kept;  // what the output holds afterwards
  } cases[] = {
      {"empty file", true, {Cat(1, 1)}, "", {1}, 1002, ""},
      {"one-byte first line", true, {Cat(1, 1)}, "a\r\nab\r\n", {1}, 1002, ""},
      {"unlisted variable beyond the first line", true, {Cat(1, 1), Cat(3, 2)}, "ab\nab\n", {1},
       1004, ""},
      {"record of another length", true, {Cat(1, 1)}, "ab\ncd\nefg\nhi\n", {1}, 1003, "a\r\nc"},
      {"listed number 0", true, {Cat(1, 1)}, "ab\ncd\n", {1, 0}, 1005, ""},
      {"listed number above nVar", true, {Cat(1, 1)}, "ab\ncd\n", {2}, 1005, ""},
      {"free line of too few fields", false, {Cat(1, 1), Cat(2, 1)}, "a,b\ncd\n", {1}, 1005, "a"},
      {"free line ending with the separator", false, {Cat(1, 1), Cat(2, 1)}, "a,b\nc,\n", {2},
       1005, "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine.SetInFileInfo(c.fixed, ",", false);
    Declare(c.vars);
    const auto e = Write(c.content, c.list);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.error, c.error);
    EXPECT_EQ(e.bytes, c.kept);
  }
}

TEST_F(VariablesExtract, FilesThatCannotBeOpenedOrWritten) {
  int32_t error = -7;
  const int32_t list[] = {1};
  EXPECT_FALSE(engine.WriteVariablesInFile(dir.File("none.txt"), dir.File("out.txt"), 1, list,
                                           ",", error));
  EXPECT_EQ(error, 1006);  // no variables, checked first

  engine.SetInFileInfo(true, "", false);
  Declare({Cat(1, 1)});
  // Reset before each call, so that the code of the previous one cannot satisfy the check.
  error = -7;
  EXPECT_FALSE(engine.WriteVariablesInFile(dir.File("none.txt"), dir.File("out.txt"), 1, list,
                                           ",", error));
  EXPECT_EQ(error, 1000);

  const std::string in = dir.Write("micro.txt", "ab\ncd\n");
  error = -7;
  // The input is fine this time; an output that cannot be created gives the same code as an absent
  // input.
  EXPECT_FALSE(engine.WriteVariablesInFile(in, dir.File("no/such/folder/out.txt"), 1, list, ",",
                                           error));
  EXPECT_EQ(error, 1000);

  // A full disk: every write fails, which must not be reported as success.
  std::string big;
  // The extract comes to 300,000 values of one byte and 299,999 line ends of two, 899,998 bytes in
  // all.
  for (int i = 0; i < 300000; ++i) big += "ab\n";
  const std::string bigIn = dir.Write("big.txt", big);
  error = -7;
  // /dev/full is a Linux device that can be opened but refuses every write for lack of space.
  EXPECT_FALSE(engine.WriteVariablesInFile(bigIn, "/dev/full", 1, list, ",", error));
  EXPECT_EQ(error, 1000);
  // Even a tiny extract that fits the buffer fails at the close.
  error = -7;
  EXPECT_FALSE(engine.WriteVariablesInFile(in, "/dev/full", 1, list, ",", error));
  EXPECT_EQ(error, 1000);
}

TEST_F(VariablesExtract, MeasuresTheFileAndRaisesProgress) {
  struct Sink : _INewZeVirCtrlEvents {
    std::vector<int16_t> seen;
    void UpdateProgress(int16_t perc) noexcept override { seen.push_back(perc); }
  } sink;
  engine.SetInFileInfo(true, "", false);
  Declare({Cat(1, 1), Cat(2, 2, "99")});
  std::string content;
  // 2,500 lines of 4 bytes make the 10,000 bytes expected below.
  for (int i = 0; i < 2500; ++i) content += "123\n";
  engine.Advise(&sink);
  const auto e = Write(content, {2});
  ASSERT_TRUE(e.ok) << e.error;
  // No exploration came before, so the extract itself has measured the file; the line end is not
  // part of the length.
  EXPECT_EQ(engine.State().RecordLength, 3);
  EXPECT_EQ(engine.State().InFileSize, 10000);
  ASSERT_EQ(sink.seen.size(), 2u);  // after records 1,000 and 2,000
  // 1,000 records of 4 bytes are 4,000 of 10,000 bytes, or 40 percent.
  EXPECT_EQ(sink.seen[0], 40);
  EXPECT_EQ(sink.seen[1], 80);
  // Two bytes per value, and a CR LF after each record but the last: 5,000 + 4,998 = 9,998.
  EXPECT_EQ(e.bytes.size(), 2500u * 2 + 2499u * 2);
}

}  // namespace
}  // namespace zev::test
