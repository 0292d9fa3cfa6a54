// The SPSS bridge on a synthetic system file of 1,000,000 cases x 20
// variables (7 F3.0, 7 F8.2, 6 A8; row-compressed) drawn from the project's
// generator with a fixed seed. Times, in one run, a bare pass over the
// cases (ReadStat and the case assembly, nothing done with the values),
// the export to fixed-format text and the write-back of a protected text
// in which every tenth case has one changed field, and prints cases per
// second and the ratios to the bare pass.
//
// Usage: spss_bridge_bench [cases, default 1000000] [folder, default /tmp]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine/microdata_gen.h"
#include "engine/runtime/random15.h"
#include "gui/core/logbook.h"
#include "gui/core/sav_file.h"
#include "gui/core/services.h"
#include "gui/core/spss_bridge.h"
#include "gui/core/working_state.h"

using namespace zev::gui;

namespace {

constexpr int kVars = 20;

// Messages go to stderr; the benchmark is not interactive.
class PrintedMessages : public MessageService {
 public:
  int32_t Box(const std::string& prompt, int32_t, const std::string& title) override {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), prompt.c_str());
    return kAnswerOk;
  }
};

const char* FormatOf(int v) { return v < 7 ? "F3.0" : v < 14 ? "F8.2" : "A8"; }

bool WriteInput(const std::string& path, int64_t cases) {
  SavOutDictionary d;
  for (int v = 0; v < kVars; ++v) {
    SavOutVariable o;
    o.name = "V" + std::to_string(v + 1);
    o.isString = v >= 14;
    o.width = o.isString ? 8 : 0;
    o.format = FormatOf(v);
    d.variables.push_back(o);
  }
  SavWriter writer;
  SavError error;
  std::filesystem::remove(path);
  if (!writer.Begin(path, d, cases, error)) return false;
  zev::Random15 random(20261230);
  std::string text(8, ' ');
  for (int64_t c = 0; c < cases; ++c) {
    if (!writer.BeginRow(error)) return false;
    for (int v = 0; v < kVars; ++v) {
      bool ok = true;
      if (v < 7) {
        ok = writer.PutNumber(v, zev::bench::DrawBelow(random, 120), error);
      } else if (v < 14) {
        ok = writer.PutNumber(v, zev::bench::DrawBelow(random, 1000000) / 100.0, error);
      } else {
        const int length = 1 + zev::bench::DrawBelow(random, 8);
        text.assign(static_cast<size_t>(length), ' ');
        for (char& ch : text) ch = static_cast<char>('A' + zev::bench::DrawBelow(random, 26));
        ok = writer.PutString(v, text, error);
      }
      if (!ok) return false;
    }
    if (!writer.EndRow(error)) return false;
  }
  return writer.Finish(error);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t cases = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string work = folder + "/zev_spss_bridge_bench";
  std::filesystem::create_directories(work);
  PrintedMessages messages;
  InstallMessageService(&messages);
  const std::string input = work + "/input.sav";
  if (!WriteInput(input, cases)) {
    std::fprintf(stderr, "could not write %s\n", input.c_str());
    return 1;
  }

  WorkingState& s = State();
  s.Fn.TempDir = work;
  s.Kel.DataFile = input;
  s.Kel.FileType = 4;
  ResetGlobals();
  MetadataRec& meta = s.Data.Metadata;
  meta.NVar = kVars;
  for (int v = 1; v <= kVars; ++v) {
    meta.Var[v] = s.Data.EmptyVar;
    meta.Var[v].Name = "V" + std::to_string(v);
    meta.Var[v].IsCategorical = true;
  }
  if (!OpenSpssFile(input)) return 1;
  SpssStartPositions();

  auto start = std::chrono::steady_clock::now();
  SavError error;
  int64_t seen = 0;
  if (!ReadSavCases(input, [&seen](int64_t, const std::vector<SavValue>&) { return ++seen > 0; }, error)) return 1;
  const double bare = Seconds(start);

  start = std::chrono::steady_clock::now();
  if (!ExportSpssData()) return 1;
  const double exported = Seconds(start);

  // The protected text: the export with the first field of every tenth
  // case changed.
  const std::string safeText = work + "/SPSSSafe.Dat";
  {
    std::FILE* in = std::fopen((work + "/SPSSTemp.dat").c_str(), "rb");
    std::FILE* out = std::fopen(safeText.c_str(), "wb");
    if (in == nullptr || out == nullptr) return 1;
    char* line = nullptr;
    size_t capacity = 0;
    int64_t c = 0;
    while (getline(&line, &capacity, in) > 0) {
      if (c++ % 10 == 0) line[0] = line[1] = ' ', line[2] = '7';
      std::fputs(line, out);
    }
    std::free(line);
    std::fclose(in);
    std::fclose(out);
  }
  std::vector<SpssFieldPlace> places(kVars + 1);
  for (int v = 1; v <= kVars; ++v) places[v] = {meta.Var[v].StartPos, meta.Var[v].Length};
  const std::string safeSav = work + "/safe.sav";
  start = std::chrono::steady_clock::now();
  if (!WriteSafeSpssFile(safeSav, safeText, places)) return 1;
  const double written = Seconds(start);

  auto rate = [cases](double seconds) { return seconds > 0 ? cases / seconds : 0.0; };
  std::printf("spss bridge, %lld cases x %d variables (F3.0, F8.2, A8, row-compressed)\n",
              static_cast<long long>(cases), kVars);
  std::printf("  bare pass    %7.3f s  %10.0f cases/s\n", bare, rate(bare));
  std::printf("  export       %7.3f s  %10.0f cases/s  %5.2f x bare\n", exported, rate(exported), exported / bare);
  std::printf("  write-back   %7.3f s  %10.0f cases/s  %5.2f x bare\n", written, rate(written), written / bare);
  std::filesystem::remove_all(work);
  InstallMessageService(nullptr);
  return 0;
}
