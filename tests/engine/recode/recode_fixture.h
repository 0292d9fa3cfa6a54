// An engine with a counted table over a two-byte variable A (codes " 1" to
// " 5", missing codes "98" and "99") and a one-byte variable B (codes 1 to 3,
// missing code 9), and short ways to recode and to read the recoding back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/tables_fixture.h"

namespace zev::test {

struct RecodeResult {
  bool ok = false;
  int32_t type = -7, line = -7, pos = -7;
  std::string warning = "(untouched)";
};

class RecodeTest : public TablesTest {
 protected:
  // Variables A, B and a numeric C; table 1 is (A, B) with threshold 1.
  static std::vector<VarSpec> Vars() { return {Cat(1, 2, "98", "99"), Cat(3, 1, "9"), Num(3, 1)}; }
  static std::string Records() {
    return " 11\n 12\n 21\n 22\n 23\n 31\n 41\n 41\n 52\n981\n993\n 19\n";
  }
  void LoadStandard() { Load(Vars(), Records(), {{1, {1, 2}}}); }

  RecodeResult Recode(int32_t var, const std::string& rules, const std::string& m1 = "",
                      const std::string& m2 = "") {
    RecodeResult r;
    r.ok = engine.DoRecode(var, rules, m1, m2, r.type, r.line, r.pos, r.warning);
    return r;
  }

  // The recoded code that each old code of variable i (from 0) becomes, in
  // the order of its code list.
  std::vector<std::string> MappedCodes(size_t i) const {
    const VariableInfo& v = Var(i);
    std::vector<std::string> out;
    for (int32_t p : v.RecodeMap) {
      out.push_back(p >= 0 && p < static_cast<int32_t>(v.RecodedCodes.size())
                        ? v.RecodedCodes[static_cast<size_t>(p)]
                        : "<" + std::to_string(p) + ">");
    }
    return out;
  }
};

}  // namespace zev::test
