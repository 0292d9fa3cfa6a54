/*
 * Runs ParseRecodeSpec over texts made of lines "new code: item, item" and checks either the rules
 * it reads or the first fault it reports. A table of short texts pins the type, line and column of
 * faults, a second test pins how rules and items come out, and a third reads over a megabyte and
 * then finds a fault on the last line. No engine is needed: text and code width go in, and the
 * rules and the fault come back through objects that the caller owns.
 */
#include "engine/recode/recode_spec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zev {
namespace {

// Lines and columns count from 1. Cases of type 0 carry -1 in both fields, which the loop does not
// compare.
struct SpecCase {
  const char* what;
  std::string text;
  int32_t type;  // 0 = read without fault
  int32_t line, column;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST(RecodeSpec, FaultsWithTheirLineAndColumn) {
  const SpecCase cases[] = {
      {"two rules", "1: 1-3\r\n2: 4-", 0, -1, -1},
      {"no text", "", 0, -1, -1},
      {"blanks around everything", " 5 : 1 , 2 - 3 , - 4 , 4 - ", 0, -1, -1},
      {"range as new code", "1-2: 3", 2000, 1, 3},
      {"two new codes", "5 6: 1", 2000, 1, 3},
      {"item code longer than the width", "5: 123", 2003, 1, 3},
      {"range upside down", "5: 3-1", 2004, 1, 3},
      {"range upside down after blanks", "5:    3-1", 2004, 1, 3},
      {"equal ends", "5: 3-3", 0, -1, -1},
      {"no colon: first byte of the new code", "5", 2000, 1, 1},
      {"no colon after blanks", "   5", 2000, 1, 4},
      {"no colon, quoted new code", "  \"5\"", 2000, 1, 3},
      {"nothing after the colon", "5:", 2000, 1, 3},
      {"only blanks after the colon", "5:   ", 2000, 1, 6},
      {"nothing after a comma", "5: 1,", 2000, 1, 6},
      {"empty item between commas", "5: 1,,2", 2000, 1, 6},
      {"empty new code", ":1", 2000, 1, 1},
      {"unclosed quote at the end", "5: \"1", 2000, 1, 6},
      {"unclosed quote before CR LF", "5: \"1\r\n", 2000, 1, 6},
      {"unclosed quoted new code", "\"5: 1", 2000, 1, 6},
      {"empty quoted code", "5: \"\"", 2000, 1, 4},
      {"two codes without a dash", "5: 1 2", 2000, 1, 6},
      {"stray text after an item", "5: 1 x", 2000, 1, 6},
      {"second dash", "5: 1--2", 2000, 1, 6},
      {"dash after the second code", "5: 1 - 2 - 3", 2000, 1, 10},
      {"dash after the second code, no blanks", "5: 1-2-", 2000, 1, 7},
      {"dash then dash", "5: --1", 2000, 1, 5},
      {"dash then nothing", "5: -", 2000, 1, 5},
      {"dash item then dash", "5: -1-", 2000, 1, 6},
      {"second code after a leading-dash item is disregarded", "5: -1 2", 0, -1, -1},
      {"third code after a leading-dash item", "5: -1 2 3", 2000, 1, 9},
      {"item code may hold a colon", "5: 1:", 0, -1, -1},
      {"new code may hold a comma", "1,2: 1", 0, -1, -1},
      {"semicolon is part of a code", "5: 1;2", 2003, 1, 3},
      {"quoted new code with a dash", "\"1-2\": 1", 0, -1, -1},
      {"dash before the new code", "-5: 1", 0, -1, -1},
      {"dash after the new code", "5-: 1", 0, -1, -1},
      {"new code of 100 bytes", Repeat('x', 100) + ": 1", 0, -1, -1},
      {"new code of 101 bytes", Repeat('x', 101) + ": 1", 2000, 1, 101},
      {"quoted new code of 101 bytes", "\"" + Repeat('x', 101) + "\": 1", 2000, 1, 102},
      {"item code of 101 bytes", "5: " + Repeat('1', 101), 2000, 1, 104},
      {"skipped lines keep their numbers", "1: 1\r\n\r\n   \r\n\t2: 2\r\n5", 2000, 5, 1},
      {"fault on a later line", "1: 1\r\n2: 3-1", 2004, 2, 3},
      {"a lone LF ends reading of the line", "1: 1\n2: 3-1", 0, -1, -1},
      {"a lone CR ends reading of the line", "5: 1\r2: 3-1", 0, -1, -1},
      {"first fault in text order: length before syntax", "1: 123\r\n2: 1 2", 2003, 1, 3},
      {"first fault in text order: syntax before length", "1: 1 2, 123", 2000, 1, 6},
      {"line starting with a byte above 127 is skipped", "\xe9: 1\r\n5: 3-1", 2004, 2, 3},
      {"bytes above 127 in a code", "5: \xe9", 0, -1, -1},
      {"control byte at the start skips the line", "\x01garbage\r\n1: 1", 0, -1, -1},
      {"last line may end with CR LF", "1: 1\r\n", 0, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both objects are new for each case, so a fault left by one text cannot satisfy the checks of
    // the next.
    std::vector<RecodeRule> rules;
    RecodeSpecFault fault;
    // The width of 2 limits item codes and not new codes: "5: 123" gives 2003, while a new code of
    // 100 bytes passes.
    const bool ok = ParseRecodeSpec(c.text, 2, rules, fault);
    EXPECT_EQ(ok, c.type == 0);
    if (c.type != 0) {
      EXPECT_EQ(fault.type, c.type);
      EXPECT_EQ(fault.line, c.line);
      EXPECT_EQ(fault.column, c.column);
    }
  }
}

TEST(RecodeSpec, ReadsRulesItemsAndCodes) {
  std::vector<RecodeRule> rules;
  RecodeSpecFault fault;
  ASSERT_TRUE(ParseRecodeSpec("  7: 1, 2-3 ,-4, 5- ,\"a b\"\r\n\r\n\"1-2\":1\r\n-8 : -9 10",
                              3, rules, fault));
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].line, 1);
  EXPECT_EQ(rules[0].newCode, "7");
  const auto& items = rules[0].items;
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].kind, RecodeItemKind::kSingle);
  EXPECT_EQ(items[0].a, "  1");  // right-justified to the width
  // The column is that of the byte right after the colon, here the blank at 5, and not that of the
  // digit at 6. Length and range faults point at the same place.
  EXPECT_EQ(items[0].column, 5);
  EXPECT_EQ(items[1].kind, RecodeItemKind::kRange);
  EXPECT_EQ(items[1].a, "  2");
  EXPECT_EQ(items[1].b, "  3");
  EXPECT_EQ(items[1].column, 8);
  EXPECT_EQ(items[2].kind, RecodeItemKind::kUpTo);
  // An item open below has its bound in b, and one open above, such as "5-", has it in a.
  EXPECT_EQ(items[2].b, "  4");
  EXPECT_EQ(items[3].kind, RecodeItemKind::kFrom);
  EXPECT_EQ(items[3].a, "  5");
  EXPECT_EQ(items[4].kind, RecodeItemKind::kSingle);
  // Quotes keep the inner blank, and the three bytes fill the width, so nothing is padded.
  EXPECT_EQ(items[4].a, "a b");
  EXPECT_EQ(rules[1].line, 3);
  EXPECT_EQ(rules[1].newCode, "1-2");
  // An unquoted dash before the new code is dropped, whereas the quoted "1-2" above keeps its
  // dash.
  EXPECT_EQ(rules[2].newCode, "8");
  ASSERT_EQ(rules[2].items.size(), 1u);
  EXPECT_EQ(rules[2].items[0].kind, RecodeItemKind::kUpTo);
  EXPECT_EQ(rules[2].items[0].b, "  9");  // 10 is read and disregarded
}

TEST(RecodeSpec, MegabyteOfTextIsReadInOnePass) {
  std::string text;
  // The new codes run from 10 to 99 and then repeat, so a new code used by several rules must be
  // read without fault.
  for (int i = 0; text.size() < (1 << 20); ++i) text += std::to_string(i % 90 + 10) + ": 1-2\r\n";
  std::vector<RecodeRule> rules;
  RecodeSpecFault fault;
  ASSERT_TRUE(ParseRecodeSpec(text, 2, rules, fault));
  text += "9: 2-1";
  // Taken before the next call, which is handed the same vector. The text so far has one rule per
  // line and ends with CR LF, so the appended rule stands on the line after them.
  const int32_t lastLine = static_cast<int32_t>(rules.size()) + 1;
  ASSERT_FALSE(ParseRecodeSpec(text, 2, rules, fault));
  EXPECT_EQ(fault.type, 2004);
  EXPECT_EQ(fault.line, lastLine);
}

}  // namespace
}  // namespace zev
