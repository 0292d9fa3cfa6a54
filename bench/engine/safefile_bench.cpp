// Writing the protected file for a synthetic fixed-format file of 1,000,000
// records in households of 1 to 6 members: eight categorical identifiers
// of 5 to 40 codes (skewed, so that rare combinations exist), three tables
// of three of the first four identifiers with threshold 3 and one risk
// table of the other four (individual and household risk thresholds set),
// four numeric variables of which two are replaced from one change file of
// two columns and two are rounded and top coded, and a weight with 10 %
// noise. Times ExploreFile of the file and MakeFileSafe with suppression by
// weights and household option 1, and prints records written per second.
//
// Usage: safefile_bench [records, default 1000000] [folder, default /tmp]
//                       [--keep] [--mixes]
// The seed is always fixed (7), so a run writes the same protected files
// every time. --keep leaves the data file, the change file and both
// protected files in the folder (zev_safefile_bench_plain.saf without
// suppression, zev_safefile_bench.saf with it), each with a .props file of
// every variable's properties and the unsafe-record count, to compare the
// output of two builds byte for byte. --mixes (implies --keep) also writes
// the protected file under other option mixes (no households, household
// identifier numbered and left out, random order, suppression by entropy
// and by both costs, risk columns, the separated layout, a PRAM variable
// and a recoded variable), zev_safefile_bench_<mix>.saf with its .props.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "bench/engine/microdata_gen.h"
#include "engine/newzevir_ctrl.h"

using namespace zev::bench;

namespace {

// Four numeric variables (24-29, 30-35, 36-41, 42-47), weight 48-53.
uint64_t WriteFiles(const std::string& path, const std::string& changes, int64_t records) {
  return WriteHouseholdFiles(path, changes, records, 4, 20240607);
}

bool Declare(zev::NewZeVirCtrl& engine) {
  engine.SetInFileInfo(true, "", false);
  if (!engine.SetNumberVar(14)) return false;
  bool ok = engine.SetVariable(1, 1, 7, 0, "9999999", "", true, false, false, false, false, 0);
  for (int v = 0; v < 8; ++v) {
    // The fifth identifier is a household variable.
    ok = ok && engine.SetVariable(2 + v, 8 + 2 * v, 2, 0, "99", "", false, v == 4, true, false,
                                  false, 0);
  }
  for (int k = 0; k < 4; ++k) {
    ok = ok && engine.SetVariable(10 + k, 24 + 6 * k, 6, 0, "999999", "", false, false, false,
                                  true, false, 0);
  }
  ok = ok && engine.SetVariable(14, 48, 6, 2, "", "", false, false, false, true, true, 0);
  return ok;
}

bool DeclareTables(zev::NewZeVirCtrl& engine) {
  const int32_t t1[] = {2, 3, 4}, t2[] = {2, 3, 5}, t3[] = {3, 4, 5}, risk[] = {6, 7, 8, 9};
  return engine.SetNumberTab(4) && engine.SetTable(1, 3, 3, t1, false, 0) &&
         engine.SetTable(2, 3, 3, t2, false, 0) && engine.SetTable(3, 3, 3, t3, false, 0) &&
         engine.SetTable(4, 1, 4, risk, true, 14);
}

// The options as the workbench sends them before each protected file.
bool SetOptions(zev::NewZeVirCtrl& engine, const std::string& changes) {
  const int32_t replaced[] = {10, 11};
  bool ok = engine.SetNumberOfChangeFiles(1) && engine.SetChangeFile(1, changes, 2, replaced, ",");
  engine.MakeFileSafeClearOptions();
  for (int v = 2; v <= 9; ++v) ok = ok && engine.SetSuppressPrior(v, 10 * v);
  ok = ok && engine.SetRound(12, 100, 0, false) && engine.SetCodingTop(12, 90000, "TOP", false);
  ok = ok && engine.SetRound(13, 1000, 0, false) && engine.SetCodingTop(13, 95000, "HIGH", false);
  return ok && engine.SetWeightNoise(14, 10, false);
}

// Risk thresholds and household risks of the risk table.
bool SetRisks(zev::NewZeVirCtrl& engine) {
  bool ok = true;
  int32_t nUnsafe = 0, nUnsafeHH = 0, nUnsafeRec = 0, error = 0;
  ok = ok && engine.SetBirThreshold(4, std::log(0.2), nUnsafe);
  ok = ok && engine.CalculateBaseHouseholdRisk(error);
  ok = ok && engine.SetBHRThreshold(4, std::log(0.5), nUnsafeHH, nUnsafeRec);
  return ok;
}

// Every variable's properties after a protected file and the unsafe
// records, one line each, into path (to compare two builds).
bool WriteProperties(zev::NewZeVirCtrl& engine, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  for (int32_t v = 1; v <= 14; ++v) {
    int32_t startPos = 0, width = 0, nSuppress = 0, band = 0, nCodes = 0, nMissing = 0;
    double entropy = 0.0;
    std::string m1, m2;
    const bool ok = engine.GetVarProperties(v, startPos, width, nSuppress, entropy, band, m1, m2,
                                            nCodes, nMissing);
    std::fprintf(f, "%d %d %d %d %d %.17g %d [%s] [%s] %d %d\n", v, ok ? 1 : 0, startPos, width,
                 nSuppress, entropy, band, m1.c_str(), m2.c_str(), nCodes, nMissing);
  }
  std::fprintf(f, "unsafe records %d  households %d\n", engine.State().nUnsafeRecords,
               engine.NumberOfHouseholds());
  return std::fclose(f) == 0;
}

// One further protected file under an option mix.
struct Mix {
  const char* name;
  bool withPrior, withEntropy;
  int32_t hhOption;
  bool randomize, printBHR;
};

// Writes the protected file under every mix, then with the separated
// layout, a PRAM variable and a recoded variable; false at the first run
// that fails.
bool WriteMixes(zev::NewZeVirCtrl& engine, const std::string& changes, const std::string& stem) {
  const Mix mixes[] = {
      {"nohh", true, false, 0, false, false},     {"hh2", true, false, 2, false, false},
      {"hh3", true, false, 3, false, false},      {"random", true, false, 1, true, false},
      {"entropy", false, true, 1, false, false},  {"both", true, true, 2, false, false},
      {"bhr", true, false, 1, false, true},       {"random_nohh", false, true, 0, true, false},
  };
  auto run = [&](const char* name, const Mix& m) {
    const std::string out = stem + "_" + name + ".saf";
    const bool ok = SetOptions(engine, changes) &&
                    engine.MakeFileSafe(out, m.withPrior, m.withEntropy, m.hhOption, m.randomize,
                                        m.printBHR) &&
                    WriteProperties(engine, out + ".props");
    if (!ok) std::printf("  mix %s FAILED\n", name);
    return ok;
  };
  for (const Mix& m : mixes) {
    if (!run(m.name, m)) return false;
  }
  engine.SetOutFileInfo(false, ";", "names", true);
  if (!run("separated", {"", true, true, 1, false, true})) return false;
  engine.SetOutFileInfo(true, "", "", false);
  // PRAM on the sixth identifier (in the risk table): its combinations
  // cause no suppression, and its codes are drawn.
  bool ok = SetOptions(engine, changes) && engine.SetPramVar(7, 3, false);
  for (int32_t c = 1; ok && c <= 25; ++c) ok = engine.SetPramValue(c, 60 + c);
  ok = ok && engine.ClosePramVar(7);
  const std::string pram = stem + "_pram.saf";
  ok = ok && engine.MakeFileSafe(pram, true, false, 1, false, false) &&
       WriteProperties(engine, pram + ".props");
  if (!ok) std::printf("  mix pram FAILED\n");
  engine.SetPramVar(7, 0, true);
  // The third identifier recoded into three groups, applied and counted.
  int32_t type = 0, errLine = 0, errPos = 0, error = 0, table = 0;
  std::string warning;
  ok = ok && engine.DoRecode(3, "1: 1-3\r\n2: 4-6\r\n3: 7-12\r\n", "", "", type, errLine,
                             errPos, warning);
  engine.ApplyRecode();
  ok = ok && engine.ComputeTables(error, table) && SetRisks(engine);
  const std::string recoded = stem + "_recode.saf";
  ok = ok && SetOptions(engine, changes) &&
       engine.MakeFileSafe(recoded, true, false, 1, false, false) &&
       WriteProperties(engine, recoded + ".props");
  if (!ok) std::printf("  mix recode FAILED (%d %d %d)\n", type, errLine, errPos);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t records = 1000000;
  std::string folder = "/tmp";
  bool keep = false, mixesToo = false;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0) {
      keep = true;
    } else if (std::strcmp(argv[i], "--mixes") == 0) {
      keep = mixesToo = true;
    } else if (positional++ == 0) {
      records = std::atoll(argv[i]);
    } else {
      folder = argv[i];
    }
  }
  const std::string stem = folder + "/zev_safefile_bench";
  const std::string path = stem + ".asc";
  const std::string changes = stem + "_MA1out.tmp";
  const std::string plainOut = stem + "_plain.saf";
  const std::string out = stem + ".saf";
  const uint64_t bytes = WriteFiles(path, changes, records);

  zev::NewZeVirCtrl engine;
  engine.SetTestSeed(7);
  int32_t error = 0, line = 0, var = 0, table = 0;
  if (!Declare(engine)) return 1;
  double start = NowSeconds();
  const bool explored = engine.ExploreFile(path, error, line, var);
  const double exploreSeconds = NowSeconds() - start;
  if (!explored || !DeclareTables(engine) || !engine.ComputeTables(error, table) ||
      !SetRisks(engine)) {
    std::printf("safefile: preparing failed with %d at record %d\n", error, line);
    return 1;
  }

  // Without suppression first, for the share of local suppression.
  start = NowSeconds();
  const bool plain =
      SetOptions(engine, changes) && engine.MakeFileSafe(plainOut, false, false, 1, false, false);
  const double plainSeconds = NowSeconds() - start;
  if (keep) WriteProperties(engine, plainOut + ".props");
  start = NowSeconds();
  const bool written = SetOptions(engine, changes) && engine.MakeFileSafe(out, true, false, 1, false, false);
  const double writeSeconds = NowSeconds() - start;
  if (keep) WriteProperties(engine, out + ".props");
  int64_t suppressed = 0;
  for (int32_t v = 2; v <= 9; ++v) {
    int32_t startPos = 0, width = 0, nSuppress = 0, band = 0, nCodes = 0, nMissing = 0;
    double entropy = 0.0;
    std::string m1, m2;
    if (engine.GetVarProperties(v, startPos, width, nSuppress, entropy, band, m1, m2, nCodes,
                                nMissing)) {
      suppressed += nSuppress;
    }
  }
  std::printf(
      "safefile records %lld  households %d  bytes %llu\n"
      "  ExploreFile %.1f ms\n  MakeFileSafe without suppression %s %.1f ms  %.0f records/s\n"
      "  MakeFileSafe %s %.1f ms  %.0f records/s  %.2f x ExploreFile\n"
      "  values suppressed %lld  records with a suppression %d\n  peak %.0f MiB\n",
      static_cast<long long>(records), engine.NumberOfHouseholds(),
      static_cast<unsigned long long>(bytes), exploreSeconds * 1000.0, plain ? "ok" : "FAILED",
      plainSeconds * 1000.0, plainSeconds > 0 ? records / plainSeconds : 0.0, written ? "ok" : "FAILED",
      writeSeconds * 1000.0, writeSeconds > 0 ? records / writeSeconds : 0.0,
      exploreSeconds > 0 ? writeSeconds / exploreSeconds : 0.0, static_cast<long long>(suppressed),
      engine.State().nUnsafeRecords, PeakMemoryMiB());
  const bool mixed = !mixesToo || WriteMixes(engine, changes, stem);
  if (!keep) {
    std::filesystem::remove(path);
    std::filesystem::remove(changes);
    std::filesystem::remove(plainOut);
    std::filesystem::remove(out);
  }
  return plain && written && mixed ? 0 : 1;
}
