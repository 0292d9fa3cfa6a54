// A fresh engine and a scratch folder for each test, with a short way to
// declare variables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/newzevir_ctrl.h"
#include "tests/common/scratch_dir.h"

namespace zev::test {

// One variable as the workbench declares it (bPos from 1).
struct VarSpec {
  // Column positions count from 1, so the defaults describe a one-byte code in the first column
  // whose missing code is "9".
  int32_t bPos = 1;
  int32_t nPos = 1;
  std::string m1 = "9";
  std::string m2;
  bool categorical = true;
  bool numeric = false;
  bool weight = false;
  bool hhIdent = false;
  bool hhVar = false;
  int32_t nDec = 0;
  int32_t related = 0;
};

// The defaults suit a one-byte code; a wider variable has to pass its own missing code, since "9"
// is not widened to nPos.
inline VarSpec Cat(int32_t bPos, int32_t nPos, std::string m1 = "9", std::string m2 = "") {
  VarSpec v;
  v.bPos = bPos;
  v.nPos = nPos;
  v.m1 = std::move(m1);
  v.m2 = std::move(m2);
  return v;
}

// An empty m1 is replaced by nPos nines, so nPos 3 declares "999" as the missing code. A numeric
// variable with an empty missing code therefore cannot be declared through this helper.
inline VarSpec Num(int32_t bPos, int32_t nPos, std::string m1 = "", bool weight = false) {
  VarSpec v;
  v.bPos = bPos;
  v.nPos = nPos;
  v.m1 = m1.empty() ? std::string(static_cast<size_t>(nPos), '9') : std::move(m1);
  v.categorical = false;
  v.numeric = true;
  v.weight = weight;
  return v;
}

// The -7 start values differ from the -1 and 0 used in the tests, so an output that was left
// unwritten can be told apart.
struct ExploreResult {
  bool ok = false;
  int32_t error = -7, line = -7, var = -7;
};

class EngineTest : public ::testing::Test {
 protected:
  // Variables are numbered from 1 in the engine but from 0 in the vector. A failed ASSERT leaves
  // only this helper, and the calling test runs on.
  void Declare(const std::vector<VarSpec>& vars) {
    ASSERT_TRUE(engine.SetNumberVar(static_cast<int32_t>(vars.size())));
    for (size_t i = 0; i < vars.size(); ++i) {
      const VarSpec& v = vars[i];
      ASSERT_TRUE(engine.SetVariable(static_cast<int32_t>(i + 1), v.bPos, v.nPos, v.nDec, v.m1,
                                     v.m2, v.hhIdent, v.hhVar, v.categorical, v.numeric, v.weight,
                                     v.related))
          << "variable " << i + 1;
    }
  }

  ExploreResult Explore(const std::string& path) {
    ExploreResult r;
    r.ok = engine.ExploreFile(path, r.error, r.line, r.var);
    return r;
  }

  // The counter gives every call its own file, micro_1.txt, then micro_2.txt, so a later text does
  // not overwrite an earlier one.
  ExploreResult ExploreText(const std::string& content) {
    return Explore(dir.Write("micro_" + std::to_string(++files_) + ".txt", content));
  }

  // Codes of variable i (from 0) as the engine holds them.
  const std::vector<std::string>& Codes(size_t i) const { return engine.State().Vars[i].Codes; }
  const VariableInfo& Var(size_t i) const { return engine.State().Vars[i]; }

  NewZeVirCtrl engine;
  ScratchDir dir;

 private:
  int files_ = 0;
};

}  // namespace zev::test
