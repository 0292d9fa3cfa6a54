#include "engine/tables/sub_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tables/sub_table_order.h"
#include "interfaces/EngineErrors.h"
#include "reference_counts.h"
#include "tables_fixture.h"

namespace zev::test {
namespace {

// Three variables x (1), y (2), z (3) of codes 1-3 with missing 9, and a
// weight (4-5), over 40 records that reach every code.
std::string XyzFile() {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += std::to_string(1 + i % 3) + std::to_string(1 + (i / 3) % 3) +
            std::to_string(i % 7 == 0 ? 9 : 1 + (i / 2) % 3) + (i % 4 == 0 ? " 5" : "10") + "\n";
  }
  return text;
}

std::vector<VarSpec> XyzVars() { return {Cat(1, 1), Cat(2, 1), Cat(3, 1), Num(4, 2, "", true)}; }

// Every sub-table's counts (and weight sums) equal those counted from the records.
void ExpectCountsFromRecords(const EngineState& st, const std::string& file) {
  const auto records = SplitLines(file);
  for (const auto& sub : st.SubTables) {
    const TableInfo& cells = SubTableCells(st, sub);
    const auto ref = ReferenceCounts(st, cells, records, cells.IsBIR ? cells.BIRWeightVar : -1);
    EXPECT_EQ(cells.Cells, ref.cells) << "sub-table of " << sub.nDim << " from " << sub.TableIdx;
    if (cells.IsBIR) {
      EXPECT_EQ(cells.WeightSums, ref.weights);
    }
  }
}

TEST_F(TablesTest, SharedCombinationsAreUniqueOnceWithTheHighestThreshold) {
  Load(XyzVars(), XyzFile(), {{3, {1, 2}}, {5, {1, 2, 3}}});
  EXPECT_EQ(SubList(), (std::vector<std::string>{"1/5/u", "1/3/-", "12/5/u", "12/3/-", "123/5/u",
                                                 "13/5/u", "2/5/u", "2/3/-", "23/5/u", "3/5/u"}));
  EXPECT_EQ(engine.State().nSubTables, 10);
  // The unique xy comes from the three-variable table and is no whole table.
  EXPECT_EQ(Subs()[2].TableIdx, 1);
  EXPECT_FALSE(IsWholeTable(engine.State(), Subs()[2]));
  EXPECT_TRUE(IsWholeTable(engine.State(), Subs()[3]));
  ExpectCountsFromRecords(engine.State(), XyzFile());
}

TEST_F(TablesTest, SubTablesOfARiskTableAreRiskTablesWithTheirOwnWeightSums) {
  // The plain table (x, z) comes first; the sub-table x of the risk table is
  // aggregated within the risk table all the same.
  Load(XyzVars(), XyzFile(), {{2, {1, 3}}, {2, {1, 2, 3}, true, 4}});
  int risky = 0;
  for (const auto& sub : Subs()) {
    const TableInfo& cells = SubTableCells(engine.State(), sub);
    EXPECT_EQ(cells.IsBIR, sub.TableIdx == 1);
    risky += cells.IsBIR ? 1 : 0;
  }
  EXPECT_EQ(risky, 7);
  ExpectCountsFromRecords(engine.State(), XyzFile());
}

struct UnsafeCase {
  const char* what;
  int32_t threshold;
  int32_t expected;
};

class UnsafeCount : public TablesTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeCount, OfOneTable) {
  // x (1) codes 1-4, missing 9; y (2) codes a, b, missing z. Cells of x by y:
  // (1,a) 1, (1,b) 2, (2,a) 3, (3,b) 4, (4,a) 5; (9,a) 1 and (1,z) 2 are
  // missing; every other cell is 0.
  std::string file = "1a\n1b\n1b\n2a\n2a\n2a\n3b\n3b\n3b\n3b\n9a\n1z\n1z\n";
  for (int i = 0; i < 5; ++i) file += "4a\n";
  Declare({Cat(1, 1), Cat(2, 1, "z")});
  ASSERT_TRUE(ExploreText(file).ok);
  DeclareTables({{GetParam().threshold, {1, 2}}});
  ASSERT_TRUE(Compute().ok);
  EXPECT_EQ(Subs().size(), 3u);
  for (const auto& sub : Subs()) {
    if (sub.nDim == 2) {
      EXPECT_EQ(sub.nUnsafe, GetParam().expected) << GetParam().what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, UnsafeCount,
    ::testing::Values(UnsafeCase{"threshold 0: nothing", 0, 0},
                      UnsafeCase{"threshold 1: (1,a); the missing (9,a) is not", 1, 1},
                      UnsafeCase{"threshold 2: also (1,b); (1,z) is missing", 2, 2},
                      UnsafeCase{"threshold 3: count equal to it", 3, 3},
                      UnsafeCase{"threshold 5: every counted cell", 5, 5},
                      UnsafeCase{"threshold 100: empty cells never", 100, 5}));

TEST_F(TablesTest, TenVariableTableHasAllItsSubTables) {
  // Ten variables of codes 1, 2 and missing 9.
  std::vector<VarSpec> vars;
  for (int32_t v = 0; v < 10; ++v) vars.push_back(Cat(v + 1, 1));
  std::string file;
  for (int i = 0; i < 64; ++i) {
    for (int v = 0; v < 10; ++v) file += ((i * (v + 3) + v) % 5 == 0) ? '9' : char('1' + (i >> (v % 6)) % 2);
    file += "\n";
  }
  Load(vars, file, {{2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}});
  EXPECT_EQ(engine.State().nSubTables, 1023);
  int32_t count = 0;
  int32_t uc[10] = {};
  ASSERT_TRUE(engine.UnsafeVariable(4, count, uc));
  EXPECT_EQ(count, 10);
  ExpectCountsFromRecords(engine.State(), file);
  // Every sub-table is unique; the whole table is the only base table.
  int whole = 0;
  for (const auto& sub : Subs()) {
    EXPECT_EQ(sub.IsUnique, 1);
    whole += IsWholeTable(engine.State(), sub) ? 1 : 0;
  }
  EXPECT_EQ(whole, 1);
}

TEST_F(TablesTest, BuildRaisesProgressPerSubTableFromAWholeTable) {
  ProgressLog log;
  engine.Advise(&log);
  Load(XyzVars(), XyzFile(), {{2, {1, 2, 3}}});
  // Exploring ends with 100. Of the 7 sub-tables, xy, xz and yz come from
  // the whole table; the file is too short for progress while counting.
  EXPECT_EQ(log.values, (std::vector<int16_t>{100, 14, 28, 42, 100}));
}

TEST(SubTableOrder, SlotsCompareByteWiseLeastSignificantFirst) {
  auto sub = [](std::vector<int32_t> vars, int32_t threshold) {
    SubTableInfo s;
    s.nDim = static_cast<int32_t>(vars.size());
    for (size_t d = 0; d < vars.size(); ++d) s.TabVars[d] = vars[d];
    s.Threshold = threshold;
    return s;
  };
  struct Case {
    SubTableInfo a, b;
    int sign;
  } cases[] = {
      {sub({0}, 1), sub({0, 1}, 1), -1},
      {sub({0, 2}, 1), sub({1}, 1), -1},
      {sub({3}, 5), sub({3}, 2), -1},  // higher threshold first
      {sub({3}, 2), sub({3}, 5), 1},
      {sub({3}, 2), sub({3}, 2), 0},
      // 256 is stored 00 01 00 00 and sorts before 1 (01 00 00 00).
      {sub({256}, 1), sub({1}, 1), -1},
      {sub({255}, 1), sub({256}, 1), 1},
      {sub({0, 256}, 1), sub({0, 2}, 1), -1},
      {sub({0, 300}, 1), sub({0, 2}, 1), 1},  // 2C 01 00 00 after 02 00 00 00
      {sub({1}, INT32_MIN), sub({1}, INT32_MAX), 1},  // no overflow in the threshold
  };
  for (const auto& c : cases) {
    const int got = CompareSubTables(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.TabVars[0] << " vs " << c.b.TabVars[0];
  }
}

TEST(SubTableOrder, SortGivesTheComparisonOrder) {
  std::vector<SubTableInfo> list;
  for (int i = 0; i < 200; ++i) {
    SubTableInfo s;
    s.nDim = 1 + i % 3;
    for (int32_t d = 0; d < s.nDim; ++d) s.TabVars[d] = (i * 37 + d * 101) % 300;
    s.Threshold = i % 4;
    list.push_back(s);
  }
  SortSubTables(list);
  for (size_t i = 1; i < list.size(); ++i) {
    EXPECT_LE(CompareSubTables(list[i - 1], list[i]), 0) << i;
  }
}

TEST_F(StateTest, BuildFailsWithoutMemoryAndLeavesNoList) {
  Load(XyzVars(), XyzFile(), {{2, {1, 2, 3}}});
  ASSERT_TRUE(Compute().ok);
  // Proper sub-tables of 4 * 4 * 4 codes: three of 16 cells, three of 4, at 4 bytes.
  const uint64_t needed = (3 * 16 + 3 * 4) * 4;
  EXPECT_EQ(BuildSubTables(st, needed), 3);
  EXPECT_EQ(st.nSubTables, 7);
  EXPECT_EQ(BuildSubTables(st, needed - 1), -1);
  EXPECT_TRUE(st.SubTables.empty());
  EXPECT_EQ(st.nSubTables, 0);
}

TEST_F(StateTest, BuildRefusesTablesThatWereNeverCounted) {
  Load(XyzVars(), XyzFile(), {{2, {1, 2}}});
  EXPECT_EQ(BuildSubTables(st), -1);
  EXPECT_TRUE(st.SubTables.empty());
}

TEST_F(StateTest, FailedSubTableBuildFailsTheComputation) {
  Load(XyzVars(), XyzFile(), {{2, {1, 2}}});
  // A recoding whose map leads outside its list: no copy, no sub-tables.
  Recode(0, {"1", "9"}, 1, {0, 0, 5, 1});
  const auto r = Compute();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kErrNoMemory);
  EXPECT_TRUE(st.SubTables.empty());
}

TEST_F(StateTest, CountingWhileRecodedUsesOriginalPositionsAndTheCopy) {
  const std::string file = XyzFile();
  Load(XyzVars(), file, {{2, {1, 2}}, {2, {2, 3}}});
  // x: 1, 2, 3, 9 become a list longer than the original: 1 2 3 4 5 9.
  Recode(0, {"1", "2", "3", "4", "5", "9"}, 1, {4, 0, 2, 5});
  ASSERT_TRUE(Compute().ok);
  // The declared table counts by the original positions.
  EXPECT_EQ(st.Tables[0].Sizes[0], 4);
  st.Vars[0].IsRecoded = false;
  EXPECT_EQ(st.Tables[0].Cells, ReferenceCounts(st, st.Tables[0], SplitLines(file)).cells);
  st.Vars[0].IsRecoded = true;
  // Its copy and the sub-tables by the recoded ones.
  const TableInfo& copy = st.Tables[2];
  EXPECT_TRUE(st.Tables[0].UsesRecodedCopy);
  EXPECT_FALSE(st.Tables[1].UsesRecodedCopy);
  EXPECT_EQ(copy.Sizes[0], 6);
  EXPECT_EQ(copy.Cells, ReferenceCounts(st, copy, SplitLines(file)).cells);
  for (const auto& sub : st.SubTables) {
    bool hasX = sub.TabVars[0] == 0;
    if (sub.TabVars[0] == 1 && sub.nDim == 1) continue;  // y comes from both tables
    EXPECT_EQ(sub.TableIdx, hasX ? 2 : 1);
  }
  ExpectCountsFromRecords(st, file);
}

}  // namespace
}  // namespace zev::test
