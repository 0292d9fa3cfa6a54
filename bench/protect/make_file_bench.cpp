// The plain Make-file road for a synthetic fixed-format file of 1,000,000
// census-like records in households of 1 to 6 members: eight categorical
// identifiers of 5 to 40 codes (skewed, so that rare combinations exist) in
// three tables of threshold 3, two numeric variables replaced from one
// change file of two columns, and a weight. The road runs as the window
// "Make the protected file" runs it after the name is chosen: the change
// files registered, the options sent, MakeFileSafe with suppression by
// weights (household identifier kept), the safe metadata file and the
// report, against a progress sink that counts its events.
//
// Prints the seconds of MakeFileSafe alone and of the whole road, and the
// events the sink got. The road around MakeFileSafe (registering, options,
// ".rds", report) does not grow with the records.
//
// Usage: make_file_bench [records, default 1000000] [folder, default /tmp]
// The seed is fixed, so every run writes the same files; they are removed
// at the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/engine/microdata_gen.h"
#include "engine/newzevir_ctrl.h"
#include "gui/core/services.h"
#include "gui/core/working_state.h"
#include "gui/protect/html_report.h"
#include "gui/protect/make_protected_file.h"
#include "gui/protect/safe_metadata.h"

using namespace zev::bench;
using namespace zev::gui;

namespace {

// Two numeric variables (24-29, 30-35), weight 36-41.
bool WriteFiles(const std::string& path, const std::string& changes, int64_t records) {
  return WriteHouseholdFiles(path, changes, records, 2, 7) != 0;
}

// The working state as the metadata file and Calculate tables leave it,
// and the same variables and tables in the engine.
bool Load(zev::NewZeVirCtrl& engine, const std::string& data) {
  WorkingState& s = State();
  s.Kel.DataFile = data;
  s.Kel.FileType = 1;
  s.Data.MethodCodes = {"XX", "MA", "RS", "QM", "QR", "SU"};
  MetadataRec& m = s.Data.Metadata;
  auto add = [&m](const std::string& name, int32_t start, int32_t length, int32_t decimals) -> VarRec& {
    VarRec& v = m.Var[static_cast<size_t>(++m.NVar)];
    v.Name = name;
    v.StartPos = start;
    v.Length = length;
    v.Decimals = decimals;
    v.SuppressWeight = 50;
    v.PramBandwidth = -1;
    return v;
  };
  add("HHID", 1, 7, 0).IsHHIdent = true;
  for (int v = 0; v < 8; ++v) {
    VarRec& var = add("ID" + std::to_string(v + 1), 8 + 2 * v, 2, 0);
    var.IsCategorical = true;
    var.Missing1 = "99";
    var.SuppressWeight = 10 * (v + 2);
  }
  for (int k = 0; k < 2; ++k) {
    VarRec& var = add("NUM" + std::to_string(k + 1), 24 + 6 * k, 6, 0);
    var.IsNumeric = true;
    var.Missing1 = "999999";
    var.ChangeFileNo = 1;
    var.ChangeColumn = k + 1;
    var.ChangeMethod = 1;
  }
  VarRec& weight = add("WEIGHT", 36, 6, 2);
  weight.IsNumeric = true;
  weight.IsWeight = true;
  s.Data.HHIdentPresent = true;
  s.Data.NChangeFiles = 1;
  s.Data.ChangeFiles[1].Method = 1;
  s.Data.ChangeFiles[1].Param[1] = 3;

  engine.SetInFileInfo(true, "", false);
  bool ok = engine.SetNumberVar(m.NVar);
  for (int32_t i = 1; ok && i <= m.NVar; ++i) {
    const VarRec& v = m.Var[static_cast<size_t>(i)];
    ok = engine.SetVariable(i, v.StartPos, v.Length, v.Decimals, v.Missing1, v.Missing2, v.IsHHIdent, false,
                            v.IsCategorical, v.IsNumeric, v.IsWeight, 0);
  }
  int32_t error = 0, line = 0, var = 0, table = 0;
  ok = ok && engine.ExploreFile(data, error, line, var);
  const int32_t tables[3][4] = {{3, 2, 3, 4}, {3, 2, 3, 5}, {3, 3, 4, 5}};
  ok = ok && engine.SetNumberTab(3);
  s.Data.NTab = 3;
  s.Data.MaxDim = 4;
  s.Data.TableVars.assign(6, std::vector<int32_t>(4, 0));
  for (int t = 0; ok && t < 3; ++t) {
    ok = engine.SetTable(t + 1, tables[t][0], 3, &tables[t][1], false, 0);
    for (int row = 0; row < 4; ++row) s.Data.TableVars[static_cast<size_t>(row) + 1][static_cast<size_t>(t) + 1] = tables[t][row];
    for (int d = 1; d < 4; ++d) m.Var[static_cast<size_t>(tables[t][d])].InTable = true;
  }
  return ok && engine.ComputeTables(error, table);
}

class CountingSink : public _INewZeVirCtrlEvents {
 public:
  void UpdateProgress(int16_t) override { ++events; }
  int64_t events = 0;
};

class QuietMessages : public MessageService {
 public:
  int32_t Box(const std::string& prompt, int32_t, const std::string&) override {
    std::fprintf(stderr, "message: %s\n", prompt.c_str());
    return kAnswerOk;
  }
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string stem = folder + "/zev_make_file_bench";
  const std::string data = stem + ".asc";
  State().Fn.TempDir = folder;
  const std::string changes = folder + "/virekMA1out.tmp";
  QuietMessages messages;
  InstallMessageService(&messages);
  if (!WriteFiles(data, changes, records)) {
    std::printf("cannot write the files in %s\n", folder.c_str());
    return 1;
  }
  auto engine = std::make_unique<zev::NewZeVirCtrl>();
  engine->SetTestSeed(7);
  if (!Load(*engine, data)) {
    std::printf("the engine refused the data\n");
    return 1;
  }
  CountingSink sink;
  const int32_t cookie = engine->Advise(&sink);
  MakeFileChoices choices;
  choices.SafeName = stem + ".saf";
  choices.WithPrior = true;
  ReportContext context{"30-Dec-2026", "12:00:00", '.', "file:///opt/zevirek/ZEVIREK.css", 1, 0, 0};

  const auto road = std::chrono::steady_clock::now();
  bool ok = RegisterChangeFiles(*engine).empty() && SendVariableOptions(*engine, State().Data.Metadata).empty();
  const auto write = std::chrono::steady_clock::now();
  ok = ok && WriteProtectedFile(*engine, State(), choices);
  const double makeFileSafe = Since(write);
  ok = ok && WriteSafeMetadata(*engine, choices.SafeName) && WriteReport(*engine, choices, context);
  const double whole = Since(road);
  engine->Unadvise(cookie);
  if (!ok) {
    std::printf("the road failed\n");
    return 1;
  }
  std::printf("records %lld, suppression by weights, one change file of two columns\n",
              static_cast<long long>(records));
  std::printf("MakeFileSafe     %8.3f s\n", makeFileSafe);
  std::printf("whole road       %8.3f s\n", whole);
  std::printf("road beyond it   %8.3f s\n", whole - makeFileSafe);
  std::printf("progress events  %8lld\n", static_cast<long long>(sink.events));
  InstallMessageService(nullptr);
  for (const std::string& path : {data, changes, choices.SafeName, stem + ".rds", stem + ".html"}) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  return 0;
}
