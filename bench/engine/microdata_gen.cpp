/*
 * Writes reproducible synthetic microdata files, declares their layout to the engine, and measures
 * elapsed time and peak memory for the benchmarks. One GenSpec drives both WriteMicrodata and
 * DeclareVariables, so the same spec has to go to both for the declared positions to match the
 * bytes written. Each writer makes its own generator from a seed and takes its random draws from
 * it record by record. The order of draws is therefore part of the output: adding, dropping or
 * moving one changes the values that follow.
 */
#include "bench/engine/microdata_gen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/number_format.h"
#include "engine/runtime/random15.h"

// POSIX leaves this declaration to the program; TimeProgram passes it on so that the child
// inherits the environment.
extern char** environ;

namespace zev::bench {

// A single 15-bit draw stops at 32767, too few for the 100,000 values of a numeric variable; two
// joined reach 2^30 - 1.
uint32_t Draw30(Random15& gen) {
  return (static_cast<uint32_t>(gen.Next()) << 15) | static_cast<uint32_t>(gen.Next());
}

// The remainder favours small results very slightly: for n = 100000, 0 to 41823 each arise from
// 10738 of the 2^30 draws and the rest from 10737.
int32_t DrawBelow(Random15& gen, int32_t n) {
  return static_cast<int32_t>(Draw30(gen) % static_cast<uint32_t>(n));
}

// With 5 codes the chances of codes 1 to 5 are 9, 7, 5, 3 and 1 in 25, so the highest codes of a
// long list are rare.
int32_t SkewedCode(Random15& gen, int32_t nCodes) {
  const auto a = static_cast<int32_t>(Draw30(gen) % static_cast<uint32_t>(nCodes));
  const auto b = static_cast<int32_t>(Draw30(gen) % static_cast<uint32_t>(nCodes));
  return (a < b ? a : b) + 1;
}

// The benchmarks rely on this order: the household identifier is variable 1, the categorical ones
// start at 2 and the weight comes last.
GenSpec CensusLike(int64_t records, int32_t nCategorical) {
  GenSpec spec;
  spec.records = records;
  spec.vars.push_back({GenKind::kHouseholdId, 8, 0});
  static const int32_t kCodeCounts[] = {2, 5, 12, 100, 7, 300, 20, 3, 50, 9, 250, 4, 30, 15, 6, 80, 2, 11, 40, 150};
  for (int32_t i = 0; i < nCategorical; ++i) {
    const int32_t n = kCodeCounts[i % 20];
    // The limits are 9 and 99, not 10 and 100, so that no code equals the all-9s missing code
    // DeclareVariables derives from the width: 9 codes already take two bytes.
    spec.vars.push_back({GenKind::kCategorical, n < 9 ? 1 : (n < 99 ? 2 : 3), n});
  }
  spec.vars.push_back({GenKind::kNumeric, 8, 0});
  spec.vars.push_back({GenKind::kNumeric, 6, 0});
  spec.vars.push_back({GenKind::kWeight, 8, 0});
  return spec;
}

uint64_t WriteHouseholdFiles(const std::string& path, const std::string& changes, int64_t records,
                             int32_t nValues, uint32_t seed) {
  static const int kCodes[8] = {5, 8, 12, 15, 20, 25, 30, 40};
  // The change file needs two values, and twelve keep the record at 7 + 16 + 72 + 6 bytes plus the
  // line feed, within the 128 of line.
  if (nValues < 2 || nValues > 12) return 0;
  Random15 random(seed);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  std::FILE* change = std::fopen(changes.c_str(), "wb");
  if (change == nullptr) {
    std::fclose(out);
    return 0;
  }
  char line[128];
  std::vector<int> values(static_cast<size_t>(nValues));
  int64_t household = 0;
  int left = 0;
  for (int64_t r = 0; r < records; ++r) {
    // left counts the members still to be written, so the records of a household are always
    // consecutive.
    if (left == 0) {
      ++household;
      left = 1 + DrawBelow(random, 6);
    }
    --left;
    int n = std::snprintf(line, sizeof line, "%07lld", static_cast<long long>(household));
    for (int v = 0; v < 8; ++v) n += std::snprintf(line + n, sizeof line - n, "%2d", SkewedCode(random, kCodes[v]));
    for (int& value : values) {
      value = DrawBelow(random, 100000);
      n += std::snprintf(line + n, sizeof line - n, "%6d", value);
    }
    const int cents = 100 + DrawBelow(random, 49901);  // 1.00 to 500.00
    std::snprintf(line + n, sizeof line - n, "%3d.%02d\n", cents / 100, cents % 100);
    // Both files get one line per pass of the loop, so line r of the change file belongs to record
    // r.
    std::fputs(line, out);
    // Microaggregated values: a little off the originals, with one decimal.
    std::fprintf(change, "%.1f,%.1f\n", values[0] + 0.1 * DrawBelow(random, 100),
                 values[1] - 0.1 * DrawBelow(random, 100));
  }
  // Closing flushes the buffers, so a full disk may show only here; the result is kept first so
  // that the data file is closed in either case.
  const bool changes_ok = std::fclose(change) == 0;
  if (std::fclose(out) != 0 || !changes_ok) return 0;
  return std::filesystem::file_size(path);
}

uint64_t WriteMicrodata(const std::string& path, const GenSpec& spec) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  // setvbuf has to come before any other operation on the stream.
  std::setvbuf(out, nullptr, _IOFBF, 1 << 20);
  Random15 gen(spec.seed);
  std::string line;
  int64_t household = 1;
  uint64_t bytes = 0;
  for (int64_t r = 0; r < spec.records; ++r) {
    // A new household starts with a chance of about 1 in householdMean, so sizes vary without an
    // upper limit. The draw is made even when the spec has no household identifier.
    if (gen.Next() % spec.householdMean == 0) ++household;
    line.clear();
    for (size_t v = 0; v < spec.vars.size(); ++v) {
      const GenVariable& var = spec.vars[v];
      if (!spec.fixed && v > 0) line += spec.separator;
      std::string value;
      switch (var.kind) {
        case GenKind::kHouseholdId:
          value = FormatInt(household);
          break;
        case GenKind::kCategorical:
          value = FormatInt(SkewedCode(gen, var.nCodes));
          break;
        // Takes no random draw, so adding such a variable leaves the other columns unchanged. With
        // 500,000 codes, record 0 gets code 1, record 1 code 7920 and record 64 wraps round to
        // 6817.
        case GenKind::kDistinct:
          // 7919 is prime to every code count made of 2s and 5s, so each run
          // of nCodes records holds every code once.
          value = FormatInt((r * 7919) % var.nCodes + 1);
          break;
        case GenKind::kNumeric:
          value = FormatFixed(static_cast<double>(Draw30(gen) % 100000) / 10.0, 1);
          break;
        case GenKind::kWeight:
          value = FormatFixed(1.0 + static_cast<double>(Draw30(gen) % 50000) / 100.0, 2);
          break;
      }
      if (spec.fixed) {
        // Cutting keeps each field at its declared width; a longer value would also make the
        // unsigned subtraction below wrap round to a huge padding.
        if (value.size() > static_cast<size_t>(var.width)) value.resize(static_cast<size_t>(var.width));
        line.append(static_cast<size_t>(var.width) - value.size(), ' ');
      }
      line += value;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    bytes += line.size();
  }
  std::fclose(out);
  return bytes;
}

bool DeclareVariables(INewZeVirCtrl& engine, const GenSpec& spec) {
  if (!engine.SetNumberVar(static_cast<int32_t>(spec.vars.size()))) return false;
  int32_t pos = 1;
  for (size_t v = 0; v < spec.vars.size(); ++v) {
    const GenVariable& var = spec.vars[v];
    const std::string missing(static_cast<size_t>(var.width), '9');
    // Also true for the household identifier, which the call below takes out again.
    const bool cat = var.kind == GenKind::kCategorical || var.kind == GenKind::kDistinct ||
                     var.kind == GenKind::kHouseholdId;
    const bool num = var.kind == GenKind::kNumeric;
    const bool weight = var.kind == GenKind::kWeight;
    if (!engine.SetVariable(static_cast<int32_t>(v + 1), pos, var.width, num || weight ? 1 : 0,
                            missing, "", var.kind == GenKind::kHouseholdId, false,
                            cat && var.kind != GenKind::kHouseholdId, num, weight, 0)) {
      return false;
    }
    pos += var.width;
  }
  engine.SetInFileInfo(spec.fixed, spec.separator, false);
  return true;
}

// The steady clock never runs backwards, but its starting point is arbitrary, so only differences
// between two calls mean anything.
double NowSeconds() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// The time includes starting the process and waiting for its end. A non-zero exit status also
// gives -1, which the benchmarks' ratios turn into 0. argv needs at least the program name.
double TimeProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which outlive the call; posix_spawnp wants them
  // non-const and ended by a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const double start = NowSeconds();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1.0;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return NowSeconds() - start;
}

// The peak covers the whole life of the process, so a second run in the same program also reports
// what an earlier one reached.
double PeakMemoryMiB() {
  // VmHWM, unlike getrusage, starts again when a program runs another.
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      long kib = 0;
      if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) {
        std::fclose(status);
        return static_cast<double>(kib) / 1024.0;
      }
    }
    std::fclose(status);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

}  // namespace zev::bench
