/*
 * Checks which table declarations the engine accepts and what a new declaration does to stored
 * tables, risk table totals and earlier counts. Variables must be declared first, then the number
 * of tables, then each table by its number from 1. Going back a step discards what depends on it:
 * new variables drop the tables, and a new table drops the sub-tables.
 */
#include "engine/tables/declare_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "tables_fixture.h"

namespace zev::test {
namespace {

// Variables: 1 and 2 categorical, 3 numeric, 4 a weight.
std::vector<VarSpec> Vars() { return {Cat(1, 1), Cat(2, 1), Num(3, 1), Num(4, 1, "", true)}; }

TEST_F(TablesTest, SetTableChecks) {
  Declare(Vars());
  // With two tables declared, number 3 is the first one past the end.
  ASSERT_TRUE(engine.SetNumberTab(2));
  struct Case {
    const char* what;
    int32_t tabIndex, nDim;
    std::vector<int32_t> vars;
    bool bir;
    int32_t weight;
    bool ok;
  } cases[] = {
      {"plain table", 1, 2, {1, 2}, false, 0, true},
      {"any weight number without the risk mark", 2, 1, {2}, false, -1, true},
      {"risk table", 2, 1, {1}, true, 4, true},
      {"table number 0", 0, 1, {1}, false, 0, false},
      {"table number past nTab", 3, 1, {1}, false, 0, false},
      {"no dimension", 1, 0, {1}, false, 0, false},
      {"eleven dimensions", 1, 11, std::vector<int32_t>(11, 1), false, 0, false},
      {"variables not ascending", 1, 2, {2, 1}, false, 0, false},
      {"the same variable twice", 1, 2, {1, 1}, false, 0, false},
      {"numeric variable", 1, 2, {1, 3}, false, 0, false},
      {"variable 0", 1, 1, {0}, false, 0, false},
      {"variable past nVar", 1, 1, {5}, false, 0, false},
      {"risk table with a non-weight", 1, 1, {1}, true, 3, false},
      {"risk table with weight number 0", 1, 1, {1}, true, 0, false},
  };
  // All cases run on the same engine without a reset, so a refused call must not hinder a later
  // one. The list for eleven dimensions really has eleven entries, which keeps the pointer valid
  // for the nDim passed.
  for (const auto& c : cases) {
    EXPECT_EQ(engine.SetTable(c.tabIndex, 4, c.nDim, c.vars.data(), c.bir, c.weight), c.ok)
        << c.what;
  }
}

TEST_F(TablesTest, RefusedOrderKeepsWhatWasStored) {
  Declare(Vars());
  ASSERT_TRUE(engine.SetNumberTab(1));
  const int32_t vars[] = {2, 1};
  EXPECT_FALSE(engine.SetTable(1, 7, 2, vars, false, 0));
  // A false return does not mean the table is untouched: threshold, dimension count and variables
  // of the refused call are in it. Variables are stored from 0, so 2 became 1.
  EXPECT_EQ(Tab(0).Threshold, 7);
  EXPECT_EQ(Tab(0).nDim, 2);
  EXPECT_EQ(Tab(0).TabVars[0], 1);
}

TEST_F(TablesTest, SetNumberTabChecksAndResetsTheRiskTables) {
  EXPECT_FALSE(engine.SetNumberTab(1));  // no variables
  Declare(Vars());
  EXPECT_FALSE(engine.SetNumberTab(0));
  ASSERT_TRUE(engine.SetNumberTab(3));
  // Twice the declared number: each table has a second place, nTab further on, for its recoded
  // copy.
  EXPECT_EQ(engine.State().Tables.size(), 6u);
  const int32_t vars[] = {1};
  ASSERT_TRUE(engine.SetTable(1, 3, 1, vars, true, 4));
  ASSERT_TRUE(engine.SetTable(2, 3, 1, vars, true, 4));
  EXPECT_EQ(engine.State().nRiskTables, 2);
  EXPECT_TRUE(engine.State().AnyRiskTable);
  ASSERT_TRUE(engine.SetNumberTab(1));
  // The total starts again from 0, so the two earlier risk tables do not count towards the new
  // declaration.
  EXPECT_EQ(engine.State().nRiskTables, 0);
  EXPECT_FALSE(engine.State().AnyRiskTable);
  ASSERT_TRUE(engine.SetTable(1, 3, 1, vars, true, 4));
  Declare(Vars());  // SetNumberVar drops the tables
  EXPECT_EQ(engine.State().nRiskTables, 0);
  EXPECT_FALSE(engine.State().AnyRiskTable);
  EXPECT_EQ(engine.State().nTab, 0);
}

TEST_F(TablesTest, RedeclaringDropsWhatWasCounted) {
  Declare(Vars());
  ASSERT_TRUE(ExploreText("12 1\n21 1\n").ok);
  DeclareTables({{1, {1, 2}}});
  ASSERT_TRUE(Compute().ok);
  ASSERT_FALSE(Subs().empty());
  const int32_t vars[] = {1};
  // Declaring a single table again is enough to empty the whole sub-table list, since its entries
  // were built from the old cells.
  ASSERT_TRUE(engine.SetTable(1, 1, 1, vars, false, 0));
  EXPECT_TRUE(Subs().empty());
  EXPECT_TRUE(Tab(0).Cells.empty());
  DeclareTables({{1, {1, 2}}});
  EXPECT_TRUE(Subs().empty());
  EXPECT_EQ(engine.GetMaxnUC(), 0);
}

}  // namespace
}  // namespace zev::test
