// The readers of the variables file (library and tirbex forms) and of the
// methods file, as tables of texts and what they must give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sornelay/methods_file.h"
#include "sornelay/param_tokens.h"
#include "sornelay/variables_file.h"

namespace zev::qual {
namespace {

// Names and code counts of the variables read, as "A:2 B:0".
std::string Summary(const std::vector<QualVariable>& vars) {
  // A variable without codes still shows, as "A:0", while an empty list gives an empty text, so a
  // dropped entry can be told from one that has no codes.
  std::string s;
  for (const auto& v : vars) {
    if (!s.empty()) s += ' ';
    s += v.name + ':' + std::to_string(v.codes.size());
  }
  return s;
}

// The index keeps the names distinct: for "V" and 40 it gives V0 to V39, each a complete entry
// with the single code x.
std::string Repeat(const std::string& entry, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += entry + std::to_string(i) + " 1 1 1 1 x\n";
  return s;
}

// One row for either form of the variables file. When ok is false the parsed list is not looked
// at, so a failing parse may leave anything in it.
struct VarsCase {
  const char* label;
  std::string text;
  bool ok;
  const char* summary;  // when ok
};

TEST(VariablesFileTest, LibraryFormTable) {
  // The count in the entry and the number of codes agree, c0 to c40, so the only reason left to
  // refuse it is that 41 is one too many.
  const std::string codes41 = [] {
    std::string s = "A 1 2 1 41";
    for (int i = 0; i < 41; ++i) s += " c" + std::to_string(i);
    return s;
  }();
  const std::string codes40 = [] {
    std::string s = "A 1 2 1 40";
    for (int i = 0; i < 40; ++i) s += " c" + std::to_string(i);
    return s;
  }();
  // An entry is name, start, width, kind, code count c and then the codes, read as one stream in
  // which line ends are mere blanks. At least one token is taken after c, even for zero or less.
  // An entry that still needs tokens when the text ends is dropped without an error: "B 2 1 1 3 x"
  // lacks two codes, so only A remains.
  const VarsCase cases[] = {
      {"two entries", "A 1 2 1 2 01 02\nB 3 1 2 3 x y z\n", true, "A:2 B:3"},
      {"CR LF and tabs", "A\t1 2 1 2\r\n01 02\r\n", true, "A:2"},
      {"c = 0 skips one token", "A 1 1 1 0 skipped B 2 1 1 1 x", true, "A:0 B:1"},
      {"negative c skips one token", "A 1 1 1 -3 skipped B 2 1 1 1 x", true, "A:0 B:1"},
      {"entry meeting the end is dropped", "A 1 1 1 2 x y B 2 1 1 3 x", true, "A:2"},
      {"dropped after c = 0", "A 1 1 1 0", true, ""},
      {"empty file", "", true, ""},
      {"decimal start", "A 1.5 1 1 1 x", false, ""},
      {"digits then letters", "A 1 1 1 2x x y", false, ""},
      {"beyond 32 bits", "A 99999999999 1 1 1 x", false, ""},
      {"plus sign", "A +1 1 1 1 x", true, "A:1"},
      {"token of 19 bytes", "ABCDEFGHIJKLMNOPQRS 1 1 1 1 x", true, "ABCDEFGHIJKLMNOPQRS:1"},
      {"token of 20 bytes", "ABCDEFGHIJKLMNOPQRST 1 1 1 1 x", false, ""},
      {"code of 20 bytes", "A 1 1 1 1 ABCDEFGHIJKLMNOPQRST", false, ""},
      {"40 variables", Repeat("V", 40), true, nullptr},
      {"41 variables", Repeat("V", 41), false, ""},
      {"40 codes", codes40, true, "A:40"},
      {"41 codes", codes41, false, ""},
  };
  // With these default limits, tokens of 19 bytes and 40 variables or codes pass, while 20 bytes
  // or 41 fail.
  const CallLimits limits;
  for (const auto& c : cases) {
    std::vector<QualVariable> vars;
    EXPECT_EQ(ParseVariablesFile(c.text, &limits, vars), c.ok) << c.label;
    if (c.ok && c.summary != nullptr) {
      EXPECT_EQ(Summary(vars), c.summary) << c.label;
    }
  }
}

TEST(VariablesFileTest, LibraryFormFields) {
  std::vector<QualVariable> vars;
  // The limits pointer may be null. ASSERT stops the test here on failure, before vars[0] is
  // indexed.
  ASSERT_TRUE(ParseVariablesFile("AGE 12 3 2 3 young mid old", nullptr, vars));
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(vars[0].start, 12);
  EXPECT_EQ(vars[0].width, 3);
  EXPECT_EQ(vars[0].kind, 2);
  EXPECT_EQ(vars[0].codes, (std::vector<std::string>{"young", "mid", "old"}));
}

TEST(VariablesFileTest, LineFormTable) {
  // Here each line must be a whole entry with exactly c codes, so a missing or surplus code is an
  // error and not a dropped entry. With c = 0 nothing follows: "A 1 1 1 0" gives A:0, where the
  // library form would take one more token. Tokens have no length limit.
  const VarsCase cases[] = {
      {"workbench lines", "REGION          12 2 1 3  01 02 03 \r\nSEX 14 1 1 2  1 2 \r\n", true,
       "REGION:3 SEX:2"},
      {"c = 0 has no further token", "A 1 1 1 0  \r\nB 2 1 1 1  x \r\n", true, "A:0 B:1"},
      {"long name runs into the start", "ABCDEFGHIJKLMNOP 12 2 1 1  01 \r\n", true,
       "ABCDEFGHIJKLMNOP:1"},
      {"blank lines skipped", "\r\nA 1 1 1 1 x\r\n  \r\n", true, "A:1"},
      {"no line end at the end", "A 1 1 1 1 x", true, "A:1"},
      {"long tokens are fine", "A 1 1 1 1 ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, "A:1"},
      {"fewer codes than c", "A 1 1 1 2 x\r\n", false, ""},
      {"more codes than c", "A 1 1 1 1 x y\r\n", false, ""},
      {"codes on the next line", "A 1 1 1 2\r\nx y\r\n", false, ""},
      {"four tokens", "A 1 1 1\r\n", false, ""},
      {"negative c", "A 1 1 1 -1\r\n", false, ""},
      {"width not an integer", "A 1 x 1 1 x\r\n", false, ""},
  };
  for (const auto& c : cases) {
    std::vector<QualVariable> vars;
    EXPECT_EQ(ParseVariableLines(c.text, vars), c.ok) << c.label;
    if (c.ok) {
      // Compared without a null check, so each accepted row of this table needs a summary.
      EXPECT_EQ(Summary(vars), c.summary) << c.label;
    }
  }
}

struct MethodsCase {
  const char* label;
  const char* text;
  bool ok;
  const char* methods;  // per variable A, B, C: M, R, - (none)
};

TEST(MethodsFileTest, Table) {
  std::vector<QualVariable> vars(3);
  vars[0].name = "A";
  vars[1].name = "B";
  vars[2].name = "C";
  // Entries must name the variables in the order of vars, so A followed by C fails at B. Only R
  // reads a fourth token, p; in "A 1 M B 1 R" it is missing, so B gets no method yet the file is
  // accepted. Variables without an entry also show as "-", but an entry beyond the last variable
  // is an error.
  const MethodsCase cases[] = {
      {"all three", "A 1 M\nB 1 R 0.1\nC 1 *\n", true, "MR-"},
      {"first character counts", "A 1 Mean B 1 Random 0.5 C 1 x", true, "MR-"},
      {"lower case is no method", "A 1 m B 1 r C 1 M", true, "--M"},
      {"fewer entries", "A 1 M", true, "M--"},
      {"entry meeting the end", "A 1 M B 1 R", true, "M--"},
      {"empty file", "", true, "---"},
      {"name differs", "A 1 M C 1 M", false, ""},
      {"one entry too many", "A 1 M B 1 M C 1 M D 1 M", false, ""},
      {"integer does not read", "A x M", false, ""},
      {"p does not read", "A 1 R abc", false, ""},
      {"p is hex", "A 1 R 0x1", false, ""},
  };
  for (const auto& c : cases) {
    std::vector<MethodEntry> methods;
    // 19 is the longest token allowed, in bytes.
    EXPECT_EQ(ParseMethodsFile(c.text, vars, 19, methods), c.ok) << c.label;
    if (!c.ok) continue;
    std::string got;
    for (const auto& m : methods) {
      got += m.method == QualMethod::kMicroAgg ? 'M' : m.method == QualMethod::kSwap ? 'R' : '-';
    }
    EXPECT_EQ(got, c.methods) << c.label;
  }
}

TEST(MethodsFileTest, WindowIsSinglePrecision) {
  std::vector<QualVariable> vars(1);
  vars[0].name = "A";
  std::vector<MethodEntry> methods;
  ASSERT_TRUE(ParseMethodsFile("A 1 R 0.1", vars, 0, methods));
  EXPECT_EQ(methods[0].window, 0.1f);
  // 0.1 has no exact binary form, so the float widened to double is about 0.1000000015 and differs
  // from the double 0.1.
  EXPECT_NE(static_cast<double>(methods[0].window), 0.1);
  // 1e300 is far above the largest float, about 3.4e38; it is accepted and becomes infinity.
  ASSERT_TRUE(ParseMethodsFile("A 1 R 1e300", vars, 0, methods));
  EXPECT_TRUE(std::isinf(methods[0].window));
}

TEST(MethodsFileTest, TokenLimitOnlyWhenAsked) {
  std::vector<QualVariable> vars(1);
  // The name has 20 bytes, one over the limit of 19 in the first call; a limit of 0 in the second
  // turns the check off.
  vars[0].name = "ABCDEFGHIJKLMNOPQRST";
  std::vector<MethodEntry> methods;
  EXPECT_FALSE(ParseMethodsFile("ABCDEFGHIJKLMNOPQRST 1 M", vars, 19, methods));
  EXPECT_TRUE(ParseMethodsFile("ABCDEFGHIJKLMNOPQRST 1 M", vars, 0, methods));
}

}  // namespace
}  // namespace zev::qual
