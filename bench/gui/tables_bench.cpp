// The tables road of the workbench on synthetic data, through the same
// plain logic the windows forward to:
// - generating 10,700 rows (all tables up to dimension 3 of 40 identifying
//   variables, every question answered Yes) and showing them in the
//   combinations dialog's list;
// - Calculate tables on 10^6 records of 20 categorical variables with
//   households and a weight, 20 tables of 2 to 4 variables, one of them a
//   risk table: the total, the share outside the engine calls and the
//   longest gap between two progress events;
// - the overview rows of 10,700 tables counted on a small file (every
//   GetTableUC of a fill);
// - the risk chart of that risk table, offscreen: opening (histogram,
//   threshold, rate, one render), the cumulative redraw, a slider release,
//   a rate search and the household chart with its household risk.
//
// Usage: tables_bench [records, default 1000000] [folder, default /tmp]
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <QSlider>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/engine/microdata_gen.h"
#include "engine/newzevir_ctrl.h"
#include "engine/runtime/number_format.h"
#include "gui/core/busy_guard.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"
#include "gui/tables/calculate_tables.h"
#include "gui/tables/frm_risk_chart.h"
#include "gui/tables/spec_combi.h"
#include "gui/tables/risk_chart_math.h"
#include "gui/tables/table_generation.h"
#include "gui/tables/table_list.h"
#include "gui/tables/table_overview.h"

using namespace zev::bench;
using namespace zev::gui;

namespace {

class PrintedMessages : public MessageService {
 public:
  // Questions are answered Yes; other boxes are printed.
  int32_t Box(const std::string& prompt, int32_t style, const std::string&) override {
    if ((style & 0x0F) != kMsgYesNo) std::printf("  box: %s\n", prompt.c_str());
    return kAnswerYes;
  }
};

class MemorySettings : public SettingsStore {
 public:
  std::string GetSetting(const std::string&, const std::string& key, const std::string& def) override {
    const auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
  }
  void SaveSetting(const std::string&, const std::string& key, const std::string& value) override {
    values_[key] = value;
  }

 private:
  std::map<std::string, std::string> values_;
};

// Measures the gaps between progress events.
class ProgressClock : public _INewZeVirCtrlEvents {
 public:
  void UpdateProgress(int16_t) override {
    const double now = NowSeconds();
    if (last_ > 0) longest = std::max(longest, now - last_);
    last_ = now;
    ++events;
  }
  void Start() { last_ = NowSeconds(); }
  void Stop() {
    UpdateProgress(100);
    last_ = 0;
  }
  double longest = 0;
  int64_t events = 0;

 private:
  double last_ = 0;
};

ListPrompts YesToAll() {
  return {[](const std::string&, const std::string&) { return true; }, [](const std::string& m) {
            std::printf("  refused: %s\n", m.c_str());
          }};
}

// The working state's variables for spec, as its metadata file would give
// them: fixed columns, missing codes of 9s, identifying categoricals.
void DescribeVariables(const GenSpec& spec) {
  MetadataRec& m = State().Data.Metadata;
  m.NVar = 0;
  int32_t pos = 1;
  int32_t categorical = 0;
  for (const GenVariable& g : spec.vars) {
    VarRec& v = m.Var[static_cast<size_t>(++m.NVar)];
    v = VarRec{};
    v.StartPos = pos;
    v.Length = g.width;
    pos += g.width;
    v.IsHHIdent = g.kind == GenKind::kHouseholdId;
    v.IsCategorical = g.kind == GenKind::kCategorical || g.kind == GenKind::kDistinct;
    v.IsNumeric = g.kind == GenKind::kNumeric;
    v.IsWeight = g.kind == GenKind::kWeight;
    v.Decimals = v.IsNumeric || v.IsWeight ? 1 : 0;
    if (!v.IsWeight) v.Missing1 = std::string(static_cast<size_t>(g.width), '9');
    v.Name = v.IsCategorical ? "C" : "V";
    v.Name += std::to_string(v.IsCategorical ? ++categorical : m.NVar);
    v.IdLevel = v.IsCategorical ? 1 : 0;
  }
  State().Kel.FileType = 1;
}

double Ms(double start) { return (NowSeconds() - start) * 1000.0; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  PrintedMessages messages;
  MemorySettings settings;
  InstallMessageService(&messages);
  InstallSettingsStore(&settings);
  InstallBusyEventFilter();
  State().Fn.TempDir = folder;
  bool ok = true;

  // 1. Generation.
  {
    GenSpec spec;
    for (int i = 0; i < 40; ++i) spec.vars.push_back({GenKind::kCategorical, 1, 5});
    DescribeVariables(spec);
    zev::NewZeVirCtrl idle;
    SpecCombi combinations(idle);
    combinations.Tresh.fill(3);
    combinations.GenerateDim = 3;
    const double start = NowSeconds();
    combinations.GenerateTables(2);
    const double ms = Ms(start);
    std::printf("generation: %zu rows (40 identifying variables, dimension 3) shown in lstTables in %.1f ms\n",
                combinations.Tables().Size(), ms);
    ok = ok && combinations.lstTables->topLevelItemCount() == 10700;
  }

  // 2. Calculate tables.
  const std::string path = folder + "/zev_tables_bench.asc";
  zev::NewZeVirCtrl engine;
  ProgressClock clock;
  engine.Advise(&clock);
  {
    const GenSpec spec = CensusLike(records, 20);
    const uint64_t bytes = WriteMicrodata(path, spec);
    DescribeVariables(spec);
    State().Kel.DataFile = path;
    TableList list;
    // 20 tables of 2 to 4 of the categorical variables 2..21; the first,
    // of variables of its own, is the risk table.
    const std::vector<std::vector<int32_t>> tables = {
        {2, 3, 4}, {5, 6}, {5, 7}, {6, 8, 9}, {7, 8}, {9, 10, 11, 12}, {10, 13}, {11, 14, 15}, {12, 16},
        {13, 17, 18}, {14, 19}, {15, 20, 21}, {16, 17}, {18, 19, 20}, {5, 21}, {6, 7, 13, 14},
        {8, 10}, {9, 15, 16}, {11, 17}, {12, 18, 19, 21}};
    for (const auto& t : tables) list.AddTable("3", t, true, YesToAll());
    size_t risk = 0;
    list.SetRisk(risk, 1, YesToAll());
    std::array<int32_t, 11> tresh{};
    double engineSeconds = 0;
    double callStart = 0;
    std::string pass;
    std::string slowestPass;
    double longestBefore = 0;
    CalculateUi ui{[&](const std::string& label) {
                     if (clock.longest > longestBefore) slowestPass = pass;
                     longestBefore = clock.longest;
                     if (!label.empty()) pass = label;
                   },
                   [&](bool busy) {
                     if (busy) {
                       callStart = NowSeconds();
                     } else {
                       engineSeconds += NowSeconds() - callStart;
                     }
                   }};
    clock.Start();
    const double start = NowSeconds();
    const CalculateResult result = CalculateTables(engine, list, "3", tresh, ui);
    const double total = NowSeconds() - start;
    clock.Stop();
    std::printf(
        "calculate: %lld records (%llu bytes), %zu tables: %s in %.2f s; outside engine calls %.2f ms (%.3f %%); "
        "longest gap between progress events %.1f ms (%s) over %lld events\n",
        static_cast<long long>(records), static_cast<unsigned long long>(bytes), list.Size(),
        result == CalculateResult::Done ? "done" : "FAILED", total, (total - engineSeconds) * 1000,
        100 * (total - engineSeconds) / total, clock.longest * 1000, slowestPass.c_str(),
        static_cast<long long>(clock.events));
    ok = ok && result == CalculateResult::Done;
  }

  // 4. The risk chart of the risk table (table 1).
  if (ok) {
    double start = NowSeconds();
    {
      frmRiskChart chart(engine);
      chart.show();
      chart.grab();
      std::printf("risk chart: individual open (histogram, threshold, rate, one render) %.1f ms\n", Ms(start));
      start = NowSeconds();
      chart.chkCumulative->setChecked(true);
      chart.chkCumulative_Click();
      chart.grab();
      std::printf("risk chart: cumulative redraw %.1f ms\n", Ms(start));
      start = NowSeconds();
      chart.sldRisk->setValue(70);
      chart.sldRisk_Release();
      std::printf("risk chart: slider release %.1f ms\n", Ms(start));
      start = NowSeconds();
      chart.txtRate->setText(QString::fromStdString(zev::FormatFixed(chart.Ksi * 50, 6)));
      chart.cmdCalc_Click(3);
      std::printf("risk chart: rate search for Ksi / 2 %.1f ms (threshold %.6f)\n", Ms(start), chart.CurrentRisk);
      ok = ok && chart.NClasses == 100;
      chart.cmdCancel_Click();
    }
    State().Data.HHRiskValid = false;  // as after a recode: the household risk is computed anew
    start = NowSeconds();
    {
      frmRiskChart chart(engine);
      chart.HouseholdRiskChart = true;
      chart.show();
      chart.grab();
      std::printf("risk chart: household open with its household risk %.1f ms (%d households)\n", Ms(start),
                  engine.NumberOfHouseholds());
      chart.cmdCancel_Click();
    }
  }
  engine.Unadvise(1);
  std::filesystem::remove(path);

  // 3. The overview of 10,700 tables on a small file.
  {
    GenSpec spec;
    spec.records = 2000;
    for (int i = 0; i < 40; ++i) spec.vars.push_back({GenKind::kCategorical, 1, 5});
    const std::string small = folder + "/zev_tables_bench_small.asc";
    WriteMicrodata(small, spec);
    DescribeVariables(spec);
    State().Kel.DataFile = small;
    TableList list;
    std::array<int32_t, 11> tresh{};
    tresh.fill(3);
    GenerateAllTables(list, 3, tresh, YesToAll());
    zev::NewZeVirCtrl overviewEngine;
    const CalculateResult result = CalculateTables(overviewEngine, list, "3", tresh, {});
    double best = 1e9;
    size_t rows = 0;
    for (int run = 0; run < 3 && result == CalculateResult::Done; ++run) {
      const double start = NowSeconds();
      rows = TableCollectionRows(overviewEngine, 3, 0, true).size();
      best = std::min(best, Ms(start));
    }
    std::printf("overview: %zu sub-tables of %zu tables, one fill %.1f ms (best of 3)\n", rows, list.Size(), best);
    ok = ok && result == CalculateResult::Done && rows == 10700;
    std::filesystem::remove(small);
  }
  InstallMessageService(nullptr);
  InstallSettingsStore(nullptr);
  return ok ? 0 : 1;
}
