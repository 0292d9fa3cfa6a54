// Numerical microaggregation and rank swapping through the main window's
// commands, against the same extract and library call made directly.
//
// Three numerical variables in fixed format are drawn from the engine
// benchmarks' generator (fixed seed). Each case opens the microaggregation
// window from the main window's command with the real engine and library,
// presses Go and times it; then the same extract (WriteVariablesInFile) and
// library call are made on fresh instances with no window and no sink. It
// prints the seconds of both and their ratio, the progress events and bar
// repaints of the run, the longest stretch without event processing while
// progress arrives (a 0 ms timer marks every pass of the event loop), and
// the longest gap between two progress events (a stretch the window cannot
// shorten).
//
// Cases: the heuristic (k = 3, three variables) at 10^5 records (10^6 with
// --large); the optimal method (k = 3, one variable) at 10^6; rank swapping
// (15 %, three variables) at 10^6; and a rank swap of one of those variables
// at 10^6, which takes one column of the previous change file and rewrites
// it. Then a variable of 10^5 codes with a label each (200,000 records, one
// table) is shown in the main window's right pane and in the PRAM window,
// both timed. Boxes are answered OK; the files go to a scratch folder under
// /tmp.
//
// Usage: protect_bench [--large] [folder, default /tmp]
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine/microdata_gen.h"
#include "engine/newzevir_ctrl.h"
#include "gui/core/components.h"
#include "gui/core/frm_main.h"
#include "gui/core/frm_splash.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/working_state.h"
#include "gui/protect/frm_micro_aggregation.h"
#include "sornelay/qual_micro_agg.h"
#include "tavelorn/tavelorn_ctrl.h"

using namespace zev::gui;

namespace {

double Now() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

class OkMessages : public MessageService {
 public:
  int32_t Box(const std::string& prompt, int32_t style, const std::string&) override {
    if ((style & 0xF0) == kMsgCritical) std::fprintf(stderr, "message: %s\n", prompt.c_str());
    return (style & 0x0F) == kMsgYesNo ? kAnswerYes : kAnswerOk;
  }
};
class NoDialogs : public FileDialogService {
 public:
  std::string Ask(const FileDialogRequest&) override { return ""; }
};
class ThrowingExit : public ExitService {
 public:
  [[noreturn]] void End(int32_t code) override { throw ProgramEnded(code); }
};
class MemorySettings : public SettingsStore {
 public:
  std::string GetSetting(const std::string& s, const std::string& k, const std::string& d) override {
    const auto it = values_.find(s + "/" + k);
    return it == values_.end() ? d : it->second;
  }
  void SaveSetting(const std::string& s, const std::string& k, const std::string& v) override {
    values_[s + "/" + k] = v;
  }

 private:
  std::map<std::string, std::string> values_;
};
class ScriptedModal : public ModalService {
 public:
  int Show(QDialog& dialog) override {
    dialog.show();
    if (dialog.objectName() == QLatin1String("frmSplash")) {
      static_cast<frmSplash&>(dialog).CloseSplash();
    } else if (handler) {
      handler(dialog);
    }
    dialog.hide();
    return dialog.result();
  }
  std::function<void(QDialog&)> handler;
};

// Counts the progress events and keeps their times.
class ProgressCounter : public _INewZeVirCtrlEvents, public _ITavelornCtrlEvents {
 public:
  void UpdateProgress(int16_t) override { times.push_back(Now()); }
  std::vector<double> times;
};

struct Case {
  const char* name;
  int32_t maType;                 // 1 microaggregation, 2 rank swapping
  std::vector<int32_t> vars;      // 1-based, in selection order
  bool optimal = false;
  int32_t parameter = 3;          // k or the swap percentage
  bool large = true;              // on the 10^6 file
};

struct Figures {
  double go = 0, direct = 0;
  size_t events = 0;
  int repaints = 0;
  double stretch = 0;  // seconds
  double eventGap = 0;  // longest gap between two progress events, seconds
};

// Longest stretch without event processing from the first progress event to
// the last: ticks are the passes of the event loop.
double LongestStretch(const std::vector<double>& events, std::vector<double> ticks) {
  if (events.empty()) return 0;
  const double first = events.front(), last = events.back();
  std::vector<double> marks{first};
  for (double t : ticks) {
    if (t > first && t < last) marks.push_back(t);
  }
  marks.push_back(last);
  std::sort(marks.begin(), marks.end());
  double longest = 0;
  for (size_t i = 1; i < marks.size(); ++i) longest = std::max(longest, marks[i] - marks[i - 1]);
  return longest;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool large = false;
  std::string folder = "/tmp";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--large") {
      large = true;
    } else {
      folder = arg;
    }
  }
  const std::string dir = folder + "/zev_protect_bench_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);

  OkMessages messages;
  NoDialogs dialogs;
  ThrowingExit exits;
  MemorySettings settings;
  ScriptedModal modal;
  InstallMessageService(&messages);
  InstallFileDialogService(&dialogs);
  InstallExitService(&exits);
  InstallSettingsStore(&settings);
  InstallModalService(&modal);
  Factories().engine = [] { return std::make_unique<zev::NewZeVirCtrl>(); };
  Factories().tavelorn = [] { return std::make_unique<zev::tavelorn::TavelornCtrl>(); };
  Factories().qualMicroAgg = [] { return std::make_unique<zev::QualMicroAgg>(); };

  // The two files: three numerical variables of 8 bytes.
  auto spec = [](int64_t records) {
    zev::bench::GenSpec s;
    s.records = records;
    s.seed = 4711;
    for (int v = 0; v < 3; ++v) s.vars.push_back({zev::bench::GenKind::kNumeric, 8, 0});
    return s;
  };
  const zev::bench::GenSpec small = spec(100000), big = spec(1000000);
  const std::string smallFile = dir + "/numeric_1e5.asc", bigFile = dir + "/numeric_1e6.asc";
  zev::bench::WriteMicrodata(smallFile, small);
  zev::bench::WriteMicrodata(bigFile, big);

  const std::vector<Case> cases = {
      {"heuristic k=3, 3 variables", 1, {1, 2, 3}, false, 3, large},
      {"optimal k=3, 1 variable", 1, {1}, true, 3, true},
      {"rank swap 15%, 3 variables", 2, {1, 2, 3}, false, 15, true},
      {"rank swap 15%, 1 column taken over", 2, {2}, false, 15, true},
  };

  std::printf(
      "| case | records | Go s | direct s | ratio | progress events | repaints | longest stretch ms | longest gap "
      "between events ms |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  int32_t lastRecords = 0;
  std::unique_ptr<frmMain> main;
  std::string openFile;
  for (const Case& c : cases) {
    const zev::bench::GenSpec& s = c.large ? big : small;
    const std::string& data = c.large ? bigFile : smallFile;
    if (openFile != data) {
      // The main window with the file explored, as after opening it.
      main.reset();
      main = std::make_unique<frmMain>();
      State().Fn.TempDir = dir;
      ResetGlobals();
      State().Kel.DataFile = data;
      State().Kel.FileType = 1;
      MetadataRec& m = State().Data.Metadata;
      m.NVar = 3;
      for (int v = 1; v <= 3; ++v) {
        VarRec& var = m.Var[v];
        var = State().Data.EmptyVar;
        var.Name = "V" + std::to_string(v);
        var.StartPos = 1 + 8 * (v - 1);
        var.Length = 8;
        var.Decimals = 1;
        var.IsNumeric = true;
        var.Missing1 = "99999999";
      }
      if (!zev::bench::DeclareVariables(*main->VirOcx, s)) return 1;
      int32_t code = 0, line = 0, var = 0;
      if (!main->VirOcx->ExploreFile(data, code, line, var)) return 1;
      openFile = data;
    }

    ProgressCounter counter;
    const int32_t engineCookie = main->VirOcx->Advise(&counter);
    const int32_t libraryCookie = main->TavelornDll->Advise(&counter);
    std::vector<double> ticks;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ticks.push_back(Now()); });
    Figures f;
    const int repaintsBefore = main->ProgressRepaints();
    modal.handler = [&](QDialog& d) {
      auto& w = static_cast<frmMicroAggregation&>(d);
      for (int32_t v : c.vars) {
        w.ListAll->clearSelection();
        w.ListAll->topLevelItem(v - 1)->setSelected(true);
        w.cmdMoveAToB_Click();
      }
      (c.maType == 1 ? w.txtMinRec : w.txtRankSwapPerc)->setText(QString::number(c.parameter));
      w.chkOptimal->setChecked(c.optimal);
      tick.start();
      const double start = Now();
      w.cmdGo_Click();
      f.go = Now() - start;
      tick.stop();
      w.accept();
    };
    const int32_t before = State().Data.NChangeFiles;
    if (c.maType == 1) {
      main->mnuModifyMicroaggregation_Click();
    } else {
      main->mnuModifyRankSwap_Click();
    }
    if (State().Data.NChangeFiles != before + 1) {
      std::fprintf(stderr, "%s: the run was not registered\n", c.name);
      return 1;
    }
    main->VirOcx->Unadvise(engineCookie);
    main->TavelornDll->Unadvise(libraryCookie);
    f.events = counter.times.size();
    f.repaints = main->ProgressRepaints() - repaintsBefore;
    f.stretch = LongestStretch(counter.times, ticks);
    for (size_t i = 1; i < counter.times.size(); ++i) {
      f.eventGap = std::max(f.eventGap, counter.times[i] - counter.times[i - 1]);
    }

    // The same extract and call, directly.
    {
      zev::NewZeVirCtrl engine;
      zev::tavelorn::TavelornCtrl library;
      if (!zev::bench::DeclareVariables(engine, s)) return 1;
      const std::string extract = dir + "/direct.tmp", out = dir + "/directout.tmp";
      std::vector<int32_t> vars = c.vars;
      const auto m = static_cast<int32_t>(vars.size());
      int32_t code = 0;
      const double start = Now();
      bool ok = engine.WriteVariablesInFile(data, extract, m, vars.data(), ",", code);
      if (ok && c.maType == 1) {
        int32_t sizes[1] = {m};
        ok = library.DoMicroAggregation(extract, out, m, ",", c.parameter, 1, c.optimal ? 1 : 0, sizes);
      } else if (ok) {
        ok = library.DoRankSwap(extract, out, ",", m, c.parameter, code);
      }
      f.direct = Now() - start;
      if (!ok) return 1;
    }
    lastRecords = static_cast<int32_t>(s.records);
    std::printf("| %s | %d | %.2f | %.2f | %.2f | %zu | %d | %.0f | %.0f |\n", c.name, lastRecords, f.go, f.direct,
                f.direct > 0 ? f.go / f.direct : 0.0, f.events, f.repaints, f.stretch * 1000, f.eventGap * 1000);
    std::fflush(stdout);
  }
  main.reset();

  // A variable of 10^5 codes with a label each: the main window's right
  // pane and the PRAM window showing it.
  {
    zev::bench::GenSpec codes;
    codes.records = 200000;
    codes.seed = 4711;
    codes.vars = {{zev::bench::GenKind::kDistinct, 6, 100000}, {zev::bench::GenKind::kCategorical, 1, 2}};
    const std::string data = dir + "/codes.asc";
    zev::bench::WriteMicrodata(data, codes);
    std::string labels;
    for (int c = 1; c <= 100000; ++c) labels += std::to_string(c) + ",Label of code " + std::to_string(c) + "\r\n";
    const std::string codelist = dir + "/codes.cdl";
    std::FILE* file = std::fopen(codelist.c_str(), "wb");
    std::fwrite(labels.data(), 1, labels.size(), file);
    std::fclose(file);

    main = std::make_unique<frmMain>();
    State().Fn.TempDir = dir;
    ResetGlobals();
    State().Kel.DataFile = data;
    State().Kel.FileType = 1;
    MetadataRec& m = State().Data.Metadata;
    m.NVar = 2;
    for (int v = 1; v <= 2; ++v) {
      VarRec& var = m.Var[v];
      var = State().Data.EmptyVar;
      var.Name = v == 1 ? "CODE" : "SEX";
      var.StartPos = v == 1 ? 1 : 7;
      var.Length = v == 1 ? 6 : 1;
      var.IsCategorical = true;
      var.InTable = true;
      var.Missing1 = std::string(static_cast<size_t>(var.Length), '9');
    }
    m.Var[1].CodelistFile = codelist;
    State().Data.NTab = 1;
    INewZeVirCtrl& engine = *main->VirOcx;
    if (!zev::bench::DeclareVariables(engine, codes)) return 1;
    int32_t code = 0, line = 0, var = 0;
    if (!engine.ExploreFile(data, code, line, var) || !engine.SetNumberTab(1)) return 1;
    const int32_t tableVars[2] = {1, 2};
    int32_t table = 0;
    if (!engine.SetTable(1, 3, 2, tableVars, false, 0) || !engine.ComputeTables(code, table)) return 1;
    main->show();
    main->RefreshLeftPane(1);
    double start = Now();
    main->RefreshRightPane(1);
    QCoreApplication::processEvents();
    const double pane = Now() - start;
    const int paneRows = main->ListView2->topLevelItemCount();
    int pramRows = 0;
    modal.handler = [&pramRows](QDialog& d) {
      QCoreApplication::processEvents();
      pramRows = d.findChild<QTreeWidget*>(QStringLiteral("lstCodes"))->topLevelItemCount();
      d.accept();
    };
    start = Now();
    main->mnuModifyPRAMSpecification_Click();
    const double pram = Now() - start;
    std::printf("\n| window | codes shown | seconds |\n|---|---|---|\n");
    std::printf("| right pane of the main window | %d | %.2f |\n", paneRows, pane);
    std::printf("| PRAM window, opened | %d | %.2f |\n", pramRows, pram);
    main.reset();
  }

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
