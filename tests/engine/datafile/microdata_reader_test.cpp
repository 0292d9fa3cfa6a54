#include "engine/datafile/microdata_reader.h"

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

}  // namespace
}  // namespace zev::test
