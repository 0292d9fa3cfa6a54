// The individual-risk operations on small hand-checked files (risk_fixture.h
// shows where the frequencies come from).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "engine/risk/cell_frequencies.h"
#include "engine/risk/risk_tables.h"
#include "risk/risk_fixture.h"

namespace zev::test {
namespace {

TEST_F(RiskTest, CellFrequenciesLetMissingCodesAgreeWithEveryCode) {
  LoadStandard();
  struct Case {
    int32_t a, b;  // code positions: A 1 2 8 9 -> 0..3, B 1 2 9 -> 0..2
    bool ok;
    int32_t fk;
    double Fk;
  };
  const Case cases[] = {
      {0, 0, true, 5, 15.0}, {0, 1, true, 4, 18.0}, {0, 2, true, 7, 24.0},
      {1, 0, true, 3, 18.0}, {1, 1, true, 2, 12.0},  // (2, 2): only 9 2 and 9 9
      {2, 0, true, 6, 25.0}, {3, 0, true, 6, 25.0},  // second missing code as the first
      {3, 1, true, 4, 18.0}, {2, 2, false, 0, 0.0},  {3, 2, false, 0, 0.0},
  };
  const EngineState& st = engine.State();
  const TableInfo& table = st.Tables[0];
  for (const Case& c : cases) {
    const int32_t positions[] = {c.a, c.b};
    const bool withMissing = c.a >= 2 || c.b >= 2;
    int32_t fk = -7;
    double Fk = -7.0;
    EXPECT_EQ(CellFrequencies(st, table, positions, withMissing, fk, Fk), c.ok) << c.a << c.b;
    if (!c.ok) continue;
    EXPECT_EQ(fk, c.fk) << c.a << c.b;
    EXPECT_EQ(Fk, c.Fk) << c.a << c.b;
  }
}

TEST_F(RiskTest, SecondMissingCodesInBothDimensionsCountEverywhere) {
  Load({Cat(1, 1, "8", "9"), Cat(2, 1, "8", "9"), Num(3, 3, "", true)},
       "11  1\n12  2\n21  4\n99  8\n98 16\n", {{1, {1, 2}, true, 3}});
  const EngineState& st = engine.State();
  struct Case {
    int32_t a, b, fk;
    double Fk;
  };
  // 9 9 agrees with every non-missing cell; 9 8 too.
  const Case cases[] = {{0, 0, 3, 25.0}, {0, 1, 3, 26.0}, {1, 0, 3, 28.0}, {1, 1, 2, 24.0}};
  for (const Case& c : cases) {
    const int32_t positions[] = {c.a, c.b};
    int32_t fk = -7;
    double Fk = -7.0;
    ASSERT_TRUE(CellFrequencies(st, st.Tables[0], positions, false, fk, Fk));
    EXPECT_EQ(fk, c.fk) << c.a << c.b;
    EXPECT_EQ(Fk, c.Fk) << c.a << c.b;
  }
}

// Missing codes that no record holds add nothing to fk and Fk: the slices
// of such dimensions are found, and leaving them out changes no cell's
// frequencies.
TEST_F(RiskTest, EmptyMissingSlicesAreLeftOutWithoutChangingFrequencies) {
  struct Case {
    const char* records;
    uint32_t empty;  // bit 0: A's missing codes 8 and 9 hold nothing; bit 1: B's 9
  };
  const Case cases[] = {
      {"11  2\n12  3\n21 10\n", 3},
      {"11  2\n12  3\n81  1\n", 2},
      {"11  2\n19  3\n21 10\n", 1},
      {"11  2\n12  4\n81  1\n19  2\n99  7\n", 0},
  };
  for (const Case& c : cases) {
    Load(Vars(), c.records, {{1, {1, 2}, true, 3}});
    const EngineState& st = engine.State();
    const TableInfo& table = st.Tables[0];
    const uint32_t empty = EmptyMissingSlices(st, table);
    EXPECT_EQ(empty, c.empty) << c.records;
    for (int32_t a = 0; a < table.Sizes[0]; ++a) {
      for (int32_t b = 0; b < table.Sizes[1]; ++b) {
        const int32_t positions[] = {a, b};
        const bool withMissing = a >= table.Sizes[0] - 2 || b >= table.Sizes[1] - 1;
        int32_t fk = -7, fkSkipped = -7;
        double Fk = -7.0, FkSkipped = -7.0;
        const bool ok = CellFrequencies(st, table, positions, withMissing, fk, Fk);
        EXPECT_EQ(CellFrequencies(st, table, positions, withMissing, fkSkipped, FkSkipped, empty),
                  ok);
        EXPECT_EQ(fkSkipped, fk) << c.records << a << b;
        EXPECT_EQ(FkSkipped, Fk) << c.records << a << b;
      }
    }
  }
}

TEST_F(RiskTest, HistogramClassesTheVisitedCellsByLnRisk) {
  LoadStandard();
  EXPECT_FALSE(BirHistogram(1, 1).ok);
  EXPECT_FALSE(BirHistogram(0, 4).ok);
  EXPECT_FALSE(BirHistogram(2, 4).ok);

  const int32_t n = 4;
  const Histogram h = BirHistogram(1, n);
  ASSERT_TRUE(h.ok);
  std::vector<double> lr;
  double sum = 0.0;
  int32_t fkTotal = 0;
  for (const CellFreq& c : Visited()) {
    lr.push_back(std::log(RiskOf(c.fk, c.Fk)));
    sum += c.fk * RiskOf(c.fk, c.Fk);
    fkTotal += c.fk;
  }
  const double lower = *std::min_element(lr.begin(), lr.end());
  const double upper = *std::max_element(lr.begin(), lr.end());
  const double width = (upper - lower) / n;
  for (int32_t i = 0; i <= n; ++i) EXPECT_EQ(h.bounds[static_cast<size_t>(i)], i * width + lower);
  std::vector<int32_t> want(n, 0);
  for (size_t k = 0; k < lr.size(); ++k) {
    const int32_t cls = std::min(n - 1, static_cast<int32_t>((lr[k] - lower) / width));
    want[static_cast<size_t>(cls)] += Visited()[k].fk;
  }
  EXPECT_EQ(h.freq, want);
  EXPECT_GT(h.freq[n - 1], 0);  // the largest ln risk is in the last class
  // Records with missing codes count in several cells: 25 of 8 records.
  EXPECT_EQ(std::accumulate(h.freq.begin(), h.freq.end(), 0), fkTotal);
  EXPECT_EQ(fkTotal, 25);
  EXPECT_EQ(h.ksi, sum / 8);

  const TableInfo& table = engine.State().Tables[0];
  EXPECT_EQ(table.BIRLowerBound, lower);
  EXPECT_EQ(table.BIRUpperBound, upper);
  EXPECT_EQ(table.BIRClassWidth, width);
  EXPECT_EQ(table.BIRnClasses, n);
}

TEST_F(RiskTest, HistogramOfOneRiskPutsEveryCellInTheLastClass) {
  // Two cells of the same frequencies: width 0.
  Load({Cat(1, 1), Num(2, 2, "", true)}, "1 3\n1 3\n2 3\n2 3\n", {{1, {1}, true, 2}});
  const Histogram h = BirHistogram(1, 3);
  ASSERT_TRUE(h.ok);
  const double lr = std::log(RiskOf(2, 6.0));
  EXPECT_EQ(h.bounds, (std::vector<double>{lr, lr, lr, lr}));
  EXPECT_EQ(h.freq, (std::vector<int32_t>{0, 0, 4}));
  EXPECT_EQ(h.ksi, 4 * RiskOf(2, 6.0) / 4);
}

TEST_F(RiskTest, HistogramWithoutAPositiveRiskIsAllZero) {
  // Weights of 0 and below: no cell has a risk.
  Load({Cat(1, 1), Num(2, 3, "", true)}, "1  0\n2 -4\n2  0\n", {{1, {1}, true, 2}});
  const Histogram h = BirHistogram(1, 2);
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(h.bounds, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(h.freq, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(h.ksi, 0.0);
  const TableInfo& table = engine.State().Tables[0];
  EXPECT_EQ(table.BIRLowerBound, 0.0);
  EXPECT_EQ(table.BIRUpperBound, 0.0);
  EXPECT_EQ(table.BIRClassWidth, 0.0);
  int32_t unsafe = -7;
  EXPECT_TRUE(engine.SetBirThreshold(1, -1e300, unsafe));
  EXPECT_EQ(unsafe, 0);
}

TEST_F(RiskTest, HugeWeightsGiveNoNaN) {
  // Two weights of 1e308 add up beyond the largest real.
  Load({Cat(1, 1), Num(2, 5, "", true)}, "11e308\n11e308\n2    5\n", {{1, {1}, true, 2}});
  const Histogram h = BirHistogram(1, 2);
  ASSERT_TRUE(h.ok);
  for (double b : h.bounds) EXPECT_TRUE(std::isfinite(b));
  EXPECT_TRUE(std::isfinite(h.ksi));
  EXPECT_EQ(h.freq, (std::vector<int32_t>{0, 1}));  // only the cell of code 2 has a risk
  double rate = -7.0;
  EXPECT_TRUE(engine.ComputeBIRRateThreshold(1, 0.5, rate));
  EXPECT_TRUE(std::isfinite(rate));
}

TEST_F(RiskTest, ThresholdCountsTheOwnRecordsOfCellsAtOrAboveIt) {
  LoadStandard();
  // Each visited cell's ln risk, and just above it, as thresholds.
  std::vector<double> thresholds = {-1e300, -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::infinity()};
  for (const CellFreq& c : Visited()) {
    const double lr = std::log(RiskOf(c.fk, c.Fk));
    thresholds.push_back(lr);
    thresholds.push_back(std::nextafter(lr, 1.0));
  }
  for (const double threshold : thresholds) {
    int32_t want = 0;
    for (const CellFreq& c : Visited()) {
      if (std::log(RiskOf(c.fk, c.Fk)) >= threshold) want += c.count;
    }
    int32_t unsafe = -7;
    ASSERT_TRUE(engine.SetBirThreshold(1, threshold, unsafe)) << threshold;
    EXPECT_EQ(unsafe, want) << threshold;
    EXPECT_EQ(engine.State().Tables[0].BIRThreshold, threshold);
    EXPECT_EQ(engine.State().Tables[0].BIRnUnsafe, want);
  }
  // Every visited record, but never those with a second missing code (9 2,
  // 9 9): 6 of 8.
  int32_t all = -7;
  ASSERT_TRUE(engine.SetBirThreshold(1, -1e300, all));
  EXPECT_EQ(all, 6);
  // (1, 1), fk 5 over weights 15, has the largest risk of the walk (0.076),
  // counted at its own ln risk with its 2 records and not just above.
  int32_t above = -7;
  ASSERT_TRUE(engine.SetBirThreshold(1, std::log(RiskOf(5, 15.0)), above));
  EXPECT_EQ(above, 2);
  ASSERT_TRUE(engine.SetBirThreshold(1, std::nextafter(std::log(RiskOf(5, 15.0)), 1.0), above));
  EXPECT_EQ(above, 0);
  ASSERT_TRUE(engine.SetBirThreshold(1, std::numeric_limits<double>::infinity(), above));
  int32_t unsafe = -7;
  EXPECT_FALSE(engine.SetBirThreshold(1, std::nan(""), unsafe));
  EXPECT_FALSE(engine.SetBirThreshold(2, -1.0, unsafe));
  EXPECT_FALSE(engine.SetBirThreshold(0, -1.0, unsafe));
  EXPECT_EQ(unsafe, -7);
  EXPECT_EQ(engine.State().Tables[0].BIRThreshold, std::numeric_limits<double>::infinity());
}

TEST_F(RiskTest, RateCapsEveryRisk) {
  LoadStandard();
  for (const double cap : {1.0, 0.2, 0.05, 0.0}) {
    double sum = 0.0;
    for (const CellFreq& c : Visited()) sum += c.fk * std::min(RiskOf(c.fk, c.Fk), cap);
    double rate = -7.0;
    ASSERT_TRUE(engine.ComputeBIRRateThreshold(1, cap, rate));
    EXPECT_EQ(rate, sum / 8) << cap;
  }
  // Uncapped, the rate is Ksi.
  double rate = -7.0;
  ASSERT_TRUE(engine.ComputeBIRRateThreshold(1, 1.0, rate));
  EXPECT_EQ(rate, BirHistogram(1, 5).ksi);
  rate = -7.0;
  EXPECT_FALSE(engine.ComputeBIRRateThreshold(1, std::nan(""), rate));
  EXPECT_FALSE(engine.ComputeBIRRateThreshold(3, 1.0, rate));
  EXPECT_EQ(rate, -7.0);
}

TEST_F(RiskTest, FreqFindsTheRiskBelowWhichTheRecordsLie) {
  LoadStandard();
  // The non-empty cells with their risks; (9, 2) is reached by its record
  // although the walk skips it, (9, 9) keeps risk 0.
  struct Entry {
    double risk;
    int32_t count;
  };
  std::vector<Entry> entries = {{RiskOf(5, 15), 2}, {RiskOf(4, 18), 1}, {RiskOf(7, 24), 1},
                                {RiskOf(3, 18), 1}, {RiskOf(6, 25), 1}, {RiskOf(4, 18), 1},
                                {0.0, 1}};
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& x, const Entry& y) { return x.risk < y.risk; });
  for (int32_t nUnsafe = -1; nUnsafe <= 9; ++nUnsafe) {
    int64_t sum = 0;
    int64_t at = -1;
    for (size_t k = 0; k < entries.size() && at < 0; ++k) {
      sum += entries[k].count;
      if (sum > nUnsafe) at = static_cast<int64_t>(k);
    }
    const Freq f = BirFreq(1, nUnsafe);
    EXPECT_EQ(f.error, -7) << nUnsafe;
    if (at <= 0) {
      EXPECT_FALSE(f.ok) << nUnsafe;
      EXPECT_EQ(f.result, -7.0) << nUnsafe;
    } else {
      ASSERT_TRUE(f.ok) << nUnsafe;
      EXPECT_EQ(f.result, entries[static_cast<size_t>(at - 1)].risk) << nUnsafe;
    }
  }
  // Below the count of the lowest-risk cell, and at the total count: false.
  EXPECT_FALSE(BirFreq(1, 0).ok);
  EXPECT_FALSE(BirFreq(1, 8).ok);
  EXPECT_TRUE(BirFreq(1, 7).ok);
}

TEST_F(RiskTest, FreqErrorsInTheirOrder) {
  Load(Vars(), Records(), {{1, {1, 2}, true, 3}, {1, {1}}});
  EXPECT_EQ(BirFreq(0, 1).error, 1007);
  EXPECT_EQ(BirFreq(3, 1).error, 1007);
  EXPECT_EQ(BirFreq(2, 1).error, 3004);
  EXPECT_TRUE(BirFreq(1, 3).ok);

  // A line of another length written into the file since: false, the code
  // as it was.
  const std::string path = engine.State().ExploredFile;
  dir.Write(std::filesystem::path(path).filename().string(), Records() + "1\n123\n");
  Freq f = BirFreq(1, 3);
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.error, -7);

  std::filesystem::remove(path);
  EXPECT_EQ(BirFreq(1, 3).error, 1000);

  // Exploring a file that is not there leaves the tables declared, nothing
  // explored.
  const auto explored = Explore(path);
  ASSERT_FALSE(explored.ok);
  EXPECT_EQ(BirFreq(2, 1).error, 3004);
  EXPECT_EQ(BirFreq(1, 1).error, 1012);
}

TEST_F(RiskTest, NothingWorksBeforeTheTablesAreComputed) {
  Declare(Vars());
  ASSERT_TRUE(ExploreText(Records()).ok);
  DeclareTables({{1, {1, 2}, true, 3}});
  EXPECT_EQ(BirFreq(1, 3).error, 1009);
  int32_t unsafe = -7;
  EXPECT_FALSE(engine.SetBirThreshold(1, -1.0, unsafe));
  EXPECT_EQ(engine.State().Tables[0].BIRThreshold, 0.0);
  EXPECT_FALSE(BirHistogram(1, 4).ok);
  double rate = -7.0;
  EXPECT_FALSE(engine.ComputeBIRRateThreshold(1, 1.0, rate));
  EXPECT_EQ(unsafe, -7);
  EXPECT_EQ(rate, -7.0);

  // A computation that fails (a line of another length) counts as none.
  dir.Write(std::filesystem::path(engine.State().ExploredFile).filename().string(),
            Records() + "123\n");
  ASSERT_FALSE(Compute().ok);
  EXPECT_EQ(BirFreq(1, 3).error, 1009);
  EXPECT_FALSE(engine.SetBirThreshold(1, -1.0, unsafe));
}

TEST_F(RiskTest, ThresholdOutlivesTheRebuildOfTheRecodedCopy) {
  LoadStandard();
  // B 1 and 2 become 1: the copy of table 1 is in use.
  int32_t type = 0, line = 0, pos = 0;
  std::string warning;
  ASSERT_TRUE(engine.DoRecode(2, "1: 1-2", "", "", type, line, pos, warning)) << type;
  engine.ApplyRecode();
  const EngineState& st = engine.State();
  ASSERT_TRUE(st.Tables[0].UsesRecodedCopy);
  int32_t unsafe = -7, hh = -7, rec = -7;
  ASSERT_TRUE(engine.SetBirThreshold(1, -1.5, unsafe));
  ASSERT_TRUE(engine.SetBHRThreshold(1, -0.5, hh, rec));
  // Rebuilt from the declared table, and back to the declared table: the
  // thresholds stay.
  engine.ApplyRecode();
  EXPECT_EQ(st.Tables[1].BIRThreshold, -1.5);
  EXPECT_EQ(st.Tables[1].BHRThreshold, -0.5);
  ASSERT_TRUE(engine.UndoRecode(2));
  engine.ApplyRecode();
  ASSERT_FALSE(st.Tables[0].UsesRecodedCopy);
  EXPECT_EQ(st.Tables[0].BIRThreshold, -1.5);
  EXPECT_EQ(st.Tables[0].BHRThreshold, -0.5);
}

TEST_F(RiskTest, RecodedCopyIsWhatTheOperationsRead) {
  LoadStandard();
  int32_t type = 0, line = 0, pos = 0;
  std::string warning;
  ASSERT_TRUE(engine.DoRecode(2, "1: 1-2", "", "", type, line, pos, warning)) << type;
  // Recoded but not applied: the tables no longer fit the codes.
  int32_t unsafe = -7;
  EXPECT_FALSE(engine.SetBirThreshold(1, -1.0, unsafe));
  EXPECT_EQ(BirFreq(1, 3).error, 1009);
  engine.ApplyRecode();

  // The same file with B 2 written as 1 gives the same answers.
  NewZeVirCtrl reference;
  reference.SetInFileInfo(true, "", false);
  std::string records = Records();
  for (size_t k = 1; k < records.size(); k += 6) {
    if (records[k] == '2') records[k] = '1';
  }
  const std::string path = dir.Write("reference.txt", records);
  ASSERT_TRUE(reference.SetNumberVar(3));
  const auto vars = Vars();
  for (size_t i = 0; i < vars.size(); ++i) {
    const VarSpec& v = vars[i];
    ASSERT_TRUE(reference.SetVariable(static_cast<int32_t>(i + 1), v.bPos, v.nPos, v.nDec, v.m1,
                                      v.m2, false, false, v.categorical, v.numeric, v.weight, 0));
  }
  int32_t e = 0, l = 0, vi = 0, tab = 0;
  ASSERT_TRUE(reference.ExploreFile(path, e, l, vi));
  ASSERT_TRUE(reference.SetNumberTab(1));
  const int32_t list[] = {1, 2};
  ASSERT_TRUE(reference.SetTable(1, 1, 2, list, true, 3));
  ASSERT_TRUE(reference.ComputeTables(e, tab));

  std::vector<double> bounds(6), refBounds(6);
  std::vector<int32_t> freq(5), refFreq(5);
  double ksi = 0, refKsi = 0;
  ASSERT_TRUE(engine.GetBIRHistogramData(1, 5, bounds.data(), ksi, freq.data()));
  ASSERT_TRUE(reference.GetBIRHistogramData(1, 5, refBounds.data(), refKsi, refFreq.data()));
  EXPECT_EQ(bounds, refBounds);
  EXPECT_EQ(freq, refFreq);
  EXPECT_EQ(ksi, refKsi);
  for (int32_t nUnsafe = 1; nUnsafe < 8; ++nUnsafe) {
    double got = -7, want = -7;
    int32_t code = -7;
    EXPECT_EQ(engine.CalculateBIRFreq(1, nUnsafe, got, code),
              reference.CalculateBIRFreq(1, nUnsafe, want, code));
    EXPECT_EQ(got, want) << nUnsafe;
  }
}

TEST_F(RiskTest, FreqRaisesProgressAndSkipsANamesLine) {
  engine.SetInFileInfo(false, ",", true);
  std::string content = "A,B,W\n";
  for (int i = 0; i < 2500; ++i) {
    content += std::to_string(1 + i % 3) + "," + std::to_string(1 + i % 7) + "," +
               std::to_string(1 + i % 11) + ".25\n";
  }
  Declare({Cat(1, 1), Cat(1, 1), Num(1, 5, "", true)});
  ASSERT_TRUE(ExploreText(content).ok);
  DeclareTables({{1, {1, 2}, true, 3}});
  ASSERT_TRUE(Compute().ok);
  ProgressLog log;
  const int32_t cookie = engine.Advise(&log);
  const Freq f = BirFreq(1, 1000);
  engine.Unadvise(cookie);
  ASSERT_TRUE(f.ok) << f.error;
  ASSERT_EQ(log.values.size(), 2u);  // after 1000 and 2000 records
  EXPECT_TRUE(std::is_sorted(log.values.begin(), log.values.end()));
  EXPECT_GT(log.values.front(), 0);
  EXPECT_LE(log.values.back(), 100);
}

}  // namespace
}  // namespace zev::test
