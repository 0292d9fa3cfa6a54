#include "engine/datafile/microdata_reader.h"

#include "engine/datafile/file_chunks.h"
#include "engine/runtime/pass_workers.h"
#include "tests/common/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zev::test {
namespace {

// Splitting a separated line: exactly nVar fields, the last one not empty.
TEST(FreeFields, SplitsIntoExactlyTheDeclaredFields) {
  struct Case {
    std::string line, separator;
    int32_t nVar;
    std::vector<std::string> fields;  // empty: the line does not split
  } cases[] = {
      {"a;b;c", ";", 3, {"a", "b", "c"}},
      {";;x", ";", 3, {"", "", "x"}},
      {" 12 ;\"x\"; 3", ";", 3, {" 12 ", "\"x\"", " 3"}},
      {"a;b", ";", 3, {}},
      {"a;b;c;d", ";", 3, {}},
      {"a;b;", ";", 3, {}},
      {"abc", ";", 1, {"abc"}},
      {"a;b", ";", 1, {}},
      {"a::b", "::", 2, {"a", "b"}},
      {"a:::b", "::", 2, {"a", ":b"}},
      {"a::b::", "::", 3, {}},
      {"a b", " ", 2, {}},
      {"ab", "", 1, {}},
  };
  for (const Case& c : cases) {
    FreeFields fields;
    const bool ok = fields.Split(c.line, c.separator, c.nVar);
    EXPECT_EQ(ok, !c.fields.empty()) << c.line;
    EXPECT_EQ(fields.Ok(), ok) << c.line;
    for (size_t i = 0; ok && i < c.fields.size(); ++i) {
      EXPECT_EQ(fields.Raw(static_cast<int32_t>(i)), c.fields[i]) << c.line << " field " << i;
    }
  }
}

// A field as a code: trimmed, quotes removed, right-justified to the width;
// a longer field kept whole.
TEST(FreeFields, FieldTextIsTrimmedUnquotedAndRightJustified) {
  struct Case {
    std::string raw;
    int32_t width;
    std::string text;
  } cases[] = {
      {"  7 ", 2, " 7"},    {"\"7\"", 2, " 7"},        {"12", 2, "12"},
      {"123", 2, "123"},    {"", 2, "  "},             {" \"a b\" ", 5, "  a b"},
      {"\t5\r", 3, "  5"},  {"\"\"", 1, " "},          {"x", 0, "x"},
      {"a\"b", 4, "  ab"}, {" \xe9\xe9 ", 3, " \xe9\xe9"},
  };
  for (const Case& c : cases) {
    std::string scratch = "left over";
    EXPECT_EQ(FreeFieldView(c.raw, c.width, scratch), c.text) << c.raw;
    EXPECT_EQ(FreeFieldText(c.raw, c.width), c.text) << c.raw;
  }
}

// The chunks of a file, read one after the other, give back its bytes, and
// every chunk starts at a line start, whatever the chunk size.
TEST(FileChunks, ChunksCutAtLineStartsAndHoldTheWholeFile) {
  ScratchDir dir;
  const std::string texts[] = {
      "", "x", "ab\n", "\n\n\n", "one\ntwo\r\nthree", std::string(5000, 'L') + "\nshort\n" + std::string(3000, 'M'),
  };
  for (const std::string& text : texts) {
    const std::string path = dir.Write("chunks.txt", text);
    for (const size_t bytes : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}, size_t{0}}) {
      SetPassChunkBytesForTesting(bytes);
      FileChunks chunks;
      ASSERT_TRUE(chunks.Open(path));
      EXPECT_EQ(chunks.Size(), text.size());
      std::string joined;
      std::vector<char> buffer;
      for (size_t i = 0; i < chunks.Count(); ++i) {
        uint64_t begin = 0;
        ASSERT_TRUE(chunks.Read(i, buffer, begin));
        if (buffer.empty()) continue;
        EXPECT_EQ(begin, joined.size()) << bytes << " chunk " << i;
        EXPECT_TRUE(begin == 0 || text[begin - 1] == '\n') << bytes << " chunk " << i;
        joined.append(buffer.data(), buffer.size());
      }
      EXPECT_EQ(joined, text) << "chunk bytes " << bytes;
    }
  }
  SetPassChunkBytesForTesting(0);
  FileChunks none;
  EXPECT_FALSE(none.Open(dir.File("missing.txt")));
  EXPECT_FALSE(none.Open(dir.File("")));
}

}  // namespace
}  // namespace zev::test
