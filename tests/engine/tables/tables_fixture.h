// An engine with declared variables, an explored file and a short way to
// declare and compute tables, for the tests of counting, sub-tables and the
// unsafe queries.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/datafile/explore_file.h"
#include "engine/tables/compute_tables.h"
#include "engine/tables/declare_tables.h"
#include "engine/variables/declare_variables.h"
#include "engine_fixture.h"

namespace zev::test {

// One table as the workbench declares it (variables from 1).
struct TabSpec {
  int32_t threshold = 1;
  std::vector<int32_t> vars;
  bool bir = false;
  int32_t weight = 0;
};

struct ComputeResult {
  bool ok = false;
  int32_t error = -7, table = -7;
};

// Records every progress percentage the engine raises.
class ProgressLog : public _INewZeVirCtrlEvents {
 public:
  void UpdateProgress(int16_t perc) override { values.push_back(perc); }
  std::vector<int16_t> values;
};

class TablesTest : public EngineTest {
 protected:
  void SetUp() override { engine.SetInFileInfo(true, "", false); }

  void DeclareTables(const std::vector<TabSpec>& tables) {
    ASSERT_TRUE(engine.SetNumberTab(static_cast<int32_t>(tables.size())));
    for (size_t t = 0; t < tables.size(); ++t) {
      const TabSpec& s = tables[t];
      ASSERT_TRUE(engine.SetTable(static_cast<int32_t>(t + 1), s.threshold,
                                  static_cast<int32_t>(s.vars.size()), s.vars.data(), s.bir,
                                  s.weight))
          << "table " << t + 1;
    }
  }

  ComputeResult Compute() {
    ComputeResult r;
    r.ok = engine.ComputeTables(r.error, r.table);
    return r;
  }

  // Declares, explores content, declares the tables and computes them.
  void Load(const std::vector<VarSpec>& vars, const std::string& content,
            const std::vector<TabSpec>& tables) {
    Declare(vars);
    const auto explored = ExploreText(content);
    ASSERT_TRUE(explored.ok) << explored.error;
    DeclareTables(tables);
    const auto computed = Compute();
    ASSERT_TRUE(computed.ok) << computed.error;
  }

  const TableInfo& Tab(size_t t) const { return engine.State().Tables[t]; }
  const std::vector<SubTableInfo>& Subs() const { return engine.State().SubTables; }

  // Sub-table entries as "vars/threshold/unique", variables from 1, in list order.
  std::vector<std::string> SubList() const {
    std::vector<std::string> out;
    for (const auto& s : Subs()) {
      std::string item;
      for (int32_t d = 0; d < s.nDim; ++d) item += std::to_string(s.TabVars[d] + 1);
      item += "/" + std::to_string(s.Threshold) + (s.IsUnique ? "/u" : "/-");
      out.push_back(item);
    }
    return out;
  }
};

// The engine state driven through the core functions, for the tests that
// put the state into shapes the operations reach only through recoding
// (a recoded variable before counting, a recoding not yet applied).
class StateTest : public ::testing::Test {
 protected:
  void Load(const std::vector<VarSpec>& vars, const std::string& content,
            const std::vector<TabSpec>& tables) {
    ASSERT_TRUE(SetNumberVar(st, static_cast<int32_t>(vars.size())));
    for (size_t i = 0; i < vars.size(); ++i) {
      const VarSpec& v = vars[i];
      ASSERT_TRUE(SetVariable(st, static_cast<int32_t>(i + 1), v.bPos, v.nPos, v.nDec, v.m1, v.m2,
                              v.hhIdent, v.hhVar, v.categorical, v.numeric, v.weight, v.related));
    }
    int32_t error = 0, line = 0, var = 0;
    ASSERT_TRUE(ExploreFile(st, dir.Write("micro.asc", content), error, line, var)) << error;
    DeclareTables(tables);
  }

  void DeclareTables(const std::vector<TabSpec>& tables) {
    ASSERT_TRUE(SetNumberTab(st, static_cast<int32_t>(tables.size())));
    for (size_t t = 0; t < tables.size(); ++t) {
      const TabSpec& s = tables[t];
      ASSERT_TRUE(SetTable(st, static_cast<int32_t>(t + 1), s.threshold,
                           static_cast<int32_t>(s.vars.size()), s.vars.data(), s.bir, s.weight));
    }
  }

  ComputeResult Compute() {
    ComputeResult r;
    r.ok = ComputeTables(st, r.error, r.table);
    return r;
  }

  // Recodes variable v (from 0) as a recoding would: the recoded list (its
  // last nMissing entries missing codes) and the map from each original
  // position.
  void Recode(size_t v, std::vector<std::string> codes, int32_t nMissing,
              std::vector<int32_t> map) {
    VariableInfo& var = st.Vars[v];
    var.IsRecoded = true;
    var.RecodedCodes = std::move(codes);
    var.nRecodedCodes = static_cast<int32_t>(var.RecodedCodes.size());
    var.nRecMissing = nMissing;
    var.RecodeMap = std::move(map);
  }

  EngineState st;
  ScratchDir dir;
};

}  // namespace zev::test
