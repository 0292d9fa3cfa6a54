// Rule texts as DoRecode gets them, and the place of a reported fault.
#include <gtest/gtest.h>

#include <string>

#include "gui/protect/rule_text.h"

using namespace zev::gui;

namespace {

TEST(RuleTextTest, CleaningNormalisesLineEndsAndDropsLeadingBlanks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"1: 1-2\n2: 3", "1: 1-2\r\n2: 3"},
      {"1: 1\r2: 2\r\n3: 3", "1: 1\r\n2: 2\r\n3: 3"},
      {"   1: 1\n     2: 2  \n   ", "1: 1\r\n2: 2  \r\n"},  // only blanks go at the ends
      {"1: 1\n\n   \n  3: 3", "1: 1\r\n\r\n\r\n3: 3"},
      {"\t1: 1", "\t1: 1"},  // a tab is no blank: the engine skips the line
      {"", ""},
      {"    ", ""},
      {"1: 1 ,  2", "1: 1 ,  2"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanRuleText(c.in), c.out) << c.in;
}

TEST(RuleTextTest, TheFaultOffsetCountsLinesAndBytes) {
  const std::string text = "1: 1-2\r\n2: 3-\r\n\xC3\xA9: 4";
  struct Case {
    int32_t line, pos;
    size_t offset;
  } cases[] = {
      {1, 1, 0},
      {2, 4, 11},                  // the fourth byte of line 2
      {2, 99, 13},                 // held within the line, before its CR LF
      {3, 2, 16},                  // the second byte of a two-byte character
      {3, 3, 17},
      {4, 1, std::string::npos},   // no such line
      {0, 1, std::string::npos},
      {1, -1, std::string::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(FaultOffset(text, c.line, c.pos), c.offset) << c.line << "," << c.pos;
}

}  // namespace
