// The protection roads through outside programs, on synthetic data from the
// project's generator (fixed seeds):
//
// 1. Qualitative microaggregation: WriteFixed, tirbex's work (in-process,
//    k = 5) and AddKomma on 10^6 census-like fixed records of two selected
//    fields (12 and 3 codes). Prints the seconds of each and the peak
//    memory after each, which stays flat: every file is streamed.
// 2. Sullivan masking: gsrun's three steps on one batch of 10^4, 10^5 and
//    10^6 records of 5 correlated, skewed numerical variables and one binary
//    variable, with the window's default parameters. Prints the seconds per
//    step, the draws step 2 made and the peak memory.
//
// Usage: roads_bench [folder, default /tmp]
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/engine/microdata_gen.h"
#include "engine/newzevir_ctrl.h"
#include "engine/runtime/number_format.h"
#include "engine/runtime/random15.h"
#include "gui/core/working_state.h"
#include "gui/protect/qual_road.h"
#include "tools/gsrun/gsrun_inputs.h"
#include "tools/gsrun/gsrun_run.h"
#include "tools/gsrun/sullivan_draw.h"
#include "tools/tirbex/tirbex_run.h"

namespace {

using zev::bench::NowSeconds;
using zev::bench::PeakMemoryMiB;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void QualitativeRoad(const std::string& folder) {
  const int64_t n = 1000000;
  zev::bench::GenSpec spec;
  spec.records = n;
  spec.seed = 20261230;
  spec.vars = {{zev::bench::GenKind::kCategorical, 2, 12},
               {zev::bench::GenKind::kCategorical, 1, 3},
               {zev::bench::GenKind::kNumeric, 8, 0},
               {zev::bench::GenKind::kWeight, 6, 0}};
  const std::string micro = folder + "/micro.asc";
  zev::bench::WriteMicrodata(micro, spec);

  // The engine explores the file for the code lists of TIRBEX1.PRM.
  zev::NewZeVirCtrl engine;
  int32_t code = 0, line = 0, var = 0;
  if (!zev::bench::DeclareVariables(engine, spec) || !engine.ExploreFile(micro, code, line, var)) {
    std::printf("qualitative: the engine refused the file (%d)\n", code);
    return;
  }
  zev::gui::MetadataRec& m = zev::gui::State().Data.Metadata;
  m.NVar = 2;
  m.Var[1].Name = "AGEGROUP";
  m.Var[1].StartPos = 1;
  m.Var[1].Length = 2;
  m.Var[2].Name = "SEX";
  m.Var[2].StartPos = 3;
  m.Var[2].Length = 1;
  const std::vector<int32_t> sel = {1, 2};
  WriteText(folder + "/TIRBEX1.PRM", zev::gui::TirbexVariablesText(engine, sel));
  WriteText(folder + "/TIRBEX2.PRM", zev::gui::TirbexMethodsText(sel));
  const double before = PeakMemoryMiB();

  double t0 = NowSeconds();
  int64_t lines = 0;
  const bool written = zev::gui::WriteFixed(micro, folder + "/virekQM1.tmp", sel, static_cast<int32_t>(n),
                                            nullptr, lines);
  const double tFixed = NowSeconds() - t0;
  const double afterFixed = PeakMemoryMiB();

  zev::tirbex::TirbexArgs args;
  if (zev::tirbex::ParseArgs({folder + "/TIRBEX1.PRM", folder + "/TIRBEX2.PRM", folder + "/virekQM1.tmp",
                              folder + "/virekQM1out.tmp", "1", "1", "1", "1", "5", "5", "0.2"},
                             args) != 0) {
    std::printf("qualitative: arguments refused\n");
    return;
  }
  t0 = NowSeconds();
  const int exit = zev::tirbex::RunTirbex(args, 7);
  const double tTirbex = NowSeconds() - t0;
  const double afterTirbex = PeakMemoryMiB();

  t0 = NowSeconds();
  const bool converted =
      zev::gui::AddKomma(folder + "/virekQM1out.tmp", folder + "/virekQM1out.new", {2, 1}, n);
  const double tKomma = NowSeconds() - t0;
  std::printf("qualitative, %lld records of two fields (k = 5)%s\n", static_cast<long long>(n),
              written && lines == n && exit == 0 && converted ? "" : "  FAILED");
  std::printf("  %-10s %8s %12s\n", "part", "seconds", "peak MiB");
  std::printf("  %-10s %8s %12.1f\n", "before", "", before);
  std::printf("  %-10s %8.3f %12.1f\n", "WriteFixed", tFixed, afterFixed);
  std::printf("  %-10s %8.3f %12.1f\n", "tirbex", tTirbex, afterTirbex);
  std::printf("  %-10s %8.3f %12.1f\n", "AddKomma", tKomma, PeakMemoryMiB());
  std::printf("  %-10s %8.3f\n", "total", tFixed + tTirbex + tKomma);
}

// One batch: 5 columns x_j = exp(0.5 f + 0.7 e_j) * 1000 of a common
// normal factor f, rounded to cents (correlated and skewed), and one
// binary column.
void WriteBatch(const std::string& folder, int64_t n) {
  zev::gsrun::NormalStream normals(20261230);
  std::string contin, diskret;
  contin.reserve(static_cast<size_t>(n) * 50);
  for (int64_t r = 0; r < n; ++r) {
    const double f = normals.Next();
    for (int j = 0; j < 5; ++j) {
      contin += ' ';
      zev::AppendFixed(contin, std::round(std::exp(0.5 * f + 0.7 * normals.Next()) * 100000) / 100, 2);
    }
    contin += "\r\n";
    diskret += f > 0 ? " 2 \r\n" : " 1 \r\n";
  }
  const std::string b = " " + std::to_string(n);
  WriteText(folder + "/contin.txt", contin);
  WriteText(folder + "/diskret.txt", diskret);
  WriteText(folder + "/paras.txt", b + "  5  1  0 0.5 0.5 0.5 0.1 0.1 0\r\n");
  WriteText(folder + "/parain.txt", b + "  1\r\n");
  WriteText(folder + "/paraout.txt", b + "  5\r\n");
}

void SullivanSteps(const std::string& folder) {
  std::printf("\nSullivan (gsrun), one batch of 5 numerical variables and one binary variable\n");
  std::printf("  %-9s %8s %8s %8s %8s %6s %9s\n", "records", "step 1", "step 2", "step 3", "total", "draws",
              "peak MiB");
  for (const int64_t n : {10000LL, 100000LL, 1000000LL}) {
    const std::string dir = folder + "/gs" + std::to_string(n);
    std::filesystem::create_directories(dir);
    WriteBatch(dir, n);
    double seconds[3] = {0, 0, 0};
    int exit = 0;
    for (int step = 1; step <= 3 && exit == 0; ++step) {
      const double t0 = NowSeconds();
      exit = zev::gsrun::RunStep(dir, step, 4711);
      seconds[step - 1] = NowSeconds() - t0;
    }
    std::string state;
    zev::gsrun::StepState pell;
    zev::gsrun::ReadFileBytes(dir + "/sul_pell.txt", state);
    zev::gsrun::ParseStepState(state, pell);
    std::printf("  %-9lld %8.3f %8.3f %8.3f %8.3f %6d %9.1f%s\n", static_cast<long long>(n), seconds[0],
                seconds[1], seconds[2], seconds[0] + seconds[1] + seconds[2], pell.draws, PeakMemoryMiB(),
                exit == 0 ? "" : "  FAILED");
    std::filesystem::remove_all(dir);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = (argc > 1 ? std::string(argv[1]) : std::string("/tmp")) + "/zev_roads_bench_" +
                             std::to_string(getpid());
  std::filesystem::create_directories(folder);
  QualitativeRoad(folder);
  SullivanSteps(folder);
  std::filesystem::remove_all(folder);
  return 0;
}
