/*
 * Writes small files into a scratch folder and checks what LineReader hands back: whole lines with
 * their ends, the byte position after each, the end of the file and a rewind. ReadLines drives a
 * reader from open to end and gathers the lines for comparison; the other tests step the reader
 * themselves. A closing table checks TrimTrailingControls, which needs no reader.
 */
#include "engine/runtime/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/scratch_dir.h"

namespace zev {
namespace {

std::vector<std::string> ReadLines(const std::string& path, std::vector<uint64_t>* positions = nullptr) {
  LineReader reader;
  EXPECT_TRUE(reader.Open(path));
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.NextLine(line)) {
    // Copied into a string, because the reader that supplied the view is gone once this function
    // returns.
    lines.emplace_back(line);
    if (positions) positions->push_back(reader.Position());
  }
  EXPECT_FALSE(reader.Failed());
  return lines;
}

TEST(LineReader, SplitsAtLfAndKeepsLineEnds) {
  test::ScratchDir dir;
  std::vector<uint64_t> positions;
  auto lines = ReadLines(dir.Write("a.txt", "ab\r\ncd\n\nlast"), &positions);
  ASSERT_EQ(lines, (std::vector<std::string>{"ab\r\n", "cd\n", "\n", "last"}));
  // Running sums of the line lengths, ends included: 4, 4+3, 7+1, then 8+4 for the unterminated
  // last line.
  EXPECT_EQ(positions, (std::vector<uint64_t>{4, 7, 8, 12}));
}

TEST(LineReader, EmptyFileHasNoLines) {
  test::ScratchDir dir;
  LineReader reader;
  ASSERT_TRUE(reader.Open(dir.Write("e.txt", "")));
  EXPECT_EQ(reader.Size(), 0u);
  std::string_view line;
  EXPECT_FALSE(reader.NextLine(line));
  // Asking again after the end must stay false.
  EXPECT_FALSE(reader.NextLine(line));
}

TEST(LineReader, ReadsLinesLongerThanItsBufferWhole) {
  test::ScratchDir dir;
  const std::string big(3'000'001, 'x');
  // The explicit length keeps the NUL bytes; the bare literal would stop at the first one and add
  // nothing.
  std::string content = "a\n" + big + "\nb\n" + std::string("\0\0z", 3);
  auto lines = ReadLines(dir.Write("big.txt", content));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], big + "\n");
  EXPECT_EQ(lines[2], "b\n");
  EXPECT_EQ(lines[3], std::string("\0\0z", 3));  // NUL bytes are data
}

TEST(LineReader, RewindStartsOver) {
  test::ScratchDir dir;
  LineReader reader;
  ASSERT_TRUE(reader.Open(dir.Write("r.txt", "one\ntwo\n")));
  std::string_view line;
  ASSERT_TRUE(reader.NextLine(line));
  ASSERT_TRUE(reader.NextLine(line));
  ASSERT_TRUE(reader.Rewind());
  EXPECT_EQ(reader.Position(), 0u);
  ASSERT_TRUE(reader.NextLine(line));
  EXPECT_EQ(line, "one\n");
}

TEST(LineReader, MissingFileAndFolderDoNotOpen) {
  test::ScratchDir dir;
  LineReader reader;
  EXPECT_FALSE(reader.Open(dir.File("absent.txt")));
  EXPECT_FALSE(reader.Open(dir.File("")));
}

// A blank and 0x7f are not stripped, so trimming "ab \t\r\n" stops at the blank.
TEST(TrimTrailingControls, RemovesControlsButNeverTheFirstByte) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc\r\n", "abc"}, {"ab \t\r\n", "ab "}, {"\n", "\n"}, {"\t\t", "\t"},
      {"", ""},           {"a\x01\x1f", "a"},   {"a\x7f", "a\x7f"},
      {"a\xc3\xa9", "a\xc3\xa9"},  // bytes above 127 are text
  };
  for (const auto& c : cases) EXPECT_EQ(TrimTrailingControls(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zev
