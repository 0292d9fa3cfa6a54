// An engine with counted risk tables, and short ways to ask the risk
// operations. The standard file has variables A (missing codes 8 and 9), B
// (missing code 9) and the weight W; a record with a missing code agrees
// with every code of that variable, so its records count in several cells:
//
//   records (A B W)   cell (A, B)   count   fk   Fk   records that agree
//   1 1  2            (1, 1)        2       5    15   1 1, 1 1, 8 1, 1 9, 9 9
//   1 1  3            (1, 2)        1       4    18   1 2, 9 2, 1 9, 9 9
//   1 2  4            (1, 9)        1       7    24   A 1, 8 or 9 (sub-table A)
//   2 1 10            (2, 1)        1       3    18   2 1, 8 1, 9 9
//   8 1  1            (8, 1)        1       6    25   B 1 or 9 (sub-table B)
//   9 2  5            (9, 2)        1       4    18   B 2 or 9; a second missing
//   1 9  2                                            code: never walked
//   9 9  7            (9, 9)        1       -    -    every code missing
//
// The walk visits (1, 1), (1, 2), (1, 9), (2, 1), (8, 1) in that order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/risk/individual_risk.h"
#include "tables/tables_fixture.h"

namespace zev::test {

// fk, Fk and own count of one visited cell.
struct CellFreq {
  int32_t fk;
  double Fk;
  int32_t count;
};

class RiskTest : public TablesTest {
 protected:
  static std::vector<VarSpec> Vars() {
    return {Cat(1, 1, "8", "9"), Cat(2, 1, "9"), Num(3, 3, "", true)};
  }
  static std::string Records() {
    return "11  2\n11  3\n12  4\n21 10\n81  1\n92  5\n19  2\n99  7\n";
  }
  // The visited cells of the standard file, in walk order.
  static std::vector<CellFreq> Visited() {
    return {{5, 15.0, 2}, {4, 18.0, 1}, {7, 24.0, 1}, {3, 18.0, 1}, {6, 25.0, 1}};
  }
  void LoadStandard() { Load(Vars(), Records(), {{1, {1, 2}, true, 3}}); }

  static double RiskOf(int32_t fk, double Fk) {
    double risk = 0.0;
    IndividualRisk(fk, Fk, risk);
    return risk;
  }

  struct Histogram {
    bool ok = false;
    std::vector<double> bounds;
    std::vector<int32_t> freq;
    double ksi = -7.0;
  };
  Histogram BirHistogram(int32_t table, int32_t nClasses) {
    Histogram h;
    h.bounds.assign(static_cast<size_t>(nClasses > 0 ? nClasses + 1 : 1), -7.0);
    h.freq.assign(static_cast<size_t>(nClasses > 0 ? nClasses : 1), -7);
    h.ok = engine.GetBIRHistogramData(table, nClasses, h.bounds.data(), h.ksi, h.freq.data());
    return h;
  }

  struct Freq {
    bool ok = false;
    double result = -7.0;
    int32_t error = -7;
  };
  Freq BirFreq(int32_t table, int32_t nUnsafe) {
    Freq f;
    f.ok = engine.CalculateBIRFreq(table, nUnsafe, f.result, f.error);
    return f;
  }
};

}  // namespace zev::test
