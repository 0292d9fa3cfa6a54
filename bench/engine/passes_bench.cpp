// Every pass over a census-like microdata file, on all cores and on one:
// 10^6 records (10^7 with --large) of a household identifier, 20
// categorical variables of 2 to 300 codes, two numeric variables and a
// weight; 20 tables of 2 to 4 of the categorical variables, the last a risk
// table; fixed and separated (comma) layout. Prints the seconds of
// ExploreFile, ComputeTables, CalculateBIRFreq and CalculateBaseHouseholdRisk,
// each as a ratio to `wc -l` of the same file in the same run, and the peak
// memory; then runs itself again with ZEV_THREADS=1 for the same figures on
// the calling thread alone. Aims (ratios to `wc -l`): ExploreFile +
// ComputeTables 10x fixed and 12x separated on all cores, 25x and 35x on one;
// each risk pass 5x.
//
// Usage: passes_bench [--large] [folder, default /tmp]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine/microdata_gen.h"
#include "engine/newzevir_ctrl.h"
#include "engine/runtime/pass_workers.h"
#include "engine/runtime/random15.h"

extern char** environ;

using namespace zev::bench;

namespace {

// CPU seconds of this process so far, on all its threads (user and system).
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall and CPU seconds of one pass.
struct Timing {
  double wall = 0.0, cpu = 0.0;
};

template <typename Fn>
Timing Time(Fn&& fn, bool& ok) {
  const double wall = NowSeconds(), cpu = CpuSeconds();
  ok = fn();
  return {NowSeconds() - wall, CpuSeconds() - cpu};
}

// 20 tables of 2 to 4 distinct categorical variables (2..21 from 1), drawn
// with the project's generator; the last one is the risk table.
std::vector<std::vector<int32_t>> Tables() {
  zev::Random15 random(19);
  std::vector<std::vector<int32_t>> tables;
  for (int t = 0; t < 20; ++t) {
    const int n = 2 + t % 3;
    std::vector<bool> chosen(20, false);
    for (int k = 0; k < n;) {
      const int v = random.Next() % 20;
      if (!chosen[static_cast<size_t>(v)]) {
        chosen[static_cast<size_t>(v)] = true;
        ++k;
      }
    }
    std::vector<int32_t> vars;
    for (int v = 0; v < 20; ++v) {
      if (chosen[static_cast<size_t>(v)]) vars.push_back(v + 2);
    }
    tables.push_back(vars);
  }
  return tables;
}

bool Run(const char* layout, const GenSpec& spec, const std::string& path) {
  const uint64_t bytes = WriteMicrodata(path, spec);
  TimeProgram({"wc", "-l", path});  // warm the page cache
  const double wc = TimeProgram({"wc", "-l", path});

  zev::NewZeVirCtrl engine;
  if (!DeclareVariables(engine, spec)) {
    std::printf("%s: declaring the variables failed\n", layout);
    return false;
  }
  int32_t error = 0, line = 0, var = 0, table = 0;
  bool ok = false;
  const Timing explore = Time([&] { return engine.ExploreFile(path, error, line, var); }, ok);
  if (!ok) {
    std::printf("%s: explore failed with %d at record %d variable %d\n", layout, error, line, var);
    return false;
  }

  const auto tables = Tables();
  const auto weightVar = static_cast<int32_t>(spec.vars.size());
  engine.SetNumberTab(static_cast<int32_t>(tables.size()));
  for (size_t t = 0; t < tables.size(); ++t) {
    const bool risk = t + 1 == tables.size();
    engine.SetTable(static_cast<int32_t>(t + 1), 3, static_cast<int32_t>(tables[t].size()),
                    tables[t].data(), risk, weightVar);
  }
  const Timing compute = Time([&] { return engine.ComputeTables(error, table); }, ok);
  if (!ok) {
    std::printf("%s: ComputeTables failed with %d (table %d)\n", layout, error, table);
    return false;
  }

  double threshold = 0.0;
  bool freq = false, households = false;
  const Timing freqTime = Time(
      [&] {
        return engine.CalculateBIRFreq(static_cast<int32_t>(tables.size()),
                                       engine.NumberofRecords() / 100, threshold, error);
      },
      freq);
  const Timing householdTime = Time([&] { return engine.CalculateBaseHouseholdRisk(error); }, households);

  auto ratio = [&](double seconds) { return wc > 0 ? seconds / wc : 0.0; };
  std::printf(
      "%-9s threads %d  records %lld  bytes %llu  wc -l %.3f s  (wall s, ratio to wc -l, CPU s)\n"
      "  ExploreFile %.3f s %.1fx cpu %.2f  ComputeTables %.3f s %.1fx cpu %.2f  both %.1fx\n"
      "  CalculateBIRFreq %s %.3f s %.1fx cpu %.2f  CalculateBaseHouseholdRisk %s %.3f s %.1fx cpu %.2f\n"
      "  peak %.0f MiB\n",
      layout, zev::PassThreads(), static_cast<long long>(spec.records),
      static_cast<unsigned long long>(bytes), wc, explore.wall, ratio(explore.wall), explore.cpu,
      compute.wall, ratio(compute.wall), compute.cpu, ratio(explore.wall + compute.wall),
      freq ? "ok" : "FAILED", freqTime.wall, ratio(freqTime.wall), freqTime.cpu,
      households ? "ok" : "FAILED", householdTime.wall, ratio(householdTime.wall),
      householdTime.cpu, PeakMemoryMiB());
  std::fflush(stdout);
  std::filesystem::remove(path);
  return freq && households;
}

// Runs this program again with the same arguments and ZEV_THREADS=1.
int RunOnOneThread(int argc, char** argv) {
  setenv("ZEV_THREADS", "1", 1);
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0) return 1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv) {
  bool large = false;
  std::string folder = "/tmp";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--large") == 0) {
      large = true;
    } else {
      folder = argv[i];
    }
  }
  const int64_t records = large ? 10000000 : 1000000;
  GenSpec spec = CensusLike(records, 20);
  bool ok = Run("fixed", spec, folder + "/zev_passes_bench.asc");
  spec.fixed = false;
  spec.separator = ",";
  ok = Run("separated", spec, folder + "/zev_passes_bench.csv") && ok;
  if (std::getenv("ZEV_THREADS") == nullptr) {
    std::printf("with ZEV_THREADS=1:\n");
    std::fflush(stdout);
    ok = RunOnOneThread(argc, argv) == 0 && ok;
  }
  return ok ? 0 : 1;
}
