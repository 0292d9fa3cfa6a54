// Counting tables: 10^6 fixed-format records of 12 categorical variables of
// 2 to 40 codes, 10 of 3 codes and a weight; 20 overlapping tables of 2 to 5
// of the first 12 variables, one risk table of 4 of them and one table of
// the ten 3-code variables. Prints the records per second of ComputeTables,
// the milliseconds of a following ApplyRecode without recodings (the
// sub-table build alone), and the ratio of ExploreFile + ComputeTables to
// the time `wc -l` takes on the same file in the same run (aim: within 15x).
//
// Usage: compute_tables_bench [records, default 1000000] [folder, default /tmp]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine/microdata_gen.h"
#include "engine/newzevir_ctrl.h"
#include "engine/runtime/random15.h"

using namespace zev::bench;

namespace {

GenSpec Layout(int64_t records) {
  GenSpec spec;
  spec.records = records;
  spec.seed = 7;
  for (int32_t v = 0; v < 12; ++v) {
    spec.vars.push_back({GenKind::kCategorical, 2, 2 + (v * 38) / 11});  // 2 .. 40 codes
  }
  for (int32_t v = 0; v < 10; ++v) spec.vars.push_back({GenKind::kCategorical, 1, 3});
  spec.vars.push_back({GenKind::kWeight, 6, 0});
  return spec;
}

struct Table {
  std::vector<int32_t> vars;  // from 1, ascending
  int32_t threshold;
  bool risk;
};

// 20 tables of 2 to 5 distinct variables among the first 12, drawn with the
// project's generator; the risk table; the table of the 3-code variables.
std::vector<Table> Tables() {
  zev::Random15 random(11);
  std::vector<Table> tables;
  for (int t = 0; t < 20; ++t) {
    const int n = 2 + t % 4;
    std::vector<bool> chosen(12, false);
    for (int k = 0; k < n;) {
      const int v = random.Next() % 12;
      if (!chosen[static_cast<size_t>(v)]) {
        chosen[static_cast<size_t>(v)] = true;
        ++k;
      }
    }
    Table table{{}, 1 + t % 5, false};
    for (int v = 0; v < 12; ++v) {
      if (chosen[static_cast<size_t>(v)]) table.vars.push_back(v + 1);
    }
    tables.push_back(table);
  }
  tables.push_back({{1, 4, 7, 10}, 3, true});
  tables.push_back({{13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, 2, false});
  return tables;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string path = folder + "/zev_compute_tables_bench.asc";
  const GenSpec spec = Layout(records);
  const uint64_t bytes = WriteMicrodata(path, spec);
  TimeProgram({"wc", "-l", path});  // warm the page cache
  const double wc = TimeProgram({"wc", "-l", path});

  zev::NewZeVirCtrl engine;
  if (!DeclareVariables(engine, spec)) {
    std::printf("declaring the variables failed\n");
    return 1;
  }
  int32_t error = 0, line = 0, var = 0;
  double start = NowSeconds();
  if (!engine.ExploreFile(path, error, line, var)) {
    std::printf("explore failed with %d at record %d variable %d\n", error, line, var);
    return 1;
  }
  const double explore = NowSeconds() - start;

  const auto tables = Tables();
  const auto weightVar = static_cast<int32_t>(spec.vars.size());
  engine.SetNumberTab(static_cast<int32_t>(tables.size()));
  for (size_t t = 0; t < tables.size(); ++t) {
    const Table& table = tables[t];
    if (!engine.SetTable(static_cast<int32_t>(t + 1), table.threshold,
                         static_cast<int32_t>(table.vars.size()), table.vars.data(), table.risk,
                         weightVar)) {
      std::printf("table %zu refused\n", t + 1);
      return 1;
    }
  }
  int32_t tableIndex = 0;
  start = NowSeconds();
  if (!engine.ComputeTables(error, tableIndex)) {
    std::printf("ComputeTables failed with %d (table %d)\n", error, tableIndex);
    return 1;
  }
  const double compute = NowSeconds() - start;

  start = NowSeconds();
  engine.ApplyRecode();
  const double apply = NowSeconds() - start;

  int64_t cells = 0;
  for (const auto& sub : engine.State().SubTables) {
    cells += sub.OwnTable.nCells;
  }
  std::printf(
      "compute_tables records %lld  bytes %llu  tables %zu  sub-tables %d (%lld own cells)\n"
      "  explore %.3f s  ComputeTables %.3f s  %.0f records/s\n"
      "  ApplyRecode without recodings (sub-table build) %.1f ms\n"
      "  wc -l %.3f s  explore + compute %.1fx wc -l  max unsafe %d  peak %.0f MiB\n",
      static_cast<long long>(records), static_cast<unsigned long long>(bytes), tables.size(),
      engine.State().nSubTables, static_cast<long long>(cells), explore, compute,
      static_cast<double>(records) / compute, apply * 1000.0, wc,
      wc > 0 ? (explore + compute) / wc : 0.0, engine.GetMaxnUC(), PeakMemoryMiB());
  std::filesystem::remove(path);
  return 0;
}
