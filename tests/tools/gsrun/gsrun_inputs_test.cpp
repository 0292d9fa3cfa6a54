// gsrun's input readers: what fits and the reason for what does not.
#include "tools/gsrun/gsrun_inputs.h"

#include <gtest/gtest.h>

namespace zev::gsrun {
namespace {

// Feeds short texts to gsrun's parsers and checks both the verdict and a piece of the reason given
// for a refusal. The larger tables run in a loop with non-fatal checks on the verdict, so one
// wrong case does not hide the next. Parsed values and tokens are looked at in a few accepted
// texts, where the column is the outer index and the record the inner one.
TEST(ParseParasTest, Cases) {
  // Two of the counts are too large in different ways. 99999999999999999999 does not fit 64 bits
  // and is refused as unreadable, while 3000000000 can be read and is refused for its size, so its
  // reason quotes the number.
  struct Case {
    const char* text;
    bool ok;
    const char* reasonPart;
  } cases[] = {
      {" 834  2  1  0  0.5  0.5  0.5  0.1  0.1  0\r\n", true, ""},
      {"3 2 0 0 1e-3 2 7 0.99 0.01 0", true, ""},
      {"834 2 1 0 0.5 0.5 0.5 0.1 0.1", false, "9 values"},
      {"834 2 1 0 0.5 0.5 0.5 0.1 0.1 0 7", false, "more than 10"},
      {"834 2 1 1 0.5 0.5 0.5 0.1 0.1 0", false, "not built"},
      {"834 2 1 -1 0.5 0.5 0.5 0.1 0.1 0", false, "M = -1"},
      {"1 2 1 0 0.5 0.5 0.5 0.1 0.1 0", false, "B = 1"},
      {"834 1 1 0 0.5 0.5 0.5 0.1 0.1 0", false, "NCont = 1"},
      {"834 2 -1 0 0.5 0.5 0.5 0.1 0.1 0", false, "NBin = -1"},
      {"99999999999999999999 2 1 0 0.5 0.5 0.5 0.1 0.1 0", false, "B is not"},
      {"3000000000 2 1 0 0.5 0.5 0.5 0.1 0.1 0", false, "B = 3000000000"},
      {"834 2 1 0 0 0.5 0.5 0.1 0.1 0", false, "p0 must be above 0"},
      {"834 2 1 0 0.5 0.5 0.5 1 0.1 0", false, "p3 must lie"},
      {"834 2 1 0 0.5 0.5 0.5 0.1 -0.1 0", false, "p4 must lie"},
      {"834 2 1 0 nan 0.5 0.5 0.1 0.1 0", false, "p0 is not a number"},
      {"834 2 1 0 inf 0.5 0.5 0.1 0.1 0", false, "p0 is not a number"},
      {"834 2 1 0 0x1 0.5 0.5 0.1 0.1 0", false, "p0 is not a number"},
      {"834 2 1 0 0.5 0.5 0.5 0.1 0.1 1", false, "last value"},
      {"834 2.0 1 0 0.5 0.5 0.5 0.1 0.1 0", false, "NCont is not"},
      {"", false, "0 values"},
  };
  for (const Case& c : cases) {
    GsrunParams p;
    // The reason starts empty for each case, so no text from an earlier refusal can satisfy the
    // search.
    std::string reason;
    EXPECT_EQ(ParseParas(c.text, p, reason), c.ok) << c.text;
    // An empty reasonPart is found in any string, so accepted cases ask nothing of the reason.
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << c.text << " gave " << reason;
  }
}

TEST(ParseCountPairTest, CountsMustAgree) {
  std::string reason;
  EXPECT_TRUE(ParseCountPair(" 834  1 \r\n", "parain.txt", 834, 1, reason));
  // The caller passes the counts it expects, here 834 and 1; a well-formed pair with another
  // second number is still refused.
  EXPECT_FALSE(ParseCountPair("834 2", "parain.txt", 834, 1, reason));
  EXPECT_NE(reason.find("disagree"), std::string::npos);
  // One, three or no numbers are refused just as a wrong pair is.
  EXPECT_FALSE(ParseCountPair("834", "paraout.txt", 834, 2, reason));
  EXPECT_FALSE(ParseCountPair("834 2 3", "paraout.txt", 834, 2, reason));
  EXPECT_FALSE(ParseCountPair("", "paraout.txt", 834, 2, reason));
}

TEST(ParseContinTest, Cases) {
  struct Case {
    const char* text;
    int64_t records;
    bool ok;
    const char* reasonPart;
  } cases[] = {
      {" 1.0 2.5\r\n 3.0 -4e2\r\n", 2, true, ""},
      {"1 2\n\n   \r\n3 4", 2, true, ""},  // blank lines and a last line without end
      {"1 2\n3 4\n", 3, false, "2 lines of values, not 3"},
      {"1 2\n3 4\n5 6\n", 2, false, "more than 2"},
      {"1 2\n3\n", 2, false, "holds 1 values"},
      {"1 2\n3 4 5\n", 2, false, "more than 2 values"},
      {"1 2\n3 nan\n", 2, false, "value 2 is not a number"},
      {"1 2\n3 1e999\n", 2, false, "is not a number"},
      {"1 2\n3 12a\n", 2, false, "is not a number"},
      {"", 2, false, "0 lines"},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<double>> values;
    std::vector<std::vector<std::string_view>> tokens;
    std::string reason;
    EXPECT_EQ(ParseContin(c.text, c.records, 2, values, tokens, reason), c.ok) << c.text;
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << c.text << " gave " << reason;
    if (c.ok) {
      // Two columns of c.records values each: the lines of the text are turned into columns.
      ASSERT_EQ(values.size(), 2u);
      EXPECT_EQ(values[0].size(), static_cast<size_t>(c.records));
    }
  }
  std::vector<std::vector<double>> values;
  std::vector<std::vector<std::string_view>> tokens;
  std::string reason;
  // The tokens are views and own no text. Passing a literal keeps the characters alive for the
  // checks below.
  ASSERT_TRUE(ParseContin(" 1.0 2.5\r\n 3.0 -4e2\r\n", 2, 2, values, tokens, reason));
  // The token keeps the spelling of the input while the value beside it is the number -400, so
  // output can repeat the text unchanged.
  EXPECT_EQ(tokens[1][1], "-4e2");
  EXPECT_EQ(values[1][1], -400);
  EXPECT_EQ(tokens[0][0], "1.0");
}

TEST(ParseDiskretTest, WholeNumbersFromOne) {
  std::vector<std::vector<int32_t>> cats;
  std::string reason;
  ASSERT_TRUE(ParseDiskret(" 1  3 \r\n 2  1 \r\n", 2, 2, cats, reason));
  // The lines are (1, 3) and (2, 1), so the second column reads 3, 1.
  EXPECT_EQ(cats[1], (std::vector<int32_t>{3, 1}));
  // The refusals are zero, a negative number, a fraction, a letter and 3000000000, which lies
  // above the int32 limit of 2147483647.
  for (const char* bad : {"1 0\n2 1\n", "1 -1\n2 1\n", "1 2.5\n2 1\n", "1 x\n2 1\n", "1 3000000000\n2 1\n"}) {
    EXPECT_FALSE(ParseDiskret(bad, 2, 2, cats, reason)) << bad;
  }
}

}  // namespace
}  // namespace zev::gsrun
