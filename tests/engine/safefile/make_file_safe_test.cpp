// MakeFileSafe through the component on small files checked by hand: the
// protected file byte for byte in input order, with suppression by weights
// and by entropy, household by household, with risk columns and names
// lines; the refusals that write nothing; and the bad inputs that must
// never leave a half-written file under the final name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/number_format.h"
#include "safefile/make_file_safe_fixture.h"

namespace zev::test {
namespace {

using Lines = std::vector<std::string>;

// A and B of two codes each, every code three times, and a number; the
// records 3 and 6 are the only ones in their (A, B) cell.
//
//   A B N     cell (A, B)   count
//   1 1 010   (1, 1)        2
//   1 1 020
//   1 2 030   (1, 2)        1  unsafe at threshold 1
//   2 2 040   (2, 2)        2
//   2 2 050
//   2 1 060   (2, 1)        1  unsafe
class TwoWayTest : public MakeFileSafeTest {
 protected:
  void SetUp() override {
    MakeFileSafeTest::SetUp();
    // Each code of A and of B occurs three times, above the threshold of 1, so only the pair (A,
    // B) can be unsafe. That leaves the engine a free choice of which of the two to suppress.
    Load({Cat(1, 1), Cat(2, 1), Num(3, 3)}, "11010\n11020\n12030\n22040\n22050\n21060\n",
         {{1, {1, 2}}});
  }
};

TEST_F(TwoWayTest, WithoutSuppressionEveryRecordAsReadInInputOrder) {
  ASSERT_TRUE(Make({}));
  // N is written at width 3: its values print in 2, its missing code 999 in 3.
  EXPECT_EQ(Output(), "11 10\r\n11 20\r\n12 30\r\n22 40\r\n22 50\r\n21 60\r\n");
  // Properties fills its fields with -7 before the call, so a 0 here has to come from the engine.
  EXPECT_EQ(Properties(1).suppressed, 0);
  EXPECT_EQ(Properties(3).start, 3);
  EXPECT_EQ(Properties(3).width, 3);
}

// One pair of weights with the lines expected and the number of records in which each variable is
// suppressed.
struct WeightCase {
  const char* what;
  int32_t weightA, weightB;
  Lines lines;
  int32_t suppressedA, suppressedB;
};

TEST_F(TwoWayTest, SuppressionByWeightsTakesTheCheaperVariable) {
  const WeightCase cases[] = {
      {"A cheaper", 30, 60, {"11 10", "11 20", "92 30", "22 40", "22 50", "91 60"}, 2, 0},
      {"B cheaper", 70, 60, {"11 10", "11 20", "19 30", "22 40", "22 50", "29 60"}, 0, 2},
      {"equal weights keep the first", 50, 50,
       {"11 10", "11 20", "92 30", "22 40", "22 50", "91 60"}, 2, 0},
  };
  // The same engine serves all cases, so both weights are set on each pass. The suppressed counts
  // must be those of the last run alone: A goes from 2 back to 0 in the second case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(engine.SetSuppressPrior(1, c.weightA));
    ASSERT_TRUE(engine.SetSuppressPrior(2, c.weightB));
    ASSERT_TRUE(Make({true}));
    EXPECT_EQ(CrLfLines(Output()), c.lines);
    EXPECT_EQ(Properties(1).suppressed, c.suppressedA);
    EXPECT_EQ(Properties(2).suppressed, c.suppressedB);
  }
}

// A and B each hold two codes three times, so each code has share 1/2 and the entropy is -2 x 1/2
// x log2(1/2) = 1. The tie is settled as with equal weights.
TEST_F(TwoWayTest, SuppressionByEntropy) {
  ASSERT_TRUE(Make({false, true}));
  // Both variables carry one bit: the first is taken.
  EXPECT_EQ(CrLfLines(Output()), (Lines{"11 10", "11 20", "92 30", "22 40", "22 50", "91 60"}));
  EXPECT_DOUBLE_EQ(Properties(1).entropy, 1.0);
  EXPECT_DOUBLE_EQ(Properties(2).entropy, 1.0);
}

TEST_F(TwoWayTest, ACombinationWithAPramVariableCausesNoSuppression) {
  // Keeping each code with 100 percent makes the PRAM draw return the code it was given, so a
  // difference in the output could only come from suppression. Records 3 and 6 keep their unsafe
  // pairs although suppression by weights is asked for.
  ASSERT_TRUE(engine.SetPramVar(1, -1, false));
  ASSERT_TRUE(engine.SetPramValue(1, 100));
  ASSERT_TRUE(engine.SetPramValue(2, 100));
  ASSERT_TRUE(engine.ClosePramVar(1));
  ASSERT_TRUE(Make({true}));
  EXPECT_EQ(Output(), "11 10\r\n11 20\r\n12 30\r\n22 40\r\n22 50\r\n21 60\r\n");
}

TEST_F(TwoWayTest, ProgressEndsAtHundred) {
  ProgressLog log;
  const int32_t cookie = engine.Advise(&log);
  ASSERT_TRUE(Make({true}));
  // The log is a local object, so it is detached before the test ends and its values are checked.
  engine.Unadvise(cookie);
  ASSERT_FALSE(log.values.empty());
  EXPECT_EQ(log.values.back(), 100);
}

TEST_F(TwoWayTest, NumericOptionsChangeFileAndSuppressionTogether) {
  // N rounded to 20 (30 becomes 40) and top coded from 40; A replaced from a change file;
  // B suppressed where (A, B) is unique (A costs more).
  ASSERT_TRUE(engine.SetRound(3, 20, 0, false));
  // Rounding has to come before top coding: record 3 holds 30, which is below 40 and would stay
  // uncoded if the top were tested first; rounded to 40 it becomes TOP. Halves go up, so 10 / 20 =
  // 0.5 gives 20.
  ASSERT_TRUE(engine.SetCodingTop(3, 40, "TOP", false));
  ASSERT_TRUE(engine.SetSuppressPrior(1, 90));
  Register({{"virekQM1out.tmp", "7\n7\n7\n8\n8\n8\n", {1}}});
  ASSERT_TRUE(Make({true}));
  EXPECT_EQ(CrLfLines(Output()), (Lines{"71 20", "71 20", "79TOP", "82TOP", "82TOP", "89TOP"}));
}

// With base 20, 15, 22 and 27 become 20, 31 becomes 40 and so TOP, 8 becomes 0 and is padded to
// width 3, and 55 becomes 60 and so TOP.
TEST_F(TwoWayTest, ValuesFromAChangeFileAreStillRoundedAndTopCoded) {
  // N's values come from a change file, as after microaggregation; the
  // rounding to 20 and the top coding from 40 asked for N apply to them.
  ASSERT_TRUE(engine.SetRound(3, 20, 0, false));
  ASSERT_TRUE(engine.SetCodingTop(3, 40, "TOP", false));
  Register({{"virekMA1out.tmp", "15\n22\n31\n8\n55\n27\n", {3}}});
  ASSERT_TRUE(Make({}));
  EXPECT_EQ(CrLfLines(Output()), (Lines{"11 20", "11 20", "12TOP", "22  0", "22TOP", "21 20"}));
}

// The options are given in the order prior, entropy, hhOption, random, bhr; those left out keep
// their defaults.
struct RefusalCase {
  const char* what;
  SafeOptions options;
  std::string out;
};

TEST_F(TwoWayTest, RefusalsWriteNothing) {
  const RefusalCase cases[] = {
      {"risk columns without a risk table", {false, false, 0, false, true}, "safe.saf"},
      {"households without an identifier", {true, false, 1}, "safe.saf"},
      {"household option out of range", {false, false, 4}, "safe.saf"},
      {"negative household option", {false, false, -1}, "safe.saf"},
      {"empty file name", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty name goes to the engine as it is; through dir.File it would turn into a path in
    // the scratch folder and the case would test something else. This is also why Make is not used
    // here.
    EXPECT_FALSE(engine.MakeFileSafe(c.out.empty() ? "" : dir.File(c.out), c.options.prior,
                                     c.options.entropy, c.options.hhOption, c.options.random,
                                     c.options.bhr));
    EXPECT_EQ(Output(), "<none>");
  }
}

TEST_F(TwoWayTest, RandomOrderOnlyInTheFixedLayout) {
  engine.SetOutFileInfo(false, ",", "", false);
  EXPECT_FALSE(Make({false, false, 0, true}));
  EXPECT_EQ(Output(), "<none>");
  engine.SetOutFileInfo(false, ",", "", false);
  ASSERT_TRUE(Make({}));
  // The separator does not replace the padding: N is still written at its width of 3, hence the
  // blank before 10.
  EXPECT_EQ(CrLfLines(Output())[0], "1,1, 10");
}

TEST_F(TwoWayTest, TheExploredFileIsNeverOverwritten) {
  const std::string explored = engine.State().ExploredFile;
  const std::string before = ReadAll(explored);
  const auto name = std::filesystem::path(explored).filename().string();
  // The second spelling names the same file through "./", so comparing the two names as plain text
  // would not be enough to notice the clash.
  for (const std::string& out : {explored, dir.File("./" + name)}) {
    SCOPED_TRACE(out);
    EXPECT_FALSE(engine.MakeFileSafe(out, true, false, 0, false, false));
    EXPECT_EQ(ReadAll(explored), before);
  }
}

TEST_F(TwoWayTest, AnOutputThatCannotBeWrittenFails) {
  EXPECT_FALSE(Make({}, "no_such_folder/safe.saf"));
}

struct ChangeCase {
  const char* what;
  const char* content;
  bool ok;
};

// The change file must have exactly one line for each of the six records, with one number per
// registered variable. The kind of line end does not matter, nor does a missing one at the end of
// the file.
TEST_F(TwoWayTest, BadChangeFilesLeaveNoFile) {
  const ChangeCase cases[] = {
      {"one line short", "1\n2\n3\n4\n5\n", false},
      {"one line too many", "1\n2\n3\n4\n5\n6\n7\n", false},
      {"a value that is no number", "1\n2\nx\n4\n5\n6\n", false},
      {"two values in a line", "1\n2\n3,3\n4\n5\n6\n", false},
      {"an empty line", "1\n2\n\n4\n5\n6\n", false},
      {"CR LF", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", true},
      {"LF", "1\n2\n3\n4\n5\n6\n", true},
      {"LF without the last", "1\n2\n3\n4\n5\n6", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, an output from an earlier pass could be taken for the result of this one.
    std::filesystem::remove(dir.File("safe.saf"));
    Register({{"virekMA1out.tmp", c.content, {3}}});
    EXPECT_EQ(Make({true}), c.ok);
    if (c.ok) {
      EXPECT_EQ(CrLfLines(Output()),
                (Lines{"11  1", "11  2", "92  3", "22  4", "22  5", "91  6"}));
    } else {
      EXPECT_EQ(Output(), "<none>");
    }
    // No temporary file is left behind.
    for (const std::string& name : FolderFiles()) {
      // The folder is searched after successes as well as failures, since the temporary file has
      // to be gone in both.
      EXPECT_EQ(name.find("safe.saf.tmp"), std::string::npos) << name;
    }
  }
}

// The change file ends after two of the six records. The file already under the final name has to
// survive such a run, so it may be replaced only once the whole output is known to be good.
TEST_F(TwoWayTest, AFailureKeepsTheFileThatWasThere) {
  dir.Write("safe.saf", "earlier release\r\n");
  Register({{"virekMA1out.tmp", "1\n2\n", {3}}});
  EXPECT_FALSE(Make({true}));
  EXPECT_EQ(Output(), "earlier release\r\n");
}

// The engine keeps what it learned in SetUp, and the file is replaced underneath it without
// exploring again. Two cases keep the size of 36 bytes: B gets the unknown code 3, or one line
// grows by the byte another loses (120300 and 2106). A check of the size alone would let both
// through.
TEST_F(TwoWayTest, AnInputChangedSinceExploringFails) {
  const std::string explored = engine.State().ExploredFile;
  struct Case {
    const char* what;
    const char* content;
  };
  const Case cases[] = {
      {"a code not explored, same size", "11010\n11020\n13030\n22040\n22050\n21060\n"},
      {"a record more", "11010\n11020\n12030\n22040\n22050\n21060\n21060\n"},
      {"a record less", "11010\n11020\n12030\n22040\n22050\n"},
      {"a line of another length", "11010\n11020\n12030\n22040\n22050\n2106\n"},
      {"a line of another length, same size", "11010\n11020\n120300\n22040\n22050\n2106\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.File("safe.saf"));
    dir.Write(std::filesystem::path(explored).filename().string(), c.content);
    EXPECT_FALSE(Make({true}));
    EXPECT_EQ(Output(), "<none>");
  }
}

// Exploring, declaring the tables and counting them must all have happened, in this order, before
// a protected file is made. The two refusals stop after the first and the second of these steps.
TEST_F(MakeFileSafeTest, TablesNotCountedAreRefused) {
  Declare({Cat(1, 1), Cat(2, 1)});
  ASSERT_TRUE(ExploreText("11\n12\n").ok);
  EXPECT_FALSE(Make({}));
  DeclareTables({{1, {1, 2}}});
  EXPECT_FALSE(Make({}));
  ASSERT_TRUE(Compute().ok);
  EXPECT_TRUE(Make({}));
}

TEST_F(MakeFileSafeTest, ARecodingNotYetAppliedIsRefused) {
  Load({Cat(1, 1), Cat(2, 1)}, "11\n12\n21\n", {{1, {1, 2}}});
  int32_t type = 0, line = 0, pos = 0;
  std::string warning;
  // This maps the codes 1 and 2 of A to 1, but it takes effect only with ApplyRecode; until then
  // the counted tables and the requested recoding do not agree.
  ASSERT_TRUE(engine.DoRecode(1, "1: 1-2", "", "", type, line, pos, warning));
  EXPECT_FALSE(Make({true}));
  engine.ApplyRecode();
  ASSERT_TRUE(Make({true}));
  // B 2 is alone once A is one code.
  EXPECT_EQ(CrLfLines(Output()), (Lines{"11", "19", "11"}));
}

// Random order: every record once, at its slot.
TEST_F(TwoWayTest, RandomOrderOfSixRecordsStepsByFive) {
  ASSERT_TRUE(Make({}, "plain.saf"));
  ASSERT_TRUE(Make({false, false, 0, true}));
  const Lines plain = CrLfLines(Output("plain.saf"));
  // A second generator with the fixture's seed repeats the engine's first draw, which picks the
  // slot of the first record. If the engine took another draw before that one, this expectation
  // would no longer hold.
  Random15 reference(4711);
  const int32_t first = (reference.Next() % 5) % 6;
  Lines expected(6);
  // Step 5 and size 6 share no factor, so the walk meets each slot once before it returns to its
  // start. From slot 2 it goes 2, 1, 0, 5, 4, 3.
  for (int32_t k = 0, slot = first; k < 6; ++k, slot = (slot + 5) % 6) expected[slot] = plain[k];
  EXPECT_EQ(CrLfLines(Output()), expected);
  EXPECT_EQ(engine.State().RandomStep, 5);
}

TEST_F(MakeFileSafeTest, RandomOrderOfAOneRecordFile) {
  Load({Cat(1, 1), Cat(2, 1)}, "12\n", {{1, {1, 2}}});
  ASSERT_TRUE(Make({false, false, 0, true}));
  EXPECT_EQ(Output(), "12\r\n");
}

TEST_F(MakeFileSafeTest, RandomOrderIsAPermutationForAnySeed) {
  std::string content;
  // The values run from 10 to 99 and then from 10 to 16 again, so seven records occur twice.
  // Comparing sorted lines keeps such duplicates in the count, where a set would hide a lost one.
  for (int i = 0; i < 97; ++i) content += std::to_string(10 + i % 90) + "\n";
  Load({Cat(1, 1), Cat(2, 1)}, content, {{1, {1, 2}}});
  ASSERT_TRUE(Make({}, "plain.saf"));
  Lines plain = CrLfLines(Output("plain.saf"));
  std::sort(plain.begin(), plain.end());
  for (uint32_t seed : {1u, 2u, 77u, 123456u}) {
    SCOPED_TRACE(seed);
    engine.SetTestSeed(seed);
    ASSERT_TRUE(Make({false, false, 0, true}));
    const std::string bytes = Output();
    // Two digits and CR LF make 4 bytes per record. The exact size shows that no slot was left as
    // a gap and nothing was written past the last one.
    EXPECT_EQ(bytes.size(), 97u * 4u);
    Lines lines = CrLfLines(bytes);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, plain);
  }
}

TEST_F(MakeFileSafeTest, TheSameSeedGivesTheSameFile) {
  std::string content;
  for (int i = 0; i < 40; ++i) content += std::to_string(11 + i % 4) + std::to_string(100 + i) + "\n";
  Load({Cat(1, 1), Cat(2, 1), Num(3, 3, "", true)}, content, {{1, {1, 2}}});
  ASSERT_TRUE(engine.SetPramVar(2, -1, false));
  // B takes the codes 1 to 4 and each is kept with 50 percent. With the weight noise and the
  // random order, all three users of the generator are active in the same run.
  for (int32_t c = 1; c <= 4; ++c) ASSERT_TRUE(engine.SetPramValue(c, 50));
  ASSERT_TRUE(engine.ClosePramVar(2));
  ASSERT_TRUE(engine.SetWeightNoise(3, 10, false));
  ASSERT_TRUE(Make({false, false, 0, true}, "a.saf"));
  // The seed is not set again between the two runs, so each run has to start its draws over from
  // the seed for the files to be equal.
  ASSERT_TRUE(Make({false, false, 0, true}, "b.saf"));
  EXPECT_EQ(Output("a.saf"), Output("b.saf"));
  EXPECT_EQ(CrLfLines(Output("a.saf")).size(), 40u);
  engine.SetTestSeed(4712);
  ASSERT_TRUE(Make({false, false, 0, true}, "c.saf"));
  EXPECT_NE(Output("a.saf"), Output("c.saf"));
}

// Households: the identifier H in columns 1-2, the household variable A
// and B. (A, B) is unique for 0112 and 0321; A costs its weight 10 times
// the household's size under household processing, B 50.
class HouseholdTest : public MakeFileSafeTest {
 protected:
  void SetUp() override {
    MakeFileSafeTest::SetUp();
    VarSpec id = Cat(1, 2, "99");
    id.categorical = false;
    id.hhIdent = true;
    VarSpec a = Cat(3, 1);
    a.hhVar = true;
    // The (A, B) counts are 3 for (1, 1), 2 for (2, 2) and 1 each for (1, 2) and (2, 1). The
    // single codes occur three or four times, so only the pairs are unsafe at threshold 1.
    Load({id, a, Cat(4, 1)}, "0111\n0112\n0211\n0211\n0322\n0322\n0321\n", {{1, {2, 3}}});
    ASSERT_TRUE(engine.SetSuppressPrior(2, 10));
  }
};

struct HouseholdCase {
  const char* what;
  int32_t option;
  int32_t weightA;
  Lines lines;
};

// With weight 10, A costs 10 x 2 = 20 in household 01 and 10 x 3 = 30 in household 03, both below
// B's 50, so A goes in all their records. With weight 20 the costs are 40 and 60: A still goes in
// 01, but in 03 B is cheaper and only the unsafe record changes.
TEST_F(HouseholdTest, AHouseholdVariableSuppressedInOneMemberIsSuppressedInAll) {
  const HouseholdCase cases[] = {
      {"records apart", 0, 10, {"0111", "0192", "0211", "0211", "0322", "0322", "0391"}},
      {"identifier as read", 1, 10, {"0191", "0192", "0211", "0211", "0392", "0392", "0391"}},
      {"household numbers", 2, 10, {"191", "192", "211", "211", "392", "392", "391"}},
      {"identifier left out", 3, 10, {"91", "92", "11", "11", "92", "92", "91"}},
      // 20 x 3 members costs more than B in the third household.
      {"a larger household costs more", 1, 20,
       {"0191", "0192", "0211", "0211", "0322", "0322", "0329"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(engine.SetSuppressPrior(2, c.weightA));
    ASSERT_TRUE(Make({true, false, c.option}));
    EXPECT_EQ(CrLfLines(Output()), c.lines);
  }
}

TEST_F(HouseholdTest, HouseholdNumbersWithoutSuppression) {
  ASSERT_TRUE(Make({false, false, 2}));
  EXPECT_EQ(Output(), "111\r\n112\r\n211\r\n211\r\n322\r\n322\r\n321\r\n");
  // Three households need a single digit, so the identifier shrinks from width 2 to 1 and the
  // variables after it move up.
  EXPECT_EQ(Properties(1).width, 1);
}

TEST_F(HouseholdTest, AnotherNumberOfHouseholdsThanExploredFails) {
  // Only the identifier of the fourth record differs, 04 instead of 02. Size, line lengths and the
  // codes of A and B stay as explored, so the number of households is the one thing that can
  // reveal the change.
  dir.Write(std::filesystem::path(engine.State().ExploredFile).filename().string(),
            "0111\n0112\n0211\n0411\n0322\n0322\n0321\n");
  EXPECT_FALSE(Make({false, false, 1}));
  EXPECT_EQ(Output(), "<none>");
}

// Risk columns: the identifier H, A, B and the weight W; (A, B) is the
// risk table.
class RiskColumnsTest : public MakeFileSafeTest {
 protected:
  void SetUp() override {
    MakeFileSafeTest::SetUp();
    VarSpec id = Cat(1, 1);
    id.categorical = false;
    id.hhIdent = true;
    // The table names variable 4 as its weight. Cell (1, 1) therefore has frequency 2 and weight
    // sum 10 + 20 = 30, and cell (2, 1) has frequency 1 and weight sum 30.
    Load({id, Cat(2, 1), Cat(3, 1), Num(4, 2, "", true)}, "11110\n11120\n22130\n",
         {{1, {2, 3}, true, 4}});
  }
  // Builds the three columns expected after a record: frequency, weight sum and individual risk,
  // each after a blank. The risk comes from a separate engine, so the one under test is not
  // disturbed. The household risk column is left to the caller.
  static std::string Cell(int32_t fk, double Fk) {
    double risk = 0.0;
    NewZeVirCtrl scratch;
    EXPECT_TRUE(scratch.BaseIndividualRisk(fk, Fk, risk));
    return " " + FormatIntWidth(fk, 4) + " " + FormatFixedWidth(Fk, 14, 4) + " " +
           FormatFixedWidth(risk, 14, 12);
  }
};

TEST_F(RiskColumnsTest, CellFrequenciesAndRiskAfterEachRecord) {
  ASSERT_TRUE(Make({false, false, 0, false, true}));
  // The household risk column keeps its place without a value: one blank as separator and 14 for
  // the number.
  const std::string blank(15, ' ');
  EXPECT_EQ(CrLfLines(Output()), (Lines{"11110" + Cell(2, 30) + blank, "11120" + Cell(2, 30) + blank,
                                        "22130" + Cell(1, 30) + blank}));
}

TEST_F(RiskColumnsTest, HouseholdRiskForTheFirstMemberOnly) {
  int32_t error = 0;
  // The household risks must exist before the file is made, or the last column would have nothing
  // to show. Household 1 has two records and household 2 has one, so the second line is the only
  // one left blank.
  ASSERT_TRUE(engine.CalculateBaseHouseholdRisk(error)) << error;
  const auto& households = engine.State().Households;
  ASSERT_EQ(households.size(), 2u);
  ASSERT_TRUE(Make({false, false, 1, false, true}));
  const std::string blank(15, ' ');
  EXPECT_EQ(CrLfLines(Output()),
            (Lines{"11110" + Cell(2, 30) + " " + FormatFixedWidth(households[0].Risks[0], 14, 12),
                   "11120" + Cell(2, 30) + blank,
                   "22130" + Cell(1, 30) + " " + FormatFixedWidth(households[1].Risks[0], 14, 12)}));
}

TEST_F(RiskColumnsTest, ARiskAtTheThresholdIsSuppressed) {
  // The record alone in its cells (A 2, and (2, 1)) has the highest risk;
  // at that threshold A is suppressed as a one-variable combination.
  double alone = 0.0, pair = 0.0;
  ASSERT_TRUE(engine.BaseIndividualRisk(1, 30, alone));
  ASSERT_TRUE(engine.BaseIndividualRisk(2, 30, pair));
  // The test rests on this order: were the pair's risk not below the other, the first two records
  // would reach the threshold as well.
  ASSERT_LT(pair, alone);
  int32_t nUnsafe = 0;
  // The threshold is given as a logarithm, and it equals the risk of the third record, so the
  // comparison must include equality for that record to count as unsafe.
  ASSERT_TRUE(engine.SetBirThreshold(1, std::log(alone), nUnsafe));
  ASSERT_TRUE(Make({true}));
  EXPECT_EQ(CrLfLines(Output()), (Lines{"11110", "11120", "29130"}));
}

TEST_F(MakeFileSafeTest, FreeLayoutWithANamesLine) {
  // The input layout has to be set before Load, which explores the file by it. In the free layout
  // the values are told apart by the separator, so both variables can be declared at position 1.
  engine.SetInFileInfo(false, ",", true);
  Load({Cat(1, 1), Cat(1, 1)}, "A,B\n1,2\n1,3\n", {{1, {1, 2}}});
  struct Case {
    const char* first;
    const char* bytes;
  };
  const Case cases[] = {{"X;Y", "X;Y\r\n1;2\r\n1;3\r\n"}, {"", "1;2\r\n1;3\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // The names line is written as given, separators included, and an empty one leaves it out. The
    // output separator is independent of the comma in the input.
    engine.SetOutFileInfo(false, ";", c.first, false);
    ASSERT_TRUE(Make({}));
    EXPECT_EQ(Output(), c.bytes);
  }
}

}  // namespace
}  // namespace zev::test

namespace zev::test {
namespace {

// Every combination that the suppression rules cover is gone, for any
// seed, weights and choice of costs: for each record and each declared
// table, every subset of its variables whose cell holds the record and at
// most threshold - 1 others (counted from the input, missing codes apart)
// has a missing code in the protected record.
TEST_F(MakeFileSafeTest, NoUnsafeCombinationIsLeftForAnySeed) {
  // Each entry is a threshold and its variables, counted from 1. The tables overlap in variables
  // 1, 2, 3, 4 and 6, so a suppression made for one table can also serve another.
  const std::vector<TabSpec> tables = {
      {2, {1, 2, 3}}, {3, {2, 4}}, {1, {3, 5, 6}}, {2, {1, 6}}, {1, {4}}};
  for (uint32_t seed : {3u, 19u, 2024u}) {
    SCOPED_TRACE(seed);
    Random15 gen(seed);
    std::string content;
    std::vector<std::string> records;
    for (int r = 0; r < 300; ++r) {
      std::string rec;
      for (int v = 0; v < 6; ++v) {
        const int codes = 3 + v % 3;
        // About one value in 40 is the missing code. Real codes end at 5, so a 9 in the output is
        // either such a value or a suppression.
        rec += gen.Next() % 40 == 0 ? '9' : static_cast<char>('1' + gen.Next() % codes);
      }
      records.push_back(rec);
      content += rec + "\n";
    }
    // The engine is used again for each seed, so the variables, tables and weights of the last
    // pass are cleared first.
    engine.CleanAll();
    Load({Cat(1, 1), Cat(2, 1), Cat(3, 1), Cat(4, 1), Cat(5, 1), Cat(6, 1)}, content, tables);
    for (int32_t v = 1; v <= 6; ++v) ASSERT_TRUE(engine.SetSuppressPrior(v, gen.Next() % 101));
    engine.SetTestSeed(seed);
    for (const SafeOptions& o : {SafeOptions{true}, SafeOptions{false, true}, SafeOptions{true, true}}) {
      ASSERT_TRUE(Make(o));
      const Lines out = CrLfLines(Output());
      ASSERT_EQ(out.size(), records.size());
      for (const TabSpec& t : tables) {
        const auto n = static_cast<uint32_t>(t.vars.size());
        // Each mask from 1 to 2^n - 1 stands for one non-empty subset of the table's variables.
        // For the table {1, 2, 3}, mask 5 (binary 101) picks variables 1 and 3.
        for (uint32_t mask = 1; mask < (1u << n); ++mask) {
          std::vector<int32_t> vars;
          for (uint32_t d = 0; d < n; ++d) {
            if (mask & (1u << d)) vars.push_back(t.vars[d] - 1);
          }
          std::map<std::string, int> counts;
          auto key = [&](const std::string& rec) {
            std::string k;
            for (int32_t v : vars) k += rec[static_cast<size_t>(v)];
            return k;
          };
          for (const auto& rec : records) ++counts[key(rec)];
          for (size_t r = 0; r < records.size(); ++r) {
            const std::string k = key(records[r]);
            // A combination that already holds a missing code is not at risk and is skipped. The
            // threshold itself still counts as unsafe: at threshold 2, cells of 1 or 2 records
            // need a suppression and a cell of 3 does not.
            if (k.find('9') != std::string::npos || counts[k] > t.threshold) continue;
            bool covered = false;
            // Without random order line r of the output is record r, and each variable is one
            // character wide, so input and output share their positions.
            for (int32_t v : vars) covered = covered || out[r][static_cast<size_t>(v)] == '9';
            EXPECT_TRUE(covered) << "record " << r + 1 << " " << records[r] << " -> " << out[r];
          }
        }
      }
      // Values are only ever suppressed, never changed, and some are.
      int suppressed = 0;
      for (size_t r = 0; r < records.size(); ++r) {
        for (size_t v = 0; v < 6; ++v) {
          if (out[r][v] != '9') {
            EXPECT_EQ(out[r][v], records[r][v]);
          } else if (records[r][v] != '9') {
            ++suppressed;
          }
        }
      }
      // Guards against a run that passes because the data had hardly anything to suppress. Values
      // already missing in the input are not counted.
      EXPECT_GT(suppressed, 20);
    }
  }
}

}  // namespace
}  // namespace zev::test
