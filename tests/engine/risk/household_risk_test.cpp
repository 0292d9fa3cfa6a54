// Household risks on a small hand-checked file of four households of 2, 1,
// 3 and 1 members, with two risk tables around a table that is none.
//
//   H A B   W    risk in table 1 (A)        risk in table 3 (B)
//   1 1 1   1    A 1: fk 4, Fk 9            B 1: fk 5, Fk 19
//   1 1 9   1    A 1                        B 9: every code missing, 0
//   2 2 1  10    A 2: fk 3, Fk 17           B 1
//   3 3 2   1    A 3: fk 4, Fk 10           B 2: fk 5, Fk 11
//   3 3 2   2    A 3                        B 2
//   3 9 9   4    0                          0
//   4 9 9   3    0                          0
//
// (A 9 agrees with every code of A: the records 3 9 9 and 4 9 9 add 2 to fk
// and 7 to Fk of each A cell; B 9 the three records 1 1 9, 3 9 9, 4 9 9, 8
// to Fk.)
#include "engine/risk/household_risk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "risk/risk_fixture.h"

namespace zev::test {
namespace {

// Describes the variable whose value tells the households apart: bPos is its first byte, counted
// from 1, and nPos its length. It is not categorical, so it has no part in the tables.
VarSpec HouseholdId(int32_t bPos, int32_t nPos) {
  VarSpec v;
  v.bPos = bPos;
  v.nPos = nPos;
  v.categorical = false;
  v.hhIdent = true;
  return v;
}

// The result is the chance that at least one member is hit: for 0.2, 0.5 and 0.1 it is 0.2 + 0.4 +
// 0.04 = 0.64, the same as 1 - 0.8 * 0.5 * 0.9. The comparison is exact, so the order of summing
// and the grouping of the products matter, not just the mathematical value.
TEST(ComputeHouseholdRisk, OrderedSumOfTheMembers) {
  struct Case {
    std::vector<double> r;
    double risk;
  };
  const Case cases[] = {
      {{}, 0.0},
      {{0.3}, 0.3},
      {{0.5, 0.5}, 0.75},
      {{1.0, 0.4}, 1.0},
      {{0.0, 0.0, 0.0}, 0.0},
      {{0.2, 0.5, 0.1}, 0.2 + 0.5 * 0.8 + 0.1 * (0.8 * 0.5)},
  };
  for (const Case& c : cases) {
    // The first case has no members, so a count of 0 must give 0.
    EXPECT_EQ(ComputeHouseholdRisk(c.r.data(), static_cast<int32_t>(c.r.size())), c.risk)
        << c.r.size();
  }
}

class HouseholdRiskTest : public RiskTest {
 protected:
  // The identifier is variable 1, A is 2, B is 3 and the weight is 4, in bytes 4 to 6. The table
  // specifications use these numbers.
  static std::vector<VarSpec> HhVars() {
    return {HouseholdId(1, 1), Cat(2, 1), Cat(3, 1), Num(4, 3, "", true)};
  }
  // The members of a household stand on consecutive lines.
  static std::string HhRecords() {
    return "111  1\n119  1\n221 10\n332  1\n332  2\n399  4\n499  3\n";
  }
  // Tables 1 and 3 are risk tables with variable 4 as weight. Table 2 is not one, so table numbers
  // and risk-table ordinals differ: table 3 has ordinal 1.
  static std::vector<TabSpec> HhTables() {
    return {{1, {2}, true, 4}, {1, {3}}, {1, {3}, true, 4}};
  }
  void LoadHouseholds() {
    Load(HhVars(), HhRecords(), HhTables());
    ASSERT_EQ(engine.NumberOfHouseholds(), 4);
  }
  bool Calculate(int32_t& code) { return engine.CalculateBaseHouseholdRisk(code); }

  // The expected household risks of the file above, per risk-table ordinal.
  static std::vector<std::vector<double>> Expected() {
    // The arguments are fk and Fk from the table at the top; a1, for example, is the risk of A 1
    // with fk 4 and Fk 9.
    const double a1 = RiskOf(4, 9), a2 = RiskOf(3, 17), a3 = RiskOf(4, 10);
    const double b1 = RiskOf(5, 19), b2 = RiskOf(5, 11);
    // Adds a member to a running household risk, in the form the exact comparisons rely on. A
    // member of risk 0 leaves the risk as it was, so household 1 in table 3 has just b1.
    auto two = [](double x, double y) { return x + y * (1 - x); };
    return {{two(a1, a1), a2, two(two(a3, a3), 0.0), 0.0}, {two(b1, 0.0), b1, two(b2, b2), 0.0}};
  }
  // Takes the ordinal among the risk tables, not the table number.
  std::vector<double> Risks(size_t ordinal) const {
    std::vector<double> out;
    for (const auto& h : engine.State().Households) out.push_back(h.Risks[ordinal]);
    return out;
  }
  void CleanAllAndLoad() {
    engine.CleanAll();
    LoadHouseholds();
  }
  // Members per household in file order, 7 records in all.
  static constexpr int32_t kSizes[] = {2, 1, 3, 1};
};

TEST_F(HouseholdRiskTest, EveryHouseholdInEveryRiskTable) {
  LoadHouseholds();
  int32_t code = -7;
  ASSERT_TRUE(Calculate(code));
  // The code is written on failure only, so the initial -7 must still be there.
  EXPECT_EQ(code, -7);
  const auto expected = Expected();
  EXPECT_EQ(Risks(0), expected[0]);
  EXPECT_EQ(Risks(1), expected[1]);
  for (size_t h = 0; h < 4; ++h) EXPECT_EQ(engine.State().Households[h].Size, kSizes[h]);
  // One member: the member's own risk.
  EXPECT_EQ(Risks(0)[1], RiskOf(3, 17));
}

TEST_F(HouseholdRiskTest, HistogramOfHouseholdsAndTheirMembers) {
  LoadHouseholds();
  int32_t code = -7;
  ASSERT_TRUE(Calculate(code));
  const int32_t n = 3;
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const int32_t table = k == 0 ? 1 : 3;
    // A histogram of n classes has n + 1 bounds, while the two count arrays have n entries.
    std::vector<double> bounds(n + 1, -7);
    std::vector<int32_t> hh(n, -7), rec(n, -7);
    ASSERT_TRUE(engine.GetBHRHistogramData(table, n, bounds.data(), hh.data(), rec.data()));
    const auto risks = Expected()[k];
    std::vector<double> positive;
    for (double r : risks) {
      if (r > 0) positive.push_back(r);
    }
    const double lower = std::log(*std::min_element(positive.begin(), positive.end()));
    const double upper = std::log(*std::max_element(positive.begin(), positive.end()));
    const double width = (upper - lower) / n;
    // Compared exactly, so the bounds must be computed as i * width + lower and not by adding up
    // widths.
    for (int32_t i = 0; i <= n; ++i) EXPECT_EQ(bounds[static_cast<size_t>(i)], i * width + lower);
    std::vector<int32_t> wantHh(n, 0), wantRec(n, 0);
    for (size_t h = 0; h < risks.size(); ++h) {
      int32_t cls = 0;
      // The largest risk divides out to about n, one past the last class, so it is held at n - 1.
      // A risk of 0 has no logarithm and stays in class 0.
      if (risks[h] > 0) cls = std::min(n - 1, static_cast<int32_t>((std::log(risks[h]) - lower) / width));
      wantHh[static_cast<size_t>(cls)] += 1;
      wantRec[static_cast<size_t>(cls)] += kSizes[h];
    }
    EXPECT_EQ(hh, wantHh);
    EXPECT_EQ(rec, wantRec);
    EXPECT_GT(hh[n - 1], 0);  // the largest risk is in the last class
    EXPECT_GT(hh[0], 0);      // the household of risk 0 is in class 0
    EXPECT_EQ(std::accumulate(rec.begin(), rec.end(), 0), 7);
    const TableInfo& t = engine.State().Tables[static_cast<size_t>(table - 1)];
    EXPECT_EQ(t.BHRLowerBound, lower);
    EXPECT_EQ(t.BHRUpperBound, upper);
    EXPECT_EQ(t.BHRClassWidth, width);
    EXPECT_EQ(t.BHRnClasses, n);
  }
  std::vector<double> bounds(3, -7);
  std::vector<int32_t> hh(2, -7), rec(2, -7);
  // Refused in turn for a single class, for a table that is no risk table and for a table number
  // beyond the three declared. The arrays must stay untouched.
  EXPECT_FALSE(engine.GetBHRHistogramData(1, 1, bounds.data(), hh.data(), rec.data()));
  EXPECT_FALSE(engine.GetBHRHistogramData(2, 2, bounds.data(), hh.data(), rec.data()));
  EXPECT_FALSE(engine.GetBHRHistogramData(4, 2, bounds.data(), hh.data(), rec.data()));
  EXPECT_EQ(hh, (std::vector<int32_t>{-7, -7}));
}

TEST_F(HouseholdRiskTest, HistogramBeforeAnyRiskIsAllInClassZero) {
  LoadHouseholds();  // risks all 0 until they are calculated
  std::vector<double> bounds(3, -7);
  std::vector<int32_t> hh(2, -7), rec(2, -7);
  ASSERT_TRUE(engine.GetBHRHistogramData(1, 2, bounds.data(), hh.data(), rec.data()));
  // Without a positive risk there is no logarithm to span, so the bounds are all 0 and class 0
  // takes the 4 households with their 7 records.
  EXPECT_EQ(bounds, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(hh, (std::vector<int32_t>{4, 0}));
  EXPECT_EQ(rec, (std::vector<int32_t>{7, 0}));
}

TEST_F(HouseholdRiskTest, ThresholdCountsHouseholdsAtOrAboveIt) {
  LoadHouseholds();
  int32_t code = -7;
  ASSERT_TRUE(Calculate(code));
  const auto risks = Expected()[0];
  std::vector<double> thresholds = {-1e300, 0.0, std::nextafter(0.0, 1.0)};
  for (double r : risks) {
    if (r > 0) {
      thresholds.push_back(std::log(r));
      // The next real above a household's ln risk must drop that household, while the value itself
      // must keep it; the pair pins "at or above".
      thresholds.push_back(std::nextafter(std::log(r), 1.0));
    }
  }
  thresholds.push_back(-std::numeric_limits<double>::infinity());
  for (const double threshold : thresholds) {
    int32_t wantHh = 0, wantRec = 0;
    for (size_t h = 0; h < risks.size(); ++h) {
      if (risks[h] > 0 && std::log(risks[h]) >= threshold) {
        ++wantHh;
        wantRec += kSizes[h];
      }
    }
    int32_t hh = -7, rec = -7;
    ASSERT_TRUE(engine.SetBHRThreshold(1, threshold, hh, rec)) << threshold;
    EXPECT_EQ(hh, wantHh) << threshold;
    EXPECT_EQ(rec, wantRec) << threshold;
    EXPECT_EQ(engine.State().Tables[0].BHRThreshold, threshold);
    // The three declared tables have indexes 0 to 2, and the recoded copy of table 1 follows at 3.
    // It has to carry the same threshold.
    EXPECT_EQ(engine.State().Tables[3].BHRThreshold, threshold);  // the copy
  }
  // A household of risk 0 is below every threshold, -infinity included.
  int32_t hh = -7, rec = -7;
  ASSERT_TRUE(engine.SetBHRThreshold(1, -std::numeric_limits<double>::infinity(), hh, rec));
  // Households 1 to 3 have a positive risk and hold 2 + 1 + 3 = 6 records.
  EXPECT_EQ(hh, 3);
  EXPECT_EQ(rec, 6);
  EXPECT_FALSE(engine.SetBHRThreshold(1, std::nan(""), hh, rec));
  EXPECT_FALSE(engine.SetBHRThreshold(2, -1.0, hh, rec));
  // The refused calls must leave the earlier counts in place.
  EXPECT_EQ(hh, 3);
}

TEST_F(HouseholdRiskTest, FreqByHouseholdsAndByRecords) {
  LoadHouseholds();
  int32_t code = -7;
  ASSERT_TRUE(Calculate(code));
  for (size_t k = 0; k < 2; ++k) {
    const int32_t table = k == 0 ? 1 : 3;
    std::vector<std::pair<double, int32_t>> sorted;
    for (size_t h = 0; h < 4; ++h) sorted.push_back({Expected()[k][h], kSizes[h]});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    // In table 3 households 1 (2 members) and 2 (1 member) have the same
    // risk; the engine's quicksort (pivot household 2, swapped with household
    // 4) leaves household 2 first, and the answers by records follow that.
    if (k == 1) std::swap(sorted[1], sorted[2]);
    for (const bool byHouseholds : {true, false}) {
      for (int32_t limit = -1; limit <= 8; ++limit) {
        int64_t sum = 0, at = -1;
        for (size_t j = 0; j < sorted.size() && at < 0; ++j) {
          // The search stops at the first household that takes the running count above the limit,
          // and the answer is the risk just before it. With limit 3 by households the counts run
          // 1, 2, 3, 4, so it stops at index 3 and returns the risk at index 2.
          sum += byHouseholds ? 1 : sorted[j].second;
          if (sum > limit) at = static_cast<int64_t>(j);
        }
        double res = -7;
        int32_t err = -7;
        // The limit that does not apply is set to 99, more than either total, so an engine that
        // read the wrong one would find no answer.
        const bool ok = engine.CalculateBHRFreq(table, byHouseholds, byHouseholds ? limit : 99,
                                                byHouseholds ? 99 : limit, res, err);
        SCOPED_TRACE(std::to_string(table) + (byHouseholds ? " households " : " records ") +
                     std::to_string(limit));
        // A limit without an answer returns false but sets no error code.
        EXPECT_EQ(err, -7);
        // Stopping at index 0 leaves no lower risk to return, and a limit at or above the total
        // never stops; both give false.
        EXPECT_EQ(ok, at > 0);
        if (at > 0) {
          EXPECT_EQ(res, sorted[static_cast<size_t>(at - 1)].first);
        }
      }
    }
  }
  // 3 of 4 households: the third smallest risk.
  double res = -7;
  int32_t err = -7;
  ASSERT_TRUE(engine.CalculateBHRFreq(1, true, 3, 0, res, err));
  std::vector<double> risks = Expected()[0];
  std::sort(risks.begin(), risks.end());
  EXPECT_EQ(res, risks[2]);
  EXPECT_FALSE(engine.CalculateBHRFreq(1, true, 0, 0, res, err));
  EXPECT_FALSE(engine.CalculateBHRFreq(1, true, 4, 0, res, err));
  EXPECT_EQ(err, -7);
  // By records in table 3, 2 records: household 2's risk, not the 0 that
  // the file order of the tie would give.
  ASSERT_TRUE(engine.CalculateBHRFreq(3, false, 0, 2, res, err));
  EXPECT_EQ(res, RiskOf(5, 19));
  EXPECT_FALSE(engine.CalculateBHRFreq(0, true, 1, 0, res, err));
  // A table number out of range gives 1007, and an existing table that is no risk table gives
  // 3004.
  EXPECT_EQ(err, 1007);
  EXPECT_FALSE(engine.CalculateBHRFreq(2, true, 1, 0, res, err));
  EXPECT_EQ(err, 3004);
}

TEST_F(HouseholdRiskTest, FailuresOfTheHouseholdPass) {
  struct Case {
    std::string name;
    std::string records;
    int32_t code;
  };
  // The file as explored and counted, then changed.
  const Case changed[] = {
      {"a line of another length", "111  1\n119  1\n221 10\n332  1\n332\n399  4\n499  3\n", 1003},
      {"a code outside its list", "111  1\n119  1\n221 10\n352  1\n332  2\n399  4\n499  3\n", 1005},
      {"a household cut short", "111  1\n119  1\n221 10\n332  1\n332  2\n399  4\n", 1005},
  };
  for (const Case& c : changed) {
    SCOPED_TRACE(c.name);
    CleanAllAndLoad();
    const std::string path = engine.State().ExploredFile;
    // Overwrites the explored file under its own name. The engine keeps the code lists, households
    // and tables of the old content, so the pass meets lines that no longer fit them, such as A 5,
    // which is not in the list of A.
    dir.Write(std::filesystem::path(path).filename().string(), c.records);
    int32_t code = -7;
    EXPECT_FALSE(Calculate(code));
    EXPECT_EQ(code, c.code);
  }
  // The file gone; then nothing explored.
  CleanAllAndLoad();
  // Copied before the file is removed, because the path is needed again for the failing
  // exploration below.
  const std::string path = engine.State().ExploredFile;
  std::filesystem::remove(path);
  int32_t code = -7;
  EXPECT_FALSE(Calculate(code));
  EXPECT_EQ(code, 1000);
  // Exploring the missing file fails and leaves nothing explored, which changes the answer from
  // 1000 to 1012.
  ASSERT_FALSE(Explore(path).ok);
  code = -7;
  EXPECT_FALSE(Calculate(code));
  EXPECT_EQ(code, 1012);
}

TEST_F(HouseholdRiskTest, RefusalsInTheirOrder) {
  int32_t code = -7;
  // No household identifier: 3005, also for the chart's search.
  Load({Cat(1, 1), Num(2, 1, "", true)}, "11\n21\n", {{1, {1}, true, 2}});
  EXPECT_FALSE(Calculate(code));
  EXPECT_EQ(code, 3005);
  double res = -7;
  int32_t err = -7;
  EXPECT_FALSE(engine.CalculateBHRFreq(1, true, 1, 0, res, err));
  EXPECT_EQ(err, 3005);
  std::vector<double> bounds(3, -7);
  std::vector<int32_t> hh(2, -7), rec(2, -7);
  EXPECT_FALSE(engine.GetBHRHistogramData(1, 2, bounds.data(), hh.data(), rec.data()));

  // No risk table: 3004.
  engine.CleanAll();
  Load(HhVars(), HhRecords(), {{1, {2}}});
  code = -7;
  EXPECT_FALSE(Calculate(code));
  EXPECT_EQ(code, 3004);

  // Declared but not computed: 1009; a failed computation counts as none.
  engine.CleanAll();
  Declare(HhVars());
  ASSERT_TRUE(ExploreText(HhRecords()).ok);
  DeclareTables(HhTables());
  code = -7;
  // Everything is declared and explored but no table is computed, which is what 1009 reports.
  EXPECT_FALSE(Calculate(code));
  EXPECT_EQ(code, 1009);
  int32_t n1 = -7, n2 = -7;
  EXPECT_FALSE(engine.SetBHRThreshold(1, -1.0, n1, n2));
  err = -7;
  EXPECT_FALSE(engine.CalculateBHRFreq(1, true, 1, 0, res, err));
  // Unlike the household pass, this search reports tables that are not computed by false alone and
  // leaves the code as it was.
  EXPECT_EQ(err, -7);
  EXPECT_EQ(n1, -7);
}

TEST_F(HouseholdRiskTest, RaisesProgressEveryThousandRecords) {
  std::string content;
  for (int i = 0; i < 2500; ++i) {
    // The identifier changes after every three records, giving 833 households of three and a last
    // one of one. Its digit comes round again after 30 records, so equal identifiers that are not
    // adjacent belong to different households.
    content += std::to_string(i / 3 % 10) + std::to_string(1 + i % 4) + std::to_string(1 + i % 5) +
               "  " + std::to_string(1 + i % 9) + "\n";
  }
  Load(HhVars(), content, HhTables());
  ProgressLog log;
  const int32_t cookie = engine.Advise(&log);
  int32_t code = -7;
  EXPECT_TRUE(Calculate(code)) << code;
  // The log is a local object, so it is detached before it goes out of scope.
  engine.Unadvise(cookie);
  // 2500 records pass the thousand mark twice, after 1000 and after 2000; the last 500 raise
  // nothing.
  ASSERT_EQ(log.values.size(), 2u);
  EXPECT_TRUE(std::is_sorted(log.values.begin(), log.values.end()));
  EXPECT_LE(log.values.back(), 100);
}

}  // namespace
}  // namespace zev::test
