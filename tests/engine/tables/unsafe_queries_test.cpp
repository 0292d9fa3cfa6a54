/*
 * Checks what the engine answers about unsafe cells, per variable, per code and per sub-table,
 * against plain recounts over the computed state. A run declares variables, explores a file,
 * declares tables and computes them; the queries then read the sub-tables which that computation
 * built. Codes are asked for between a prepare and a close for the same variable. Query arguments
 * and returned variable numbers count from 1, while the state's variables and code positions count
 * from 0, hence the many shifts by one. The tests on StateTest change the state by hand to reach
 * shapes that the engine's own calls don't give directly.
 */
#include "engine/tables/unsafe_queries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/tables/sub_tables.h"
#include "engine/tables/unsafe_cells.h"
#include "reference_counts.h"
#include "tables_fixture.h"

namespace zev::test {
namespace {

// x (1) codes 1-4, y (2) codes 1-3, z (3) codes 1-2, all with missing 9;
// a numeric n (4).
std::string File() {
  std::string text;
  // x repeats every 4 records and y every 3, so the pairs (x, y) repeat every 12 and all 12 of
  // them occur. In 30 records six pairs occur three times and six twice, so every one is unsafe at
  // threshold 3 or 5. Changing the record count or the factor 7 shifts these counts.
  for (int i = 0; i < 30; ++i) {
    // z is missing in records 0, 11 and 22 and otherwise switches between 1 and 2 every four
    // records. Record 0 is "1190", record 5 is "4325".
    text += std::to_string(1 + (i * 7) % 4) + std::to_string(1 + i % 3) +
            std::to_string(i % 11 == 0 ? 9 : 1 + (i / 4) % 2) + std::to_string(i % 10) + "\n";
  }
  return text;
}

std::vector<VarSpec> Vars() { return {Cat(1, 1), Cat(2, 1), Cat(3, 1), Num(4, 1, "9")}; }

// The tables of the sharing example: (x, y) threshold 3 and (x, y, z) threshold 5.
const std::vector<TabSpec> kTables = {{3, {1, 2}}, {5, {1, 2, 3}}};

// Unsafe cells of the unique sub-tables holding var, per dimension and code
// position, counted by a plain walk over every cell's positions.
std::map<std::pair<int, int>, int> ReferencePerCode(const EngineState& st, int32_t var) {
  // Keyed by dimension and code position from 0. A pair without unsafe cells has no entry, so a
  // reader must take an absent key as 0.
  std::map<std::pair<int, int>, int> out;
  for (const auto& sub : st.SubTables) {
    // A variable combination shared by several tables is listed once for each; counting the
    // entries that are not unique would count its cells twice.
    if (!sub.IsUnique) continue;
    const TableInfo& t = SubTableCells(st, sub);
    int32_t dim = -1;
    for (int32_t d = 0; d < t.nDim; ++d) dim = t.TabVars[d] == var ? d : dim;
    if (dim < 0) continue;
    for (int64_t i = 0; i < t.nCells; ++i) {
      int64_t rest = i;
      bool missing = false;
      int32_t code = 0;
      // Undoes the layout formula, in which the last dimension varies fastest. With sizes 5, 4, 3
      // cell 31 gives z = 31 % 3 = 1, then y = 10 % 4 = 2, then x = 2, and (2 * 4 + 2) * 3 + 1 is
      // 31 again. Walking the dimensions forwards would give wrong positions.
      for (int32_t d = t.nDim - 1; d >= 0; --d) {
        const auto pos = static_cast<int32_t>(rest % t.Sizes[d]);
        rest /= t.Sizes[d];
        // Missing codes end the code list, so one comparison finds them: of x's five codes,
        // position 4 is the missing one. One missing position rules out the whole cell.
        if (pos >= st.Vars[static_cast<size_t>(t.TabVars[d])].CodeCount(false)) missing = true;
        if (d == dim) code = pos;
      }
      const int32_t f = t.Cells[static_cast<size_t>(i)];
      // Empty cells are not unsafe, and a count equal to the threshold is.
      if (!missing && f > 0 && f <= t.Threshold) ++out[{sub.nDim, code}];
    }
  }
  return out;
}

TEST_F(TablesTest, UnsafeVariableSumsTheUniqueSubTablesPerDimension) {
  Load(Vars(), File(), kTables);
  // The value -7 is no valid answer, so an output that the call leaves unwritten shows up in the
  // comparison.
  int32_t count = -7;
  int32_t uc[10] = {};
  ASSERT_TRUE(engine.UnsafeVariable(1, count, uc));
  EXPECT_EQ(count, 3);
  int32_t expected[4] = {};
  for (const auto& sub : Subs()) {
    // Both tables list their variables in ascending order, so a sub-table that holds x has it in
    // the first place. This test would not find y or z.
    if (sub.IsUnique && sub.TabVars[0] == 0) expected[sub.nDim] += sub.nUnsafe;
  }
  // uc[0] is for x alone, uc[1] sums xy and xz, uc[2] is the triple. Each code of x occurs 7 or 8
  // times, above the threshold 5, so uc[0] is 0, while xy alone adds 12 to uc[1].
  for (int d = 1; d <= 3; ++d) EXPECT_EQ(uc[d - 1], expected[d]) << d;
  // z is in the three-variable table only: dimensions 1 to 3 as well.
  ASSERT_TRUE(engine.UnsafeVariable(3, count, uc));
  EXPECT_EQ(count, 3);
  int32_t maxUnsafe = 0;
  // The maximum runs over all entries, unique or not, unlike the sums above.
  for (const auto& sub : Subs()) maxUnsafe = std::max(maxUnsafe, sub.nUnsafe);
  EXPECT_EQ(engine.GetMaxnUC(), maxUnsafe);
}

TEST_F(TablesTest, PerCodeCountsMatchAWalkOverEveryCell) {
  Load(Vars(), File(), kTables);
  for (int32_t var = 1; var <= 3; ++var) {
    int32_t nCode = -7;
    ASSERT_TRUE(engine.UnsafeVariablePrepare(var, nCode)) << var;
    EXPECT_EQ(nCode, Var(static_cast<size_t>(var - 1)).nCodes);
    const auto ref = ReferencePerCode(engine.State(), var - 1);
    const auto records = SplitLines(File());
    for (int32_t c = 1; c <= nCode; ++c) {
      int32_t missing = -7, freq = -7, count = -7;
      int32_t uc[10] = {};
      std::string code;
      ASSERT_TRUE(engine.UnsafeVariableCodes(var, c, missing, freq, code, count, uc));
      EXPECT_EQ(code, Codes(static_cast<size_t>(var - 1))[static_cast<size_t>(c - 1)]);
      EXPECT_EQ(missing, c == nCode ? 1 : 0);
      int32_t expectedFreq = 0;
      // The expected frequency comes from the records themselves. x and y never hold a 9, so their
      // missing code must still be listed, with frequency 0; for z it is 3.
      for (const auto& r : records) expectedFreq += r.substr(static_cast<size_t>(var - 1), 1) == code;
      EXPECT_EQ(freq, expectedFreq) << var << " " << code;
      EXPECT_EQ(count, 3);
      for (int32_t d = 1; d <= 3; ++d) {
        // For the missing code the reference has no entry, so its row must be all zeros.
        const auto at = ref.find({d, c - 1});
        EXPECT_EQ(uc[d - 1], at == ref.end() ? 0 : at->second) << var << " " << code << " " << d;
      }
    }
    int32_t missing, freq, count, uc[10];
    std::string code;
    EXPECT_FALSE(engine.UnsafeVariableCodes(var, nCode + 1, missing, freq, code, count, uc));
    EXPECT_FALSE(engine.UnsafeVariableCodes(var, 0, missing, freq, code, count, uc));
    EXPECT_TRUE(engine.UnsafeVariableClose(var));
  }
}

TEST_F(TablesTest, CodesAnswerOnlyForThePreparedVariable) {
  Load(Vars(), File(), kTables);
  int32_t missing, freq, count, uc[10], nCode;
  std::string code;
  EXPECT_FALSE(engine.UnsafeVariableCodes(1, 1, missing, freq, code, count, uc));
  ASSERT_TRUE(engine.UnsafeVariablePrepare(2, nCode));
  EXPECT_FALSE(engine.UnsafeVariableCodes(1, 1, missing, freq, code, count, uc));
  EXPECT_TRUE(engine.UnsafeVariableCodes(2, 1, missing, freq, code, count, uc));
  EXPECT_TRUE(engine.UnsafeVariableClose(2));
  EXPECT_FALSE(engine.UnsafeVariableCodes(2, 1, missing, freq, code, count, uc));
  // A new computation rebuilds the sub-tables and ends the preparation.
  ASSERT_TRUE(engine.UnsafeVariablePrepare(2, nCode));
  ASSERT_TRUE(Compute().ok);
  EXPECT_FALSE(engine.UnsafeVariableCodes(2, 1, missing, freq, code, count, uc));
}

TEST_F(TablesTest, RefusedArguments) {
  Load(Vars(), File(), {{3, {1, 2}}});
  int32_t count, uc[10], nCode, missing, freq, perc;
  bool base;
  std::string code;
  for (int32_t var : {0, 4, 5, -1}) {  // out of range, or numeric
    EXPECT_FALSE(engine.UnsafeVariable(var, count, uc)) << var;
    EXPECT_FALSE(engine.UnsafeVariablePrepare(var, nCode)) << var;
    EXPECT_FALSE(engine.UnsafeVariableCodes(var, 1, missing, freq, code, count, uc)) << var;
    EXPECT_FALSE(engine.UnsafeVariableClose(var)) << var;
    EXPECT_FALSE(engine.GetVarCode(var, 1, code, perc)) << var;
  }
  // z is in no table.
  EXPECT_FALSE(engine.UnsafeVariable(3, count, uc));
  // z is a valid categorical variable, so closing it succeeds although there is nothing to
  // prepare.
  EXPECT_FALSE(engine.UnsafeVariablePrepare(3, nCode));
  EXPECT_TRUE(engine.UnsafeVariableClose(3));
  EXPECT_FALSE(engine.GetTableUC(0, 1, base, count, uc));
  EXPECT_FALSE(engine.GetTableUC(1, 0, base, count, uc));
}

TEST_F(TablesTest, TableOverviewWalksTheUniqueSubTables) {
  Load(Vars(), File(), kTables);
  struct Row {
    int32_t nDim;
    std::vector<int32_t> vars;
    bool base;
  };
  // The three variables give 2^3 - 1 = 7 combinations. The pair (1, 2) was declared as a table
  // too, but its unique entry comes from the triple with the higher threshold 5, so it is not a
  // base table.
  const std::vector<Row> expected = {
      {1, {1}, false}, {1, {2}, false}, {1, {3}, false}, {2, {1, 2}, false},
      {2, {1, 3}, false}, {2, {2, 3}, false}, {3, {1, 2, 3}, true},
  };
  std::vector<Row> got;
  for (int32_t d = 1; d <= 10; ++d) {
    // The query has no call for the number of rows; the first refusal ends a dimension.
    for (int32_t i = 1;; ++i) {
      bool base = false;
      int32_t nUC = -7;
      int32_t vars[10] = {};
      if (!engine.GetTableUC(d, i, base, nUC, vars)) break;
      got.push_back({d, std::vector<int32_t>(vars, vars + d), base});
    }
  }
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].vars, expected[i].vars) << i;
    EXPECT_EQ(got[i].base, expected[i].base) << i;
  }
  bool base;
  int32_t nUC, vars[10];
  EXPECT_FALSE(engine.GetTableUC(4, 1, base, nUC, vars));
}

// The per-dimension index answers as a walk over the whole list does, for
// tables that share sub-tables.
TEST_F(TablesTest, TableOverviewAnswersAsAWalkOverTheList) {
  // The pair (x, z) has threshold 4 of its own against 3 from the triple, so here a pair is a
  // whole table as well.
  Load(Vars(), File(), {{3, {1, 2, 3}}, {2, {2, 3}}, {4, {1, 3}}, {1, {2}}});
  const EngineState& st = engine.State();
  int32_t answered = 0;
  for (int32_t d = 0; d <= 11; ++d) {
    std::vector<const SubTableInfo*> walk;
    for (const auto& sub : st.SubTables) {
      if (sub.IsUnique && sub.nDim == d) walk.push_back(&sub);
    }
    // Starts at 0 and goes one past the end to probe both bounds; dimensions 0 and 11 have no
    // sub-tables, so every index there must be refused.
    for (int32_t i = 0; i <= static_cast<int32_t>(walk.size()) + 1; ++i) {
      bool base = false;
      int32_t nUC = -7;
      int32_t vars[10] = {};
      const bool found = engine.GetTableUC(d, i, base, nUC, vars);
      const bool expected = i >= 1 && i <= static_cast<int32_t>(walk.size());
      ASSERT_EQ(found, expected) << d << " " << i;
      if (!found) continue;
      ++answered;
      const SubTableInfo& sub = *walk[static_cast<size_t>(i - 1)];
      EXPECT_EQ(nUC, sub.nUnsafe);
      EXPECT_EQ(base, IsWholeTable(st, sub));
      for (int32_t k = 0; k < d; ++k) EXPECT_EQ(vars[k], sub.TabVars[k] + 1);
    }
  }
  EXPECT_EQ(answered, 7);  // x, y, z, three pairs, the triple
}

TEST_F(TablesTest, VarCodesAreTheNonMissingCodes) {
  Load(Vars(), File(), kTables);
  std::string code;
  int32_t perc = -7;
  for (int32_t c = 1; c <= 4; ++c) {
    ASSERT_TRUE(engine.GetVarCode(1, c, code, perc)) << c;
    EXPECT_EQ(code, std::to_string(c));
    // No PRAM is set for x, which gives -1 rather than a percentage.
    EXPECT_EQ(perc, -1);
  }
  EXPECT_FALSE(engine.GetVarCode(1, 5, code, perc));  // the missing code
  EXPECT_FALSE(engine.GetVarCode(1, 0, code, perc));
}

TEST_F(TablesTest, AnswersBeforeAnyComputation) {
  EXPECT_EQ(engine.GetMaxnUC(), -1);
  Declare(Vars());
  ASSERT_TRUE(ExploreText(File()).ok);
  EXPECT_EQ(engine.GetMaxnUC(), -1);  // no tables
  DeclareTables(kTables);
  // Tables that are declared but not computed give 0, as against -1 without tables.
  EXPECT_EQ(engine.GetMaxnUC(), 0);
  int32_t count, uc[10];
  EXPECT_FALSE(engine.UnsafeVariable(1, count, uc));
}

TEST_F(StateTest, PramPercentagesBeyondTheirListGiveMinusOne) {
  Load(Vars(), File(), kTables);
  ASSERT_TRUE(Compute().ok);
  st.Vars[0].DoPram = true;
  st.Vars[0].PramKeep = {80, 70};  // fewer than the four codes after a recoding
  std::string code;
  int32_t perc = -7;
  ASSERT_TRUE(GetVarCode(st, 1, 2, code, perc));
  EXPECT_EQ(perc, 70);
  ASSERT_TRUE(GetVarCode(st, 1, 3, code, perc));
  EXPECT_EQ(perc, -1);
}

TEST_F(StateTest, RecodingNotYetAppliedNeverWalksPastTheCells) {
  struct Case {
    const char* what;
    std::vector<std::string> codes;
    std::vector<int32_t> map;
  } cases[] = {
      {"longer list", {"1", "2", "3", "4", "5", "6", "7", "9"}, {0, 1, 2, 3, 7}},
      {"shorter list", {"1", "9"}, {0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    Load(Vars(), File(), kTables);
    ASSERT_TRUE(Compute().ok);
    // Recoding after the computation leaves the cells sized for the old list while the variable
    // already reports the new one, of 8 or 2 codes. The map has one entry for each of the five
    // original positions, so in the longer list the old missing position 4 leads to 7.
    Recode(0, c.codes, 1, c.map);
    int32_t nCode = -7;
    ASSERT_TRUE(UnsafeVariablePrepare(st, 1, nCode)) << c.what;
    EXPECT_EQ(nCode, static_cast<int32_t>(c.codes.size())) << c.what;
    // Every row of the new list must answer, even those beyond the five positions that the cells
    // were counted by.
    for (int32_t i = 1; i <= nCode; ++i) {
      int32_t missing, freq, count, uc[10];
      std::string code;
      EXPECT_TRUE(UnsafeVariableCodes(st, 1, i, missing, freq, code, count, uc)) << c.what;
      EXPECT_EQ(code, c.codes[static_cast<size_t>(i - 1)]);
    }
    int32_t count, uc[10];
    EXPECT_TRUE(UnsafeVariable(st, 1, count, uc)) << c.what;
    // A shorter list after the preparation: rows beyond it give no code.
    Recode(0, {"1", "9"}, 1, {0, 0, 0, 0, 1});
    int32_t missing, freq;
    std::string code;
    EXPECT_FALSE(UnsafeVariableCodes(st, 1, 3, missing, freq, code, count, uc)) << c.what;
  }
}

}  // namespace
}  // namespace zev::test
