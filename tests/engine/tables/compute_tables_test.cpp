/*
 * Takes declared tables through exploring and counting and compares the cells with values worked
 * out by hand or counted again from the records. Exploring fixes the code lists, and these give
 * the table sizes, so a test declares variables, explores, declares tables and only then computes.
 * Several tests rewrite or remove the file between exploring and computing, so that the data no
 * longer matches what was explored. The later tests pin the limit on cell memory and the progress
 * values.
 */
#include "engine/tables/compute_tables.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/tables/declare_tables.h"
#include "engine/variables/declare_variables.h"
#include "engine/datafile/explore_file.h"
#include "interfaces/EngineErrors.h"
#include "reference_counts.h"
#include "tables_fixture.h"

namespace zev::test {
namespace {

// Fixed-format records of two variables: a (column 1, codes 0-8, missing 9)
// and b (columns 2-3, codes 00-18, missing 99): 10 and 20 codes.
std::string TwoVarFile(const std::vector<std::string>& extra) {
  // These 19 records put every code in the lists: b runs through i while a wraps after 8, so i =
  // 12 gives "312". With fewer of them the sizes 10 and 20, and the cell positions worked out from
  // them, would change.
  std::string text;
  for (int i = 0; i < 19; ++i) {
    text += std::to_string(i % 9) + (i < 10 ? "0" : "") + std::to_string(i) + "\n";
  }
  for (const auto& r : extra) text += r + "\n";
  return text;
}

// A code that is not in its list makes ReferenceCounts return no cells at all, so the comparison
// fails instead of passing over the record.
std::vector<int32_t> ReferenceCells(const EngineState& st, const TableInfo& table,
                                    const std::vector<std::string>& records) {
  return ReferenceCounts(st, table, records).cells;
}

// Text after the last line break is dropped, so a test file must end with one.
std::vector<std::string> Lines(const std::string& text) { return SplitLines(text); }

TEST_F(TablesTest, CountsEveryCellByItsCodePositions) {
  // Code positions 3 and 7: cell 3 * 20 + 7 = 67, twice; a missing a counts
  // in position 9.
  const std::string file = TwoVarFile({"307", "307", "912", "999"});
  Load({Cat(1, 1), Cat(2, 2, "99")}, file, {{3, {1, 2}}, {2, {2}}});
  const TableInfo& t = Tab(0);
  EXPECT_EQ(t.nCells, 200);
  EXPECT_EQ(t.Sizes[0], 10);
  EXPECT_EQ(t.Sizes[1], 20);
  EXPECT_EQ(t.Cells[67], 2);
  EXPECT_EQ(t.Cells[9 * 20 + 12], 1);
  EXPECT_EQ(t.Cells[9 * 20 + 19], 1);
  EXPECT_EQ(t.Cells, ReferenceCells(engine.State(), t, Lines(file)));
  EXPECT_EQ(Tab(1).Cells, ReferenceCells(engine.State(), Tab(1), Lines(file)));
  // Each record lands in exactly one cell, so the sum is the 19 basic records plus the 4 extra
  // ones.
  EXPECT_EQ(std::accumulate(t.Cells.begin(), t.Cells.end(), 0), engine.NumberofRecords());
}

TEST_F(TablesTest, TablesSharingVariablesCountAlike) {
  // Three variables in three overlapping tables, one of them a risk table.
  std::string file;
  // The three digits and the weight repeat at different intervals, which spreads the records over
  // many cells: i = 7 gives "342 7".
  for (int i = 0; i < 60; ++i) {
    file += std::to_string(i % 4) + std::to_string((i * 7) % 5) + std::to_string((i / 3) % 6) +
            " " + std::to_string(i % 10) + "\n";
  }
  Load({Cat(1, 1), Cat(2, 1), Cat(3, 1), Num(4, 2, "", true)}, file,
       {{2, {1, 2, 3}}, {5, {2, 3}}, {1, {1, 3}, true, 4}});
  for (size_t t = 0; t < 3; ++t) {
    EXPECT_EQ(Tab(t).Cells, ReferenceCells(engine.State(), Tab(t), Lines(file))) << t;
  }
}

TEST_F(TablesTest, RiskTablesSumTheirWeightPerCell) {
  // a (1), weight w (2-5) read by its leading number, shared by two risk tables.
  Declare({Cat(1, 1), Num(2, 4, "", true), Cat(6, 1)});
  // Columns 2-5 hold the weight and column 6 the letter. For a 1 the sum is 2.5 + 10 - 1 = 11.5,
  // so a negative weight is subtracted. The missing code "9" has a cell although no record uses
  // it, and its sum stays 0.
  ASSERT_TRUE(ExploreText("1 2.5x\n1  10y\n2 0.5x\n1  -1x\n").ok);
  DeclareTables({{1, {1}, true, 2}, {1, {1, 3}, true, 2}, {1, {3}}});
  ASSERT_TRUE(Compute().ok);
  // codes of a: "1", "2", "9"
  EXPECT_EQ(Tab(0).WeightSums, (std::vector<double>{11.5, 0.5, 0.0}));
  EXPECT_EQ(Tab(1).WeightSums.size(), 9u);
  EXPECT_EQ(Tab(1).WeightSums[0 * 3 + 0], 1.5);  // a 1, x: 2.5 - 1
  EXPECT_EQ(Tab(1).WeightSums[0 * 3 + 1], 10.0);  // a 1, y
  EXPECT_TRUE(Tab(2).WeightSums.empty());
  EXPECT_EQ(engine.State().nRiskTables, 2);
}

TEST_F(TablesTest, NamesLineIsNoRecord) {
  engine.SetInFileInfo(false, ";", true);
  Declare({Cat(1, 1), Cat(2, 2, "99")});
  // Quotes and outer blanks are not part of a value: the quoted and the bare 7 both count under "
  // 7", filled up to the width of 2.
  ASSERT_TRUE(ExploreText("a;b\n1;\"7\"\n 2 ;7\n1;12\n").ok);
  DeclareTables({{1, {1, 2}}});
  ASSERT_TRUE(Compute().ok);
  // a: 1, 2, 9; b: " 7", "12", "99"
  EXPECT_EQ(Tab(0).Cells, (std::vector<int32_t>{1, 1, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(TablesTest, HouseholdsGetTheirSizes) {
  VarSpec id = Cat(1, 1);
  id.categorical = false;
  id.hhIdent = true;
  Declare({id, Cat(2, 1), Num(3, 1, "", true)});
  ASSERT_TRUE(ExploreText("111\n121\n211\n221\n211\n").ok);
  // The records of a household follow each other: two with identifier 1, then three with
  // identifier 2.
  ASSERT_EQ(engine.NumberOfHouseholds(), 2);
  DeclareTables({{1, {2}, true, 3}});
  ASSERT_TRUE(Compute().ok);
  ASSERT_EQ(engine.State().Households.size(), 2u);
  EXPECT_EQ(engine.State().Households[0].Size, 2);
  EXPECT_EQ(engine.State().Households[1].Size, 3);
  EXPECT_EQ(engine.State().Households[0].Risks.size(), 1u);
  EXPECT_TRUE(engine.State().CurrentHHId.empty());
  EXPECT_TRUE(engine.State().PreviousHHId.empty());

  // Without a risk table no household records are made.
  DeclareTables({{1, {2}}});
  ASSERT_TRUE(Compute().ok);
  EXPECT_TRUE(engine.State().Households.empty());
}

TEST_F(TablesTest, MoreHouseholdsThanExploredGiveAtMostTheCountedSizes) {
  VarSpec id = Cat(1, 1);
  id.categorical = false;
  id.hhIdent = true;
  Declare({id, Cat(2, 1), Num(3, 1, "", true)});
  const std::string path = dir.Write("hh.asc", "111\n121\n211\n");
  ASSERT_TRUE(Explore(path).ok);
  DeclareTables({{1, {2}, true, 3}});
  // Five households now stand where two were explored. The second variable still has only codes 1
  // and 2, so no record fails. Households 3 to 5 get no entry of their own and do not add to the
  // size of the second.
  dir.Write("hh.asc", "111\n221\n311\n421\n511\n");
  ASSERT_TRUE(Compute().ok);
  ASSERT_EQ(engine.State().Households.size(), 2u);
  EXPECT_EQ(engine.State().Households[0].Size, 1);
  EXPECT_EQ(engine.State().Households[1].Size, 1);
}

TEST_F(TablesTest, Failures) {
  struct Case {
    const char* what;
    std::string changedFile;  // written over the explored file before counting
    int32_t error;
  } cases[] = {
      {"record of the wrong length", "11\n213\n", -1},
      {"value the code list does not hold", "11\n31\n", -1},
      {"file gone", "", kErrFileNotFound},
  };
  for (const auto& c : cases) {
    Declare({Cat(1, 1), Cat(2, 1)});
    const std::string path = dir.Write(std::string("f_") + c.what, "11\n21\n12\n");
    ASSERT_TRUE(Explore(path).ok);
    DeclareTables({{1, {1, 2}}});
    // An empty changedFile stands for deleting the file, not for writing an empty one.
    if (c.changedFile.empty()) {
      std::remove(path.c_str());
    } else {
      dir.Write(std::string("f_") + c.what, c.changedFile);
    }
    const auto r = Compute();
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    // Compute presets error and table to -7, so a -1 shows that the engine set the value itself.
    EXPECT_EQ(r.table, -1) << c.what;
    EXPECT_TRUE(Subs().empty()) << c.what;
    EXPECT_EQ(engine.GetMaxnUC(), 0) << c.what;
  }
}

TEST_F(TablesTest, CountsBeforeAFailureStay) {
  Declare({Cat(1, 1), Cat(2, 1)});
  const std::string path = dir.Write("keep.asc", "11\n21\n12\n");
  ASSERT_TRUE(Explore(path).ok);
  DeclareTables({{1, {1, 2}}});
  // Both "11" records are counted before the three-character record ends the pass. The "21" after
  // it is not reached, so the total is 2, and the failure does not clear the cells.
  dir.Write("keep.asc", "11\n11\n213\n21\n");
  EXPECT_FALSE(Compute().ok);
  // codes 1, 2, 9 for both: cell (1, 1) is 0
  EXPECT_EQ(Tab(0).Cells[0], 2);
  EXPECT_EQ(std::accumulate(Tab(0).Cells.begin(), Tab(0).Cells.end(), 0), 2);
}

TEST_F(TablesTest, FreeFormatRecordThatNoLongerSplits) {
  engine.SetInFileInfo(false, ",", false);
  Declare({Cat(1, 1), Cat(2, 1)});
  const std::string path = dir.Write("free.csv", "1,1\n2,1\n");
  ASSERT_TRUE(Explore(path).ok);
  DeclareTables({{1, {1, 2}}});
  // The third field has no variable to go to, so the second record fails after "1,1" was counted
  // in cell 0.
  dir.Write("free.csv", "1,1\n2,1,3\n");
  const auto r = Compute();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, -1);
  EXPECT_EQ(Tab(0).Cells[0], 1);
}

TEST_F(TablesTest, StateChecks) {
  auto r = Compute();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kErrNoVariables);
  EXPECT_EQ(r.table, -1);

  Declare({Cat(1, 1)});
  // Tables and data file are both absent at this point, so the error shows that the tables are
  // checked first.
  r = Compute();
  EXPECT_EQ(r.error, kErrNoTables);
  DeclareTables({{1, {1}}});
  r = Compute();
  EXPECT_EQ(r.error, kErrNoDataFile);
}

// Variables of width 2 whose code lists hold nCodes - 1 codes and the missing
// code "99": records i = 0 .. count-1 give variable v the code i mod (nCodes - 1).
std::string SizedFile(const std::vector<int>& nCodes, int records) {
  std::string text;
  for (int i = 0; i < records; ++i) {
    for (int n : nCodes) {
      // All n - 1 codes appear only with at least n - 1 records; for 88 codes, i = 87 starts again
      // at 00. Above n = 100 a code would reach 99, the missing code, and then outgrow the two
      // columns.
      const int code = i % (n - 1);
      text += (code < 10 ? "0" : "") + std::to_string(code);
    }
    text += "\n";
  }
  return text;
}

std::vector<VarSpec> SizedVars(size_t n) {
  std::vector<VarSpec> vars;
  for (size_t v = 0; v < n; ++v) vars.push_back(Cat(static_cast<int32_t>(1 + 2 * v), 2, "99"));
  return vars;
}

TEST_F(TablesTest, CellMemoryLimitIsFiftyMillionBytes) {
  // Variables of 50, 50, 50, 88, 100 and 100 codes, one that is always
  // missing (one code) and a weight. A plain table of 50 * 50 * 50 * 88
  // cells takes 44,000,000 bytes, a risk table of 50 * 100 * 100 cells
  // 12 * 500,000 = 6,000,000: exactly the limit.
  auto vars = SizedVars(7);
  // Seven variables of width 2 fill columns 1-14. SizedFile supplies the first twelve columns, and
  // "991" adds the constant 99 of the seventh variable and a weight of 1.
  vars.push_back(Num(15, 1, "", true));
  Declare(vars);
  std::string file;
  for (const auto& line : Lines(SizedFile({50, 50, 50, 88, 100, 100}, 99))) {
    file += line + "991\n";
  }
  ASSERT_TRUE(ExploreText(file).ok);
  ASSERT_EQ(Var(3).nCodes, 88);
  ASSERT_EQ(Var(6).nCodes, 1);

  // Table variables count from 1 but Var counts from 0, so number 4 here is Var(3) with its 88
  // codes.
  const TabSpec plain{1, {1, 2, 3, 4}};
  const TabSpec risk{1, {1, 5, 6}, true, 8};
  const TabSpec oneCell{1, {7}};
  DeclareTables({plain, risk});
  auto r = Compute();
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Tab(0).nCells * 4 + Tab(1).nCells * 12, 50'000'000);

  DeclareTables({plain, risk, oneCell});
  r = Compute();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kErrNoMemory);
  EXPECT_EQ(r.table, -1);
  // The single extra cell brings the total to 50,000,004 bytes. The limit holds for the tables
  // together, and on refusal none of them receives cells.
  for (size_t t = 0; t < 3; ++t) EXPECT_TRUE(Tab(t).Cells.empty()) << t;

  // The same cells without the risk mark take 4 bytes each.
  DeclareTables({plain, {1, {1, 5, 6}}, oneCell});
  // That makes 44,000,000 + 2,000,000 + 4 bytes, well below the limit.
  EXPECT_TRUE(Compute().ok);
}

TEST_F(TablesTest, TenVariablesOfSevenCodesExceedTheLimit) {
  Declare(SizedVars(10));
  // Six records give codes 00 to 05, and the missing code makes seven. The table would need 7^10 =
  // 282,475,249 cells, over a billion bytes at 4 each.
  ASSERT_TRUE(ExploreText(SizedFile(std::vector<int>(10, 7), 6)).ok);
  ASSERT_EQ(Var(0).nCodes, 7);
  DeclareTables({{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}});
  const auto r = Compute();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kErrNoMemory);
  EXPECT_TRUE(Tab(0).Cells.empty());
}

TEST_F(TablesTest, ProgressOfTheCountingPass) {
  ProgressLog log;
  // The log is attached before Load, so it also holds the values raised while exploring. The
  // sequence can therefore drop after a 100, and only the range and the last value are checked.
  engine.Advise(&log);
  std::string file;
  for (int i = 0; i < 2500; ++i) file += std::to_string(i % 3) + "0\n";
  Load({Cat(1, 1)}, file, {{1, {1}}});
  ASSERT_FALSE(log.values.empty());
  for (int16_t v : log.values) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 100);
  }
  EXPECT_EQ(log.values.back(), 100);
}

}  // namespace
}  // namespace zev::test
