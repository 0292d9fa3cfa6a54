// The risk model on a synthetic file of 1,000,000 records in households of 1
// to 6 members: four categorical identifiers of 8, 12, 20 and 30 codes (the
// second with one missing code, the third with two, each about 5 % of
// values), two-decimal weights from 1 to 500 and one risk table of all four.
// After ComputeTables, prints the milliseconds of GetBIRHistogramData (10
// classes), CalculateBIRFreq and CalculateBaseHouseholdRisk.
//
// Usage: risk_bench [records, default 1000000] [folder, default /tmp]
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

// Columns: household 1-7, identifiers 8-9, 10-11, 12-13, 14-15, weight 16-21.

uint64_t WriteFile(const std::string& path, int64_t records) {
  zev::Random15 random(20240601);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  char line[96];  // 21 bytes and the line feed; room the compiler can check
  int64_t household = 0;
  int left = 0;
  for (int64_t r = 0; r < records; ++r) {
    if (left == 0) {
      ++household;
      left = 1 + DrawBelow(random, 6);
    }
    --left;
    const int a = 1 + DrawBelow(random, 8);
    const int b = 1 + DrawBelow(random, 12);
    const int c = 1 + DrawBelow(random, 20);
    const int d = 1 + DrawBelow(random, 30);
    const int missB = DrawBelow(random, 100);
    const int missC = DrawBelow(random, 100);
    char bText[12], cText[12];  // two digits, with room the compiler can check
    std::snprintf(bText, sizeof bText, "%2d", missB < 5 ? 99 : b);
    std::snprintf(cText, sizeof cText, "%2d", missC < 3 ? 98 : missC < 5 ? 99 : c);
    const int cents = 100 + DrawBelow(random, 49901);  // 1.00 to 500.00
    std::snprintf(line, sizeof line, "%07lld%2d%s%s%2d%3d.%02d\n", static_cast<long long>(household),
                  a, bText, cText, d, cents / 100, cents % 100);
    std::fputs(line, out);
  }
  std::fclose(out);
  return std::filesystem::file_size(path);
}

bool Declare(zev::NewZeVirCtrl& engine) {
  engine.SetInFileInfo(true, "", false);
  if (!engine.SetNumberVar(6)) return false;
  bool ok = engine.SetVariable(1, 1, 7, 0, "9999999", "", true, false, false, false, false, 0);
  ok = ok && engine.SetVariable(2, 8, 2, 0, "99", "", false, false, true, false, false, 0);
  ok = ok && engine.SetVariable(3, 10, 2, 0, "99", "", false, false, true, false, false, 0);
  ok = ok && engine.SetVariable(4, 12, 2, 0, "98", "99", false, false, true, false, false, 0);
  ok = ok && engine.SetVariable(5, 14, 2, 0, "99", "", false, false, true, false, false, 0);
  ok = ok && engine.SetVariable(6, 16, 6, 2, "", "", false, false, false, true, true, 0);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string path = folder + "/zev_risk_bench.asc";
  const uint64_t bytes = WriteFile(path, records);

  zev::NewZeVirCtrl engine;
  int32_t error = 0, line = 0, var = 0, table = 0;
  if (!Declare(engine) || !engine.ExploreFile(path, error, line, var)) {
    std::printf("risk: declaring or exploring failed with %d at record %d\n", error, line);
    return 1;
  }
  const int32_t vars[] = {2, 3, 4, 5};
  if (!engine.SetNumberTab(1) || !engine.SetTable(1, 1, 4, vars, true, 6) ||
      !engine.ComputeTables(error, table)) {
    std::printf("risk: computing the table failed with %d\n", error);
    return 1;
  }

  double start = NowSeconds();
  std::vector<double> bounds(11);
  std::vector<int32_t> freq(10);
  double ksi = 0.0;
  const bool histogram = engine.GetBIRHistogramData(1, 10, bounds.data(), ksi, freq.data());
  const double histogramMs = (NowSeconds() - start) * 1000.0;

  start = NowSeconds();
  double threshold = 0.0;
  const bool found = engine.CalculateBIRFreq(1, engine.NumberofRecords() - 1000, threshold, error);
  const double freqMs = (NowSeconds() - start) * 1000.0;

  start = NowSeconds();
  const bool households = engine.CalculateBaseHouseholdRisk(error);
  const double householdMs = (NowSeconds() - start) * 1000.0;

  std::printf(
      "risk records %lld  households %d  bytes %llu  Ksi %.6f  threshold for 1000 unsafe %.6f\n"
      "  GetBIRHistogramData %s %.1f ms\n  CalculateBIRFreq %s %.1f ms\n"
      "  CalculateBaseHouseholdRisk %s %.1f ms\n  peak %.0f MiB\n",
      static_cast<long long>(records), engine.NumberOfHouseholds(),
      static_cast<unsigned long long>(bytes), ksi, threshold, histogram ? "ok" : "FAILED",
      histogramMs, found ? "ok" : "FAILED", freqMs, households ? "ok" : "FAILED", householdMs,
      PeakMemoryMiB());
  std::filesystem::remove(path);
  return histogram && found && households ? 0 : 1;
}
