// Exploring a census-like file: 10^6 records of 20 categorical variables,
// two numeric variables, a weight, a household identifier and one variable
// of 500,000 distinct codes, in fixed and in comma-separated layout. Prints
// records per second and the ratio to the time `wc -l` takes on the same
// file in the same run (aim: within 10x fixed, 15x separated).
//
// Usage: explore_bench [records, default 1000000] [folder, default /tmp]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/engine/microdata_gen.h"
#include "engine/newzevir_ctrl.h"

using namespace zev::bench;

namespace {

void Run(const char* layout, GenSpec spec, const std::string& path) {
  const uint64_t bytes = WriteMicrodata(path, spec);
  // Warm the page cache so that both timings read from memory.
  TimeProgram({"wc", "-l", path});
  const double wc = TimeProgram({"wc", "-l", path});

  zev::NewZeVirCtrl engine;
  if (!DeclareVariables(engine, spec)) {
    std::printf("%s: declaring the variables failed\n", layout);
    return;
  }
  int32_t error = 0, line = 0, var = 0;
  const double start = NowSeconds();
  const bool ok = engine.ExploreFile(path, error, line, var);
  const double seconds = NowSeconds() - start;
  if (!ok) {
    std::printf("%s: explore failed with %d at record %d variable %d\n", layout, error, line, var);
    return;
  }
  int64_t codes = 0;
  for (const auto& v : engine.State().Vars) codes += v.nCodes;
  std::printf(
      "explore %-9s records %lld  bytes %llu  codes %lld  %.3f s  %.0f records/s  "
      "wc -l %.3f s  ratio %.1fx  peak %.0f MiB\n",
      layout, static_cast<long long>(spec.records), static_cast<unsigned long long>(bytes),
      static_cast<long long>(codes), seconds, static_cast<double>(spec.records) / seconds, wc,
      wc > 0 ? seconds / wc : 0.0, PeakMemoryMiB());
  std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  for (const bool distinct : {false, true}) {
    GenSpec spec = CensusLike(records, 20);
    if (distinct) spec.vars.push_back({GenKind::kDistinct, 6, 500000});
    std::printf("%s\n", distinct ? "with a variable of 500,000 distinct codes:"
                                  : "census-like variables only:");
    Run("fixed", spec, folder + "/zev_explore_bench.asc");
    spec.fixed = false;
    spec.separator = ",";
    Run("separated", spec, folder + "/zev_explore_bench.csv");
  }
  return 0;
}
