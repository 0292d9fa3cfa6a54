// The component through its files: hand-checked masked files, the refusals
// that leave no masked file, line ends and short lines, and the properties
// that hold for any seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sornelay/qual_micro_agg.h"
#include "split_lines.h"
#include "tests/common/scratch_dir.h"

namespace zev {
namespace {

using test::ReadAll;
using test::ScratchDir;

class QualMicroAggTest : public ::testing::Test {
 protected:
  // Runs DoMicroAgg on the given files' contents; masked is "" when false.
  bool Run(const std::string& vars, const std::string& methods, const std::string& original,
           std::string& masked, int32_t k = 100, int32_t alwaysMode = 0,
           int32_t randomSelection = 0, int32_t makeConvex = 0, int32_t numberVar = 1,
           int32_t iterations = 2, double alfa = 1.0) {
    const std::string out = dir_.File("masked.txt");
    std::filesystem::remove(out);
    const bool ok = agg_.DoMicroAgg(dir_.Write("vars.txt", vars), dir_.Write("meth.txt", methods),
                                    dir_.Write("orig.txt", original), out, alwaysMode,
                                    randomSelection, makeConvex, numberVar, k, iterations, alfa);
    masked = std::filesystem::exists(out) ? ReadAll(out) : "";
    EXPECT_EQ(ok, std::filesystem::exists(out)) << "a masked file exactly when true";
    return ok;
  }

  ScratchDir dir_;
  QualMicroAgg agg_;
};

TEST_F(QualMicroAggTest, OneClusterTakesTheMode) {
  // Region 02 is the most frequent; " 2" reads as 2, which is no code, so
  // that line keeps its field. SEX has the method "*" and keeps its bytes.
  const std::string original =
      "01 1abc\r\n"
      "02 2def\r\n"
      " 2 1ghi\r\n"
      "02 2jkl\r\n"
      "03 1mno";
  std::string masked;
  ASSERT_TRUE(Run("REG 1 2 1 3 01 02 03\nSEX 4 1 1 2 1 2\n", "REG 1 Mean\nSEX 1 *\n", original,
                  masked, 4));
  EXPECT_EQ(masked,
            "02 1abc\r\n"
            "02 2def\r\n"
            " 2 1ghi\r\n"
            "02 2jkl\r\n"
            "02 1mno");
}

TEST_F(QualMicroAggTest, CodesAreWrittenLeftAlignedAndCut) {
  // Ordinal codes 1, LONG, 3 in a field of width 1 (values 1 and 3 only).
  // makeConvex fills the middle bar: 5, 5, 5 give thirds, and the median 0.5
  // falls in LONG, which is cut to the width.
  std::string original;
  for (int i = 0; i < 5; ++i) original += "x1\n";
  for (int i = 0; i < 5; ++i) original += "x3\n";
  std::string masked;
  ASSERT_TRUE(Run("V 2 1 2 3 1 LONG 3", "V 1 M", original, masked, 10, 0, 0, 1));
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "xL\n";
  EXPECT_EQ(masked, expected);
  // A shorter code is padded with blanks on the right, also where the code
  // stays the same.
  ASSERT_TRUE(Run("V 1 3 1 2 7 12", "V 1 M", "  7|\n12 |\n 12|\n", masked, 3));
  EXPECT_EQ(masked, "12 |\n12 |\n12 |\n");
}

TEST_F(QualMicroAggTest, LinesKeepTheirEndsAndLength) {
  const std::string longTail(200, 'z');
  const std::string original = "A" + longTail + "\n" +  // a long line is one record
                               "B\r\n"
                               "A\r\n"
                               "\n"    // field outside the line: never written
                               "C";  // last line without a line end
  std::string masked;
  ASSERT_TRUE(Run("V 1 1 1 3 A B C", "V 1 M", original, masked, 4));
  EXPECT_EQ(masked, "A" + longTail + "\nA\r\nA\r\n\nA");
  // A field of width 2 runs past "B" into the line end: the line is left alone.
  ASSERT_TRUE(Run("V 1 2 1 2 A1 B", "V 1 M", "A1\nB\r\nA1\nB", masked, 2));
  EXPECT_EQ(masked, "A1\nB\r\nA1\nB");
}

TEST_F(QualMicroAggTest, EmptyOriginalGivesEmptyMaskedFile) {
  std::string masked = "x";
  ASSERT_TRUE(Run("V 1 1 1 2 A B", "V 1 M", "", masked, 1));
  EXPECT_EQ(masked, "");
}

TEST_F(QualMicroAggTest, RefusedCallsWriteNothing) {
  const std::string vars = "A 1 1 1 2 x y\nB 2 1 1 2 x y\n";
  std::string lines2001;
  for (int i = 0; i < 2001; ++i) lines2001 += "xy\n";
  struct Case {
    const char* label;
    std::string vars, methods, original;
    int32_t numberVar = 1, k = 1, iterations = 1;
  };
  const Case cases[] = {
      {"entry 2 names another variable", vars, "A 1 M\nC 1 M\n", "xy\n"},
      {"more methods than variables", vars, "A 1 M\nB 1 M\nC 1 M\n", "xy\n"},
      {"numberVar 0", vars, "A 1 M", "xy\n", 0, 1, 1},
      {"constantK 0", vars, "A 1 M", "xy\n", 1, 0, 1},
      {"numIterations 0", vars, "A 1 M", "xy\n", 1, 1, 0},
      {"2001 lines", vars, "A 1 M", lines2001},
      {"start not an integer", "A 1x 1 1 2 x y", "A 1 M", "xy\n"},
      {"name over 19 bytes", "ABCDEFGHIJKLMNOPQRST 1 1 1 1 x", "ABCDEFGHIJKLMNOPQRST 1 M",
       "x\n"},
  };
  for (const auto& c : cases) {
    std::string masked;
    EXPECT_FALSE(Run(c.vars, c.methods, c.original, masked, c.k, 0, 0, 0, c.numberVar,
                     c.iterations))
        << c.label;
  }
  std::string lines2000 = lines2001.substr(3);
  std::string masked;
  EXPECT_TRUE(Run(vars, "A 1 M", lines2000, masked, 1)) << "2000 lines are within the capacity";
}

TEST_F(QualMicroAggTest, FilesThatCannotBeOpenedOrCreated) {
  const std::string v = dir_.Write("v", "A 1 1 1 1 x"), m = dir_.Write("m", "A 1 M"),
                    o = dir_.Write("o", "x\n"), out = dir_.File("out");
  const std::string none = dir_.File("missing");
  EXPECT_FALSE(agg_.DoMicroAgg(none, m, o, out, 0, 0, 0, 1, 1, 1, 1.0));
  EXPECT_FALSE(agg_.DoMicroAgg(v, none, o, out, 0, 0, 0, 1, 1, 1, 1.0));
  EXPECT_FALSE(agg_.DoMicroAgg(v, m, none, out, 0, 0, 0, 1, 1, 1, 1.0));
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(agg_.DoMicroAgg(v, m, o, dir_.File("no/such/folder"), 0, 0, 0, 1, 1, 1, 1.0));
  const std::string longPath = dir_.File(std::string(100, 'p'));
  EXPECT_FALSE(agg_.DoMicroAgg(v, m, o, longPath, 0, 0, 0, 1, 1, 1, 1.0));
  EXPECT_FALSE(std::filesystem::exists(longPath));
  EXPECT_TRUE(agg_.DoMicroAgg(v, m, o, out, 0, 0, 0, 1, 1, 1, 1.0));
}

// A file of 300 lines: three masked variables (nominal "M", ordinal "M",
// nominal "R"), one unmasked, values outside the codes, short lines and
// free text between the fields.
std::string PropertyFile() {
  Random15 g(99);
  std::string s;
  const char* nominal[] = {"a", "bb", "c", "99"};  // 99 is not a code
  const char* ordinal[] = {"1", "2", "3", "4", "5"};
  for (int i = 0; i < 300; ++i) {
    std::string line = "#";
    line += std::string(nominal[g.Next() % 4]) + "  ";
    line.resize(3, ' ');
    line += "|" + std::string(ordinal[g.Next() % 5]) + "|";
    line += std::string(1, static_cast<char>('p' + g.Next() % 3)) + "|";
    line += std::string(1, static_cast<char>('0' + g.Next() % 3)) + "|tail" + std::to_string(i);
    if (g.Next() % 20 == 0) line.resize(g.Next() % 8);  // short lines
    s += line + (g.Next() % 2 ? "\r\n" : "\n");
  }
  return s;
}

TEST_F(QualMicroAggTest, PropertiesForAnySeed) {
  const std::string vars =
      "NOM 2 2 1 3 a bb c\n"
      "ORD 5 1 2 5 1 2 3 4 5\n"
      "SWP 7 1 1 3 p q r\n"
      "KEEP 9 1 1 3 0 1 2\n";
  const std::string methods = "NOM 1 M ORD 1 M SWP 1 R 0.2 KEEP 1 -";
  const std::string original = PropertyFile();
  const std::vector<std::string> in = test::SplitLines(original);
  struct Field {
    size_t start, width;
    std::vector<std::string> codes;
  };
  const Field fields[] = {{1, 2, {"a ", "bb", "c "}}, {4, 1, {"1", "2", "3", "4", "5"}},
                          {6, 1, {"p", "q", "r"}}};
  int changedFields = 0;
  for (uint32_t seed : {1u, 2u, 314159u, 2718281u}) {
    for (int variant = 0; variant < 8; ++variant) {
      agg_.SetTestSeed(seed);
      std::string masked;
      ASSERT_TRUE(Run(vars, methods, original, masked, 1 + variant % 4, variant & 1, variant & 2,
                      variant & 4, 1 + variant % 2, 3, 0.2 + variant));
      const std::vector<std::string> out = test::SplitLines(masked);
      ASSERT_EQ(out.size(), in.size());
      for (size_t l = 0; l < in.size(); ++l) {
        ASSERT_EQ(out[l].size(), in[l].size());
        std::string a = in[l], b = out[l];
        for (const Field& f : fields) {
          if (f.start + f.width > a.size()) continue;
          const std::string before = a.substr(f.start, f.width), after = b.substr(f.start, f.width);
          if (before != after) {
            ++changedFields;
            EXPECT_NE(std::find(f.codes.begin(), f.codes.end(), after), f.codes.end()) << after;
            EXPECT_NE(std::find(f.codes.begin(), f.codes.end(), before), f.codes.end())
                << "a value outside the codes was written over: " << before;
          }
          a.replace(f.start, f.width, f.width, '.');
          b.replace(f.start, f.width, f.width, '.');
        }
        EXPECT_EQ(a, b) << "only the masked fields change, line " << l;
      }
    }
  }
  EXPECT_GT(changedFields, 500);
}

TEST_F(QualMicroAggTest, FixedSeedRepeatsAndClockSeedRuns) {
  const std::string vars = "V 1 1 1 3 a b c\n";
  std::string original;
  for (int i = 0; i < 60; ++i) original += std::string(1, "abc"[i * 7 % 3]) + "\n";
  std::string first, second;
  agg_.SetTestSeed(42);
  ASSERT_TRUE(Run(vars, "V 1 R 0.5", original, first, 1));
  ASSERT_TRUE(Run(vars, "V 1 R 0.5", original, second, 1));
  EXPECT_EQ(first, second) << "the generator is seeded at every call";
  EXPECT_NE(first, original);
  QualMicroAgg unseeded;
  EXPECT_TRUE(unseeded.DoMicroAgg(dir_.Write("v2", vars), dir_.Write("m2", "V 1 R 0.5"),
                                  dir_.Write("o2", original), dir_.File("out2"), 0, 0, 0, 1, 1,
                                  1, 1.0));
}

TEST(QualMicroAggFactoryTest, CreatesAComponent) {
  std::unique_ptr<IQualMicroAgg> agg = CreateQualMicroAgg();
  ASSERT_NE(agg, nullptr);
  EXPECT_TRUE(agg->Test(std::string(200, 't')));
  EXPECT_FALSE(agg->DoMicroAgg("", "", "", "", 0, 0, 0, 1, 1, 1, 1.0));
}

}  // namespace
}  // namespace zev
