// Global recoding of a large variable: 10^6 fixed-format records with a
// 6-byte variable of 200,000 distinct codes and three variables of 10 codes,
// two tables of the large variable with one small variable each, and a
// recoding of the large variable by 1,000 range rules of 200 codes. Prints
// the milliseconds of DoRecode and of the following ApplyRecode (which
// derives the recoded copies and rebuilds the sub-tables), three times.
//
// Usage: recode_bench [records, default 1000000] [folder, default /tmp]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/engine/microdata_gen.h"
#include "engine/newzevir_ctrl.h"

using namespace zev::bench;

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string path = folder + "/zev_recode_bench.asc";

  GenSpec spec;
  spec.records = records;
  spec.vars = {{GenKind::kDistinct, 6, 200000},
               {GenKind::kCategorical, 2, 10},
               {GenKind::kCategorical, 2, 10},
               {GenKind::kCategorical, 2, 10}};
  WriteMicrodata(path, spec);

  zev::NewZeVirCtrl engine;
  int32_t error = 0, line = 0, var = 0;
  if (!DeclareVariables(engine, spec) || !engine.ExploreFile(path, error, line, var)) {
    std::printf("exploring failed with %d at record %d\n", error, line);
    return 1;
  }
  const int32_t first[] = {1, 2}, second[] = {1, 3};
  int32_t table = 0;
  if (!engine.SetNumberTab(2) || !engine.SetTable(1, 3, 2, first, false, 0) ||
      !engine.SetTable(2, 3, 2, second, false, 0) || !engine.ComputeTables(error, table)) {
    std::printf("counting failed with %d\n", error);
    return 1;
  }

  std::string rules;
  for (int i = 0; i < 1000; ++i) {
    rules += std::to_string(i + 1) + ": " + std::to_string(i * 200 + 1) + "-" +
             std::to_string((i + 1) * 200) + "\r\n";
  }
  std::printf("recode  records %lld  codes %d  rules 1000\n", static_cast<long long>(records),
              engine.State().Vars[0].nCodes);
  for (int run = 1; run <= 3; ++run) {
    int32_t type = 0, errLine = 0, errPos = 0;
    std::string warning;
    double start = NowSeconds();
    if (!engine.DoRecode(1, rules, "", "", type, errLine, errPos, warning)) {
      std::printf("DoRecode failed with %d at line %d column %d\n", type, errLine, errPos);
      return 1;
    }
    const double recodeMs = (NowSeconds() - start) * 1000.0;
    start = NowSeconds();
    engine.ApplyRecode();
    const double applyMs = (NowSeconds() - start) * 1000.0;
    std::printf("run %d  DoRecode %.1f ms  ApplyRecode %.1f ms  recoded codes %d  max unsafe %d  "
                "peak %.0f MiB\n",
                run, recodeMs, applyMs, engine.State().Vars[0].nRecodedCodes, engine.GetMaxnUC(),
                PeakMemoryMiB());
  }
  std::filesystem::remove(path);
  return 0;
}
