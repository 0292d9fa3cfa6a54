#include "engine/recode/apply_recode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "recode/recode_fixture.h"

namespace zev::test {
namespace {

using CodeList = std::vector<std::string>;

// A (columns 1-2, codes 1 to 30, missing 99), B (3, codes 1 to 4, missing 9),
// C (4, codes 1 to 5, missing 9) and an integer weight W (5-7), so that
// weight sums are exact whatever the order of adding.
struct Record {
  int a, b, c, w;
};

std::vector<Record> MakeRecords() {
  std::vector<Record> out;
  uint32_t x = 12345;
  auto next = [&x](int n) {
    x = x * 1103515245u + 12345u;
    return static_cast<int>((x >> 16) % static_cast<uint32_t>(n));
  };
  for (int i = 0; i < 400; ++i) {
    Record r{next(30) + 1, next(4) + 1, next(5) + 1, next(50) + 1};
    if (i % 37 == 0) r.a = 99;
    if (i % 41 == 0) r.c = 9;
    out.push_back(r);
  }
  return out;
}

std::string Pad(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The records with every code written as its variables' mapping gives it.
template <typename MapA, typename MapC>
std::string Render(const std::vector<Record>& records, MapA mapA, MapC mapC) {
  std::string text;
  for (const auto& r : records) {
    text += mapA(Pad(std::to_string(r.a), 2)) + std::to_string(r.b) +
            mapC(std::to_string(r.c)) + Pad(std::to_string(r.w), 3) + "\n";
  }
  return text;
}

std::string Same(const std::string& s) { return s; }

class ApplyRecodeTest : public RecodeTest {
 protected:
  static std::vector<VarSpec> FourVars(const std::string& missingC = "9") {
    return {Cat(1, 2, "99"), Cat(3, 1, "9"), Cat(4, 1, missingC), Num(5, 3, "", true)};
  }
  // (A, B) threshold 3, (A, B, C) threshold 2, (B, C) a risk table with W.
  static std::vector<TabSpec> ThreeTables() {
    return {{3, {1, 2}}, {2, {1, 2, 3}}, {5, {2, 3}, true, 4}};
  }

  // Everything the panes and the table overview show.
  struct Counts {
    int32_t maxUC = -7;
    std::vector<std::vector<int32_t>> perVar;    // UnsafeVariable
    std::vector<std::vector<int32_t>> perCode;   // UnsafeVariableCodes: freq, then per dimension
    std::vector<std::string> tables;             // GetTableUC
    bool operator==(const Counts&) const = default;
  };
  static Counts Read(NewZeVirCtrl& e, int32_t nVar) {
    Counts out;
    out.maxUC = e.GetMaxnUC();
    for (int32_t v = 1; v <= nVar; ++v) {
      int32_t count = 0, uc[10] = {};
      std::vector<int32_t> row;
      if (e.UnsafeVariable(v, count, uc)) row.assign(uc, uc + count);
      out.perVar.push_back(row);
      int32_t nCode = 0;
      if (!e.UnsafeVariablePrepare(v, nCode)) continue;
      for (int32_t k = 1; k <= nCode; ++k) {
        int32_t missing = 0, freq = 0, n = 0;
        std::string code;
        std::vector<int32_t> codeRow;
        if (e.UnsafeVariableCodes(v, k, missing, freq, code, n, uc)) {
          codeRow = {missing, freq};
          codeRow.insert(codeRow.end(), uc, uc + n);
        }
        out.perCode.push_back(codeRow);
      }
      e.UnsafeVariableClose(v);
    }
    for (int32_t d = 1; d <= 3; ++d) {
      for (int32_t k = 1;; ++k) {
        bool base = false;
        int32_t nUC = 0, vars[10] = {};
        if (!e.GetTableUC(d, k, base, nUC, vars)) break;
        std::string item = std::to_string(d) + (base ? "b" : "-") + std::to_string(nUC) + ":";
        for (int32_t j = 0; j < d; ++j) item += std::to_string(vars[j]);
        out.tables.push_back(item);
      }
    }
    return out;
  }

  // A second engine that counts the given file from scratch.
  void LoadReference(const std::vector<VarSpec>& vars, const std::string& content) {
    reference_.SetInFileInfo(true, "", false);
    ASSERT_TRUE(reference_.SetNumberVar(static_cast<int32_t>(vars.size())));
    for (size_t i = 0; i < vars.size(); ++i) {
      const VarSpec& v = vars[i];
      ASSERT_TRUE(reference_.SetVariable(static_cast<int32_t>(i + 1), v.bPos, v.nPos, v.nDec, v.m1,
                                         v.m2, false, false, v.categorical, v.numeric, v.weight,
                                         0));
    }
    int32_t error = 0, line = 0, var = 0;
    ASSERT_TRUE(reference_.ExploreFile(dir.Write("reference.txt", content), error, line, var));
    const auto tables = ThreeTables();
    ASSERT_TRUE(reference_.SetNumberTab(static_cast<int32_t>(tables.size())));
    for (size_t t = 0; t < tables.size(); ++t) {
      ASSERT_TRUE(reference_.SetTable(static_cast<int32_t>(t + 1), tables[t].threshold,
                                      static_cast<int32_t>(tables[t].vars.size()),
                                      tables[t].vars.data(), tables[t].bir, tables[t].weight));
    }
    int32_t code = 0, index = 0;
    ASSERT_TRUE(reference_.ComputeTables(code, index)) << code;
  }

  NewZeVirCtrl reference_;
};

// Recoding through the maps gives the same cells, weight sums and unsafe
// counts as counting a file in which the codes were rewritten.
TEST_F(ApplyRecodeTest, CountsAsIfTheFileHeldTheRecodedCodes) {
  const auto records = MakeRecords();
  Load(FourVars(), Render(records, Same, Same), ThreeTables());
  const Counts before = Read(engine, 4);

  ASSERT_TRUE(Recode(1, "1: 1-10\r\n2: 11-20").ok);  // 21 to 30 untouched
  ASSERT_TRUE(Recode(3, "1: 1-2\r\n3: 5", "8").ok);
  {
    // The tables follow only at ApplyRecode (the per-code rows already use
    // the recoded lists).
    const Counts pending = Read(engine, 4);
    EXPECT_EQ(pending.maxUC, before.maxUC);
    EXPECT_EQ(pending.perVar, before.perVar);
    EXPECT_EQ(pending.tables, before.tables);
  }
  engine.ApplyRecode();

  auto mapA = [](const std::string& a) {
    if (a == "99") return a;
    const int n = std::stoi(a);
    return n <= 10 ? std::string(" 1") : n <= 20 ? std::string(" 2") : a;
  };
  auto mapC = [](const std::string& c) {
    return c == "9" ? std::string("8") : c == "1" || c == "2" ? std::string("1") : c == "5" ? std::string("3") : c;
  };
  LoadReference(FourVars("8"), Render(records, mapA, mapC));

  const EngineState& st = engine.State();
  const EngineState& ref = reference_.State();
  for (int32_t t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    const TableInfo& table = st.Tables[static_cast<size_t>(t)];
    const TableInfo& copy = st.Tables[static_cast<size_t>(st.nTab + t)];
    EXPECT_TRUE(table.UsesRecodedCopy);
    EXPECT_FALSE(copy.UsesRecodedCopy);
    const TableInfo& expected = ref.Tables[static_cast<size_t>(t)];
    EXPECT_EQ(copy.nCells, expected.nCells);
    EXPECT_EQ(copy.Cells, expected.Cells);
    EXPECT_EQ(copy.WeightSums, expected.WeightSums);
  }
  EXPECT_EQ(Read(engine, 4), Read(reference_, 4));
  EXPECT_NE(Read(engine, 4), before);

  // Undone and applied again: back to the counts of the original codes.
  ASSERT_TRUE(engine.UndoRecode(1));
  ASSERT_TRUE(engine.UndoRecode(3));
  engine.ApplyRecode();
  for (int32_t t = 0; t < 3; ++t) EXPECT_FALSE(st.Tables[static_cast<size_t>(t)].UsesRecodedCopy);
  EXPECT_EQ(Read(engine, 4), before);
}

TEST_F(ApplyRecodeTest, CopySumsTheCellsOfMergedCodes) {
  // B codes 1, 2, 3 become 1, 1, 2: in every row of A the copy's cell of the
  // new code 1 holds the cells of old codes 1 and 2.
  LoadStandard();
  ASSERT_TRUE(Recode(2, "1: 1-2\r\n2: 3").ok);
  engine.ApplyRecode();
  const TableInfo& table = Tab(0);
  const TableInfo& copy = Tab(1);
  ASSERT_EQ(table.Sizes[1], 4);  // 1, 2, 3, 9
  ASSERT_EQ(copy.Sizes[1], 3);   // 1, 2, 9
  ASSERT_EQ(copy.Sizes[0], table.Sizes[0]);
  for (int32_t row = 0; row < table.Sizes[0]; ++row) {
    SCOPED_TRACE(row);
    const auto cell = [](const TableInfo& t, int32_t r, int32_t c) {
      return t.Cells[static_cast<size_t>(r * t.Sizes[1] + c)];
    };
    EXPECT_EQ(cell(copy, row, 0), cell(table, row, 0) + cell(table, row, 1));
    EXPECT_EQ(cell(copy, row, 1), cell(table, row, 2));
    EXPECT_EQ(cell(copy, row, 2), cell(table, row, 3));
  }
}

TEST_F(ApplyRecodeTest, TablesWithoutRecodedVariablesReadThemselves) {
  Load(FourVars(), Render(MakeRecords(), Same, Same), {{3, {1, 2}}, {2, {3}}});
  ASSERT_TRUE(engine.DoTruncate(1, 1));
  engine.ApplyRecode();
  EXPECT_TRUE(Tab(0).UsesRecodedCopy);
  EXPECT_FALSE(Tab(1).UsesRecodedCopy);
  EXPECT_TRUE(Tab(3).Cells.empty());
  // Truncating A to its first character leaves " ", "1", "2", "3" and "99".
  EXPECT_EQ(Tab(2).Sizes[0], 5);
}

// Only tables counted by a successful ComputeTables are rebuilt.
TEST_F(ApplyRecodeTest, NothingIsBuiltFromTablesThatWereNotCounted) {
  Declare(Vars());
  const std::string file = dir.Write("micro.txt", Records());
  ASSERT_TRUE(Explore(file).ok);
  DeclareTables({{1, {1, 2}}});
  ASSERT_TRUE(Recode(1, "1: 1-3").ok);
  engine.ApplyRecode();  // never counted
  EXPECT_FALSE(Tab(0).UsesRecodedCopy);
  EXPECT_TRUE(Tab(1).Cells.empty());
  EXPECT_TRUE(engine.State().SubTables.empty());

  // Counted, then a count that fails (the file changed): nothing to build from.
  ASSERT_TRUE(engine.UndoRecode(1));
  ASSERT_TRUE(Compute().ok);
  dir.Write("micro.txt", " 11\n 12\n 2\n");
  EXPECT_FALSE(Compute().ok);
  ASSERT_TRUE(Recode(1, "1: 1-4").ok);
  engine.ApplyRecode();
  EXPECT_FALSE(Tab(0).UsesRecodedCopy);
  EXPECT_TRUE(Tab(1).Cells.empty());
  EXPECT_TRUE(engine.State().SubTables.empty());
}

TEST_F(ApplyRecodeTest, UndoNeverPointsATableAtACopyThatWasNotDerived) {
  LoadStandard();
  ASSERT_TRUE(Recode(1, "1: 1-3").ok);
  ASSERT_TRUE(engine.UndoRecode(2));  // B was never recoded
  EXPECT_FALSE(Tab(0).UsesRecodedCopy);
  engine.ApplyRecode();
  EXPECT_TRUE(Tab(0).UsesRecodedCopy);
  ASSERT_TRUE(engine.UndoRecode(1));
  EXPECT_FALSE(Tab(0).UsesRecodedCopy);
}

// Recodings that give three variables of one table 20,000 codes each ask
// for 32 TB of cells: the tables are released and count as not counted.
TEST_F(ApplyRecodeTest, CopiesBeyondTheMachinesMemoryReleaseTheCounts) {
  Load({Cat(1, 1), Cat(2, 1), Cat(3, 1)}, "111\n222\n", {{1, {1, 2, 3}}});
  std::string rules;
  for (int i = 0; i < 20000; ++i) rules += "c" + std::to_string(i) + ": 1\r\n";
  for (int32_t v = 1; v <= 3; ++v) ASSERT_TRUE(Recode(v, rules).ok);
  EXPECT_GT(RecodedTablesBytes(engine.State()), uint64_t{16} << 40);
  ASSERT_TRUE(TablesCounted(engine.State()));
  engine.ApplyRecode();
  const EngineState& st = engine.State();
  EXPECT_FALSE(TablesCounted(st));
  EXPECT_TRUE(st.SubTables.empty());
  EXPECT_FALSE(Tab(0).UsesRecodedCopy);
  EXPECT_TRUE(Tab(0).Cells.empty());
  EXPECT_TRUE(Tab(1).Cells.empty());
  engine.ApplyRecode();  // still nothing to build from
  EXPECT_TRUE(st.SubTables.empty());
  // Tables that could not be rebuilt never show zero unsafe cells.
  EXPECT_EQ(engine.GetMaxnUC(), -1);
  int32_t count = 0, uc[10] = {}, nCode = 0, nUC = 0, vars[10] = {};
  bool base = false;
  EXPECT_FALSE(engine.UnsafeVariable(1, count, uc));
  EXPECT_FALSE(engine.UnsafeVariablePrepare(1, nCode));
  EXPECT_FALSE(engine.GetTableUC(3, 1, base, nUC, vars));

  // Counting again with modest recodings brings the tables back.
  for (int32_t v = 1; v <= 3; ++v) ASSERT_TRUE(engine.UndoRecode(v));
  ASSERT_TRUE(Compute().ok);
  EXPECT_TRUE(TablesCounted(st));
  EXPECT_EQ(engine.GetMaxnUC(), 2);
}

TEST(RecodedTablesBytes, CopiesAndProperSubTables) {
  EngineState st;
  st.nVar = 3;
  st.Vars.resize(3);
  st.Vars[1].IsRecoded = true;
  st.Vars[1].nRecodedCodes = 7;
  st.nTab = 2;
  st.Tables.resize(4);
  TableInfo& t0 = st.Tables[0];  // (0, 1, 2) sizes 2, 5, 3; 1 recoded to 7 codes
  t0.nDim = 3;
  t0.TabVars[0] = 0, t0.TabVars[1] = 1, t0.TabVars[2] = 2;
  t0.Sizes[0] = 2, t0.Sizes[1] = 5, t0.Sizes[2] = 3;
  TableInfo& t1 = st.Tables[1];  // risk table (0, 2) sizes 2, 3, not recoded
  t1.nDim = 2;
  t1.IsBIR = true;
  t1.TabVars[0] = 0, t1.TabVars[1] = 2;
  t1.Sizes[0] = 2, t1.Sizes[1] = 3;
  // Copy of t0: 2*7*3 = 42 cells. Proper sub-tables of t0: 2, 7, 3, 14, 6, 21.
  // Proper sub-tables of t1: 2 and 3 cells of 12 bytes.
  EXPECT_EQ(RecodedTablesBytes(st), uint64_t{42 * 4 + (2 + 7 + 3 + 14 + 6 + 21) * 4 + 5 * 12});
}

}  // namespace
}  // namespace zev::test
