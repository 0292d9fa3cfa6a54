// The check over every window of the workbench: each window is built with
// the service doubles and fake components, shown, and must show every text
// whole (TextShortfalls), keep its named controls from overlapping, and (the
// main window at its default size) show every toolbar button. ctest runs
// this program at 96 dpi and at 144 dpi (QT_FONT_DPI=144) twice: with Qt's
// scaling (device pixel ratio 1.5) and without it (logical DPI 144).
//
// The list below names every window class of the workbench. The check
// fails when the sources under gui/ declare a window class that the list
// lacks, so a new window joins the list in the commit that adds it. A class
// derived from QWidget that is a control inside windows, not a window, goes
// in kNotWindows instead.
//
// With ZEV_SCREENSHOTS set to a folder, every window is saved there as
// <class>_<state>_<dpi>[_unscaled].png.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/core/dlg_open_file.h"
#include "gui/core/dlg_virek_input.h"
#include "gui/core/frm_about.h"
#include "gui/core/frm_generate_param.h"
#include "gui/core/frm_main.h"
#include "gui/core/frm_splash.h"
#include "gui/core/metadata_file.h"
#include "gui/core/open_microdata.h"
#include "gui/core/spec_metadata.h"
#include "gui/core/widget_helpers.h"
#include "gui/protect/frm_global_recode.h"
#include "gui/protect/frm_inspect_sull.h"
#include "gui/protect/frm_micro_aggregation.h"
#include "gui/protect/frm_numeric_vars.h"
#include "gui/protect/frm_spec_pram.h"
#include "gui/protect/frm_output.h"
#include "gui/protect/frm_view_report.h"
#include "gui/protect/html_report.h"
#include "gui/tables/frm_generate.h"
#include "gui/tables/frm_risk_chart.h"
#include "gui/tables/frm_select_bir.h"
#include "gui/tables/frm_show_tables.h"
#include "gui/tables/spec_combi.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

const char* kFixedMeta =
    "HHNUMBER 1 6\r\n  <HOUSE_ID>\r\nREGION 7 2 \"99\"\r\n  <RECODABLE>\r\n  <IDLEVEL> 1\r\n"
    "INCOME 9 8 \"99999999\"\r\n  <NUMERIC>\r\n  <DECIMALS> 2\r\nWEIGHT 17 4\r\n  <WEIGHT>\r\n";

// Opens a fixed-format pair, so that windows showing metadata have some.
void OpenFixedPair(WindowFixture& fx) {
  ZeKelVirekData& kel = State().Kel;
  kel.DataFile = fx.Write("census.asc", "00000101000012501000\r\n");
  kel.MetaFile = fx.Write("census.rdx", kFixedMeta);
  kel.FileType = 1;
  kel.FilesChosen = 1;
  ResetGlobals();
  LeesRDX();
}

// Fake components for the windows that take them; they outlive every window.
FakeEngine& SharedEngine() {
  static FakeEngine engine;
  return engine;
}
FakeTavelorn& SharedTavelorn() {
  static FakeTavelorn tavelorn;
  return tavelorn;
}

std::unique_ptr<QWidget> MicroAggregation(WindowFixture& fx, int32_t maType) {
  OpenFixedPair(fx);
  auto window = std::make_unique<frmMicroAggregation>(SharedEngine(), SharedTavelorn(), maType);
  window->ListAll->topLevelItem(0)->setSelected(true);
  window->cmdMoveAToB_Click();
  return window;
}

// Make the protected file for the fixed pair, REGION in a table.
std::unique_ptr<QWidget> Output(WindowFixture& fx, bool testMode) {
  OpenFixedPair(fx);
  State().Data.Metadata.Var[2].InTable = true;
  State().Data.HHIdentPresent = true;
  State().Data.HasRiskTable = testMode;
  State().Kel.TestMode = testMode;
  return std::make_unique<frmOutput>(&SharedEngine());
}

// The viewer showing a report of the fixed pair.
std::unique_ptr<QWidget> ReportViewer(WindowFixture& fx) {
  OpenFixedPair(fx);
  State().Data.Metadata.Var[2].InTable = true;
  MakeFileChoices choices;
  choices.SafeName = fx.Dir() + "/census.saf";
  // The style sheet beside the program, as the window links it.
  const std::string sheet = QUrl::fromLocalFile(QString::fromStdString(ProgramFolder() + "/ZEVIREK.css"))
                                .toString(QUrl::FullyEncoded)
                                .toStdString();
  ReportContext context{"30-Dec-2026", "04:05:06", '.', sheet, 1, 0, 0};
  WriteReport(SharedEngine(), choices, context);
  State().Kel.ShowFile = fx.Dir() + "/census.html";
  return std::make_unique<frmViewReport>();
}

// A risk state of n risk tables over REGION (tables 1..n).
void RiskState(int32_t n) {
  ZeVirekData& d = State().Data;
  d.NTab = n;
  d.MaxDim = 2;
  d.TableVars.assign(4, std::vector<int32_t>(static_cast<size_t>(n) + 1, 0));
  for (int32_t t = 1; t <= n; ++t) {
    d.TableVars[1][static_cast<size_t>(t)] = 3;
    d.TableVars[2][static_cast<size_t>(t)] = 2;
    d.RiskTables[static_cast<size_t>(t)] = RiskTableRec{t, 0, 0, 50, 0, 50};
  }
  d.NRiskTables = n;
  d.HasRiskTable = true;
  d.HHRiskValid = true;
}

// The risk chart of one table on a scripted engine.
std::unique_ptr<QWidget> RiskChart(WindowFixture& fx, bool household, bool cumulative) {
  OpenFixedPair(fx);
  RiskState(1);
  static FakeEngine engine;
  for (const char* op : {"GetBIRHistogramData", "GetBHRHistogramData", "SetBirThreshold", "SetBHRThreshold",
                         "ComputeBIRRateThreshold"}) {
    engine.results[op] = true;
  }
  engine.logMin = -9;
  engine.logMax = -1;
  engine.classFreq = {40, 25, 12, 7, 3};
  engine.rateAt = [](double cap) { return cap / 4; };
  auto chart = std::make_unique<frmRiskChart>(engine);
  chart->HouseholdRiskChart = household;
  chart->chkCumulative->setChecked(cumulative);
  return chart;
}

struct WindowCase {
  const char* className;  // the class as declared under gui/
  const char* state;      // the state it is shown in, part of the screenshot's name
  std::function<std::unique_ptr<QWidget>(WindowFixture&)> make;
};

// Every window of the workbench, each in the states worth seeing.
std::vector<WindowCase> Windows() {
  return {
      {"frmMain", "default", [](WindowFixture&) { return std::make_unique<frmMain>(); }},
      {"frmMain", "quickStart",
       [](WindowFixture& fx) {
         fx.settings.SaveSetting("Tib", "TibKnop", "True");
         return std::make_unique<frmMain>();
       }},
      {"frmAbout", "default", [](WindowFixture&) { return std::make_unique<frmAbout>(); }},
      {"frmAbout", "testMode",
       [](WindowFixture&) {
         State().Kel.TestMode = true;
         return std::make_unique<frmAbout>();
       }},
      {"frmSplash", "default", [](WindowFixture&) { return std::make_unique<frmSplash>(); }},
      {"dlgOpenFile", "bothFiles",
       [](WindowFixture& fx) {
         OpenFixedPair(fx);
         State().Kel.OpenDlgSpec = OpenDlgRec{"Microdata", "Metadata", "Open Microdata", "", ""};
         return std::make_unique<dlgOpenFile>();
       }},
      {"dlgOpenFile", "noMetadata",
       [](WindowFixture& fx) {
         State().Kel.DataFile = fx.Write("census.asc", "1\r\n");
         State().Kel.OpenDlgSpec = OpenDlgRec{"Microdata", "Metadata", "Open Microdata", "", ""};
         return std::make_unique<dlgOpenFile>();
       }},
      {"dlgVirekInput", "default",
       [](WindowFixture&) {
         auto dialog = std::make_unique<dlgVirekInput>();
         dialog->lblInputdlg->setText(QStringLiteral("Number of digits to truncate"));
         dialog->TxtInput->setText(QStringLiteral("1"));
         return dialog;
       }},
      {"Specmetadata", "fixed",
       [](WindowFixture& fx) {
         OpenFixedPair(fx);
         return std::make_unique<Specmetadata>();
       }},
      {"Specmetadata", "free",
       [](WindowFixture& fx) {
         OpenFixedPair(fx);
         State().Kel.FileType = 3;
         State().Kel.Separator = ";";
         return std::make_unique<Specmetadata>();
       }},
      {"frmGenerateParam", "default", [](WindowFixture&) { return std::make_unique<frmGenerateParam>(); }},
      {"frmGlobalRecode", "default",
       [](WindowFixture& fx) -> std::unique_ptr<QWidget> {
         OpenFixedPair(fx);
         VarRec& region = State().Data.Metadata.Var[2];
         region.InTable = true;
         region.Recoded = true;
         return std::make_unique<frmGlobalRecode>(SharedEngine(), 1);
       }},
      {"frmSpecPRAM", "default",
       [](WindowFixture& fx) -> std::unique_ptr<QWidget> {
         OpenFixedPair(fx);
         SharedEngine().pramCodes[2] = {{" 1", 80}, {" 2", 80}, {"12", -1}};
         return std::make_unique<frmSpecPRAM>(SharedEngine());
       }},
      {"frmNumericVars", "default",
       [](WindowFixture& fx) -> std::unique_ptr<QWidget> {
         OpenFixedPair(fx);
         SharedEngine().minMax[3] = {-12.5, 123456.75};
         VarRec& income = State().Data.Metadata.Var[3];
         income.TopReplacement = "high";
         income.TopValue = 100000;
         return std::make_unique<frmNumericVars>(SharedEngine());
       }},
      {"frmMicroAggregation", "microaggregation", [](WindowFixture& fx) { return MicroAggregation(fx, 1); }},
      {"frmMicroAggregation", "rankSwapping", [](WindowFixture& fx) { return MicroAggregation(fx, 2); }},
      {"frmMicroAggregation", "qualitative", [](WindowFixture& fx) { return MicroAggregation(fx, 3); }},
      {"frmMicroAggregation", "sullivan", [](WindowFixture& fx) { return MicroAggregation(fx, 5); }},
      {"frmInspectSull", "default",
       [](WindowFixture&) {
         return std::make_unique<frmInspectSull>(
             "gsrun, Sullivan's masking: step 3 (tosvik)\r\nDraws made                                  1\r\n");
       }},
      {"frmOutput", "default", [](WindowFixture& fx) { return Output(fx, false); }},
      {"frmOutput", "testMode", [](WindowFixture& fx) { return Output(fx, true); }},
      {"frmViewReport", "report", [](WindowFixture& fx) { return ReportViewer(fx); }},
      {"SpecCombi", "tables",
       [](WindowFixture& fx) -> std::unique_ptr<QWidget> {
         OpenFixedPair(fx);
         static FakeEngine engine;
         auto dialog = std::make_unique<SpecCombi>(engine);
         dialog->VarList[1] = 2;
         dialog->AddTable("3", 1, true);
         return dialog;
       }},
      {"frmShowTables", "threeDimensions",
       [](WindowFixture& fx) -> std::unique_ptr<QWidget> {
         OpenFixedPair(fx);
         State().Data.NTab = 1;
         State().Data.MaxDim = 4;
         State().Data.Metadata.Var[2].InTable = true;
         static FakeEngine engine;
         engine.maxnUC = 12;
         engine.subTables[1] = {{false, 12, {2}}};
         return std::make_unique<frmShowTables>(engine);
       }},
      {"frmRiskChart", "individual", [](WindowFixture& fx) { return RiskChart(fx, false, false); }},
      {"frmRiskChart", "cumulative", [](WindowFixture& fx) { return RiskChart(fx, false, true); }},
      {"frmRiskChart", "household", [](WindowFixture& fx) { return RiskChart(fx, true, false); }},
      {"frmSelectBir", "twoTables",
       [](WindowFixture& fx) -> std::unique_ptr<QWidget> {
         OpenFixedPair(fx);
         RiskState(2);
         static FakeEngine engine;
         fx.modal.handlers["frmSelectBir"] = [](QDialog& d) { d.reject(); };
         auto* chart = new frmRiskChart(engine);
         auto dialog = std::make_unique<frmSelectBir>(*chart);
         QObject::connect(dialog.get(), &QObject::destroyed, [chart] { delete chart; });
         return dialog;
       }},
      {"frmGenerate", "default",
       [](WindowFixture& fx) -> std::unique_ptr<QWidget> {
         OpenFixedPair(fx);
         static FakeEngine engine;
         auto* owner = new SpecCombi(engine);
         auto dialog = std::make_unique<frmGenerate>(*owner);
         QObject::connect(dialog.get(), &QObject::destroyed, [owner] { delete owner; });
         return dialog;
       }},
  };
}

// Classes derived from QWidget under gui/ that are controls, not windows.
const std::set<std::string> kNotWindows = {};

// Named controls that lie over a sibling by design.
const std::set<std::string> kMayOverlap = {
    "frmMain/frmMainSurface/lblProgress",  // the red label behind the left pane, seen while an SPSS file is read
};

// The window classes the sources under gui/ declare: classes deriving from
// QDialog, QMainWindow or QWidget, directly or through another class
// declared there.
std::set<std::string> DeclaredWindowClasses() {
  std::map<std::string, QStringList> bases;
  const QRegularExpression declaration(QStringLiteral(R"(\bclass\s+(\w+)\s*(?:final\s*)?:([^{;]*)\{)"));
  const QRegularExpression word(QStringLiteral(R"(\w+)"));
  QDirIterator files(QStringLiteral(ZEV_SOURCE_DIR "/gui"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                     QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (auto match = declaration.globalMatch(text); match.hasNext();) {
      const QRegularExpressionMatch m = match.next();
      QStringList& list = bases[m.captured(1).toStdString()];
      for (auto w = word.globalMatch(m.captured(2)); w.hasNext();) list << w.next().captured(0);
    }
  }
  std::set<std::string> windows;
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [name, list] : bases) {
      if (windows.count(name) > 0) continue;
      for (const QString& base : list) {
        if (base == QLatin1String("QDialog") || base == QLatin1String("QMainWindow") ||
            base == QLatin1String("QWidget") || windows.count(base.toStdString()) > 0) {
          windows.insert(name);
          grew = true;
          break;
        }
      }
    }
  }
  return windows;
}

QString PathOf(const QWidget* control, const QWidget* window) {
  QString path;
  for (const QWidget* w = control; w != nullptr && w != window; w = w->parentWidget()) {
    path = path.isEmpty() ? w->objectName() : w->objectName() + QLatin1Char('/') + path;
  }
  return window->objectName() + QLatin1Char('/') + path;
}

bool Named(const QWidget* w) {
  return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

// Frames and lines: their neighbours may lie on them.
bool IsFrame(const QWidget* w) {
  return qobject_cast<const QGroupBox*>(w) != nullptr || QLatin1String(w->metaObject()->className()) == "QFrame";
}

// Pairs of visible named controls of one parent, frames and lines left
// out, whose rectangles, within the parent, intersect.
QStringList Overlaps(const QWidget* window) {
  QStringList found;
  QList<const QWidget*> parents{window};
  for (const QWidget* w : window->findChildren<QWidget*>()) parents << w;
  for (const QWidget* parent : parents) {
    std::vector<const QWidget*> controls;
    for (QObject* child : parent->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w == nullptr || w->isWindow() || !w->isVisible() || !Named(w) || IsFrame(w)) continue;
      if (kMayOverlap.count(PathOf(w, window).toStdString()) > 0) continue;
      controls.push_back(w);
    }
    for (size_t a = 0; a < controls.size(); ++a) {
      for (size_t b = a + 1; b < controls.size(); ++b) {
        const QRect shared = controls[a]->geometry() & controls[b]->geometry() & parent->rect();
        if (!shared.isEmpty()) {
          found << QStringLiteral("%1 and %2 share %3x%4 pixels at %5,%6")
                       .arg(PathOf(controls[a], window), controls[b]->objectName())
                       .arg(shared.width())
                       .arg(shared.height())
                       .arg(shared.x())
                       .arg(shared.y());
        }
      }
    }
  }
  return found;
}

QStringList HiddenToolbarButtons(const frmMain& main) {
  QStringList hidden;
  for (QAction* action : main.tbToolBar->actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    QWidget* button = main.tbToolBar->widgetForAction(action);
    if (button == nullptr || !button->isVisible() ||
        !main.tbToolBar->rect().contains(button->geometry())) {
      hidden << action->objectName() + QStringLiteral(" (") + action->text() + QLatin1Char(')');
    }
  }
  return hidden;
}

}  // namespace

class WindowCheckTest : public QObject {
  Q_OBJECT

  // The screen's dots per inch: logical DPI times the device pixel ratio,
  // 144 both with Qt's scaling (96 logical, ratio 1.5) and without it.
  static int Dpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
  }

 private slots:
  void initTestCase() {
    // The dpi ctest asked for is the one the windows get.
    const QByteArray wanted = qgetenv("QT_FONT_DPI");
    if (!wanted.isEmpty()) QCOMPARE(Dpi(), wanted.toInt());
  }

  void everyWindowClassIsListed() {
    std::set<std::string> listed(kNotWindows);
    for (const WindowCase& c : Windows()) listed.insert(c.className);
    const std::set<std::string> declared = DeclaredWindowClasses();
    QVERIFY2(!declared.empty(), "no window class found under " ZEV_SOURCE_DIR "/gui");
    QStringList faults;
    for (const std::string& name : declared) {
      if (listed.count(name) == 0) {
        faults << QStringLiteral("window class %1 is missing from the list of window_check_qttest.cpp")
                      .arg(QString::fromStdString(name));
      }
    }
    for (const std::string& name : listed) {
      if (declared.count(name) == 0) {
        faults << QStringLiteral("window_check_qttest.cpp lists %1, which gui/ no longer declares")
                      .arg(QString::fromStdString(name));
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }

  void everyWindowShowsItsTextsWhole_data() {
    QTest::addColumn<int>("index");
    const std::vector<WindowCase> windows = Windows();
    for (size_t i = 0; i < windows.size(); ++i) {
      QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(windows[i].className),
                                                            QLatin1String(windows[i].state))))
          << static_cast<int>(i);
    }
  }

  void everyWindowShowsItsTextsWhole() {
    QFETCH(int, index);
    const WindowCase c = Windows()[static_cast<size_t>(index)];
    WindowFixture fx;
    std::unique_ptr<QWidget> window = c.make(fx);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();

    const QByteArray shots = qgetenv("ZEV_SCREENSHOTS");
    if (!shots.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(shots));
      const bool unscaled = QGuiApplication::primaryScreen()->devicePixelRatio() == 1 && Dpi() != 96;
      window->grab().save(QStringLiteral("%1/%2_%3_%4%5.png")
                              .arg(QString::fromLocal8Bit(shots), QLatin1String(c.className),
                                   QLatin1String(c.state))
                              .arg(Dpi())
                              .arg(unscaled ? QStringLiteral("_unscaled") : QString()));
    }

    QStringList faults;
    for (const TextShortfall& s : TextShortfalls(window.get())) {
      faults << QStringLiteral("%1 at %2 dpi: %3 \"%4\" has %5x%6, needs %7x%8")
                    .arg(window->objectName())
                    .arg(Dpi())
                    .arg(s.control, s.text)
                    .arg(s.size.width())
                    .arg(s.size.height())
                    .arg(s.needed.width())
                    .arg(s.needed.height());
    }
    for (const QString& overlap : Overlaps(window.get())) {
      faults << QStringLiteral("%1 at %2 dpi: %3").arg(window->objectName()).arg(Dpi()).arg(overlap);
    }
    if (auto* main = qobject_cast<frmMain*>(window.get())) {
      for (const QString& button : HiddenToolbarButtons(*main)) {
        faults << QStringLiteral("frmMain at %1 dpi: toolbar button %2 is hidden").arg(Dpi()).arg(button);
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    if (auto* main = qobject_cast<frmMain*>(window.get())) main->Unload();
  }
};

QTEST_MAIN(WindowCheckTest)
#include "window_check_qttest.moc"
