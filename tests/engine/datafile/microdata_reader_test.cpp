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

}  // namespace
}  // namespace zev::test
