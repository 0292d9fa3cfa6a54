// The main window's load, activation, data run, quick start and unload; see
// frm_main.h.
#include "gui/core/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "engine/runtime/number_format.h"
#include "gui/core/batch_file.h"
#include "gui/core/busy_guard.h"
#include "gui/core/components.h"
#include "gui/core/dlg_virek_input.h"
#include "gui/core/frm_splash.h"
#include "gui/core/metadata_file.h"
#include "gui/core/open_microdata.h"
#include "gui/core/qt_services.h"
#include "gui/core/sample_files.h"
#include "gui/core/services.h"
#include "gui/core/setting_values.h"
#include "gui/core/spss_bridge.h"
#include "gui/core/spss_progress.h"
#include "gui/core/start_up.h"
#include "gui/core/text_helpers.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {
namespace {

// Carries the main window from load to unload. The constructor builds the widgets, restores the
// layout and creates the components; activation then starts a batch run or opens the command-line
// pair. That pair and the quick-start button take the same path: file names into State().Kel,
// engine cleaned, globals reset, metadata read, then DoQuickStart. Unload saves the layout and
// detaches the event sinks. g_main, which MainWindow() returns, is set early in the constructor
// and cleared in the destructor.
frmMain* g_main = nullptr;

}  // namespace

frmMain* MainWindow() { return g_main; }

// Passes the engine's progress events on to the window. It holds a plain pointer, so it must be
// detached before the window goes.
class frmMain::EngineSink : public _INewZeVirCtrlEvents {
 public:
  explicit EngineSink(frmMain* window) : window_(window) {}
  void UpdateProgress(int16_t Perc) override { window_->VirOcx_UpdateProgress(Perc); }

 private:
  frmMain* window_;
};

class frmMain::TavelornSink : public _ITavelornCtrlEvents {
 public:
  explicit TavelornSink(frmMain* window) : window_(window) {}
  void UpdateProgress(int16_t Perc) override { window_->TavelornDll_UpdateProgress(Perc); }

 private:
  frmMain* window_;
};

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("ZE-Virek"));
  g_main = this;
  InstallBusyEventFilter();
  BuildMenus();
  BuildToolbar();
  BuildStatusBar();
  BuildPanes();

  // The stored geometry and the font factor come before the splash: a
  // minimum size set once the splash has made the window's handle would go
  // to the window system again for nothing.
  restoredTwips_ = QRect(SettingWholeNumber("Settings", "MainLeft", 1000), SettingWholeNumber("Settings", "MainTop", 1000),
                         SettingWholeNumber("Settings", "MainWidth", 6500),
                         SettingWholeNumber("Settings", "MainHeight", 6500));
  ghostLeft_ = static_cast<float>(SettingWholeNumber("Settings", "PicSplitter", 3000));
  // The factor is found on the window's design (its default size, the
  // splitter at its default place), so that a narrow splitter the user left
  // does not blow the window up; the stored geometry follows.
  auto layOut = [this](const QRect& twips, float splitter) {
    PlaceGeometry(twips);
    SizeControls(splitter);
    // The first headers made afresh, so that their column shares follow the panes.
    ListView1->setColumnCount(0);
    ListView2->setColumnCount(0);
    PrepareListBoxHeaders(1, 1);
  };
  FitToText(this, [&] { layOut(QRect(restoredTwips_.topLeft(), QSize(6500, 6500)), 3000); });
  layOut(restoredTwips_, ghostLeft_);
  placedGeometry_ = QRect(pos(), size());

  // The load, in its order.
  HelpFile = ProgramFolder() + "/ZEVIREK.html";
  {
    frmSplash splash(this);
    Modal().Show(splash);
  }
  State().Kel.TestMode = SettingTruth("Settings", "Pell", false);
  State().Kel.DataDir = ProgramFolder() + "/";
  ResetGlobals();
  StartUp();
  ActivateMenus();
  cmdTib->setVisible(SettingTruth("Tib", "TibKnop", false));
  CreateComponents();
  mnuModifyQualAgg->setVisible(true);
  firstActivation_ = true;
  // The caller shows the window, so that a test decides when it appears.
}

// A cookie of 0 means not attached, which is also what Unload leaves behind. The components are
// reset by hand because members die in reverse order: the sinks would otherwise go before the
// components that were given pointers to them.
frmMain::~frmMain() {
  if (VirOcx && engineCookie_ != 0) VirOcx->Unadvise(engineCookie_);
  if (TavelornDll && tavelornCookie_ != 0) TavelornDll->Unadvise(tavelornCookie_);
  VirOcx.reset();
  TavelornDll.reset();
  TirbexDll.reset();
  if (g_main == this) g_main = nullptr;
}

void frmMain::CreateComponents() {
  auto fail = [](const char* className) {
    Messages().Box(std::string("Unable to create component ") + className, kMsgCritical, kAppTitle);
    Exit().End(1);
  };
  ComponentFactories& factories = Factories();
  // A missing factory and a factory that returns null both leave the pointer null and end in the
  // same failure.
  if (factories.engine) VirOcx = factories.engine();
  if (!VirOcx) fail("NewZeVirCtrl");
  if (factories.tavelorn) TavelornDll = factories.tavelorn();
  if (!TavelornDll) fail("TavelornCtrl");
  if (factories.qualMicroAgg) TirbexDll = factories.qualMicroAgg();
  if (!TirbexDll) fail("QualMicroAgg");
  engineSink_ = std::make_unique<EngineSink>(this);
  tavelornSink_ = std::make_unique<TavelornSink>(this);
  engineCookie_ = VirOcx->Advise(engineSink_.get());
  tavelornCookie_ = TavelornDll->Advise(tavelornSink_.get());
}

double frmMain::TwipsPerPixel() const { return gui::TwipsPerPixel(this); }

void frmMain::PlaceGeometry(const QRect& twips) {
  setMinimumSize(PixelsFromTwips(6500), PixelsFromTwips(4500));
  // Every toolbar button shows at the stored size: when the toolbar needs
  // more, the width grows in pixels and the stored twips stay as they are.
  const int width = std::max(PixelsFromTwips(twips.width()), tbToolBar->sizeHint().width());
  // The place on the screen is no part of the window's arrangement: it
  // converts without the font factor, so a stored place stays on screen.
  const double screenTwipsPerPixel = TwipsPerPixel() * FontFactor(this);
  move(static_cast<int>(std::lround(twips.x() / screenTwipsPerPixel)),
       static_cast<int>(std::lround(twips.y() / screenTwipsPerPixel)));
  resize(width, PixelsFromTwips(twips.height()));
}

QRect frmMain::GeometryTwips() const {
  // A value the user did not change is written back as it was read, so
  // that the conversion to pixels and back cannot drift.
  auto twips = [](int now, int placed, int restored, double perPixel) {
    return now == placed ? restored : static_cast<int>(std::lround(now * perPixel));
  };
  const double screenTwipsPerPixel = TwipsPerPixel() * FontFactor(this);
  return QRect(twips(pos().x(), placedGeometry_.x(), restoredTwips_.x(), screenTwipsPerPixel),
               twips(pos().y(), placedGeometry_.y(), restoredTwips_.y(), screenTwipsPerPixel),
               twips(width(), placedGeometry_.width(), restoredTwips_.width(), TwipsPerPixel()),
               twips(height(), placedGeometry_.height(), restoredTwips_.height(), TwipsPerPixel()));
}

// floor rounds correctly for negative positions too, as on a screen left of the primary one: -100
// twips at 15 per pixel is -6.67 and gives -7, where a plain cast after adding 0.5 would give -6.
int frmMain::PixelsFromTwips(double twips) const {
  return static_cast<int>(std::floor(twips / TwipsPerPixel() + 0.5));
}

double frmMain::WidthTwips(const QWidget* widget) const { return widget->width() * TwipsPerPixel(); }

void frmMain::Form_Activate() {
  const auto& args = State().Kel.CmdArgs;
  // The flag drops before the data run: its windows reactivate this one
  // when they close, and that activation must not start the run again.
  const bool first = firstActivation_;
  firstActivation_ = false;
  // The batch switch is the second argument, in either case, and wins over the data run. Exit code
  // 2 marks a failed batch, apart from the 1 used when a component or the quick-start metadata
  // fails.
  if (EqualsIgnoreCase(args[2], "/B") && !args[1].empty()) {
    const bool ok = RunBatchFile();
    Exit().End(ok ? 0 : 2);
  } else if (!args[1].empty() && first) {
    DoeAlsTib();
  }
  float x = splitterLeft_;
  SizeControls(x);
  ApplyTestModeItems();
}

// Runs on activation, so a toggle in the About window shows when that window closes and this one
// becomes active.
void frmMain::ApplyTestModeItems() {
  mnuModifySullivan->setVisible(State().Kel.TestMode);
  mnuModifyQualAgg->setVisible(State().Kel.TestMode);
}

void frmMain::DoeAlsTib() {
  ZeKelVirekData& kel = State().Kel;
  cmdTib->hide();
  kel.DataFile = kel.CmdArgs[1];
  kel.MetaFile = kel.CmdArgs[2];
  if (kel.DataFile.empty() || kel.MetaFile.empty()) return;
  // As after File, Open Microdata: the type, and the data folder the save
  // dialogs start in.
  VerwerkDataFiles();
  {
    WorkbenchBusyScope busy;
    VirOcx->CleanAll();
  }
  ResetGlobals();
  if (!LeesRDX()) {
    Messages().Box("Unable to process Datafile " + kel.CmdArgs[1] + "\r\nand MetadataFile " +
                       kel.CmdArgs[2] + "\r\nPLease find the datafile yourself",
                   kMsgInformation, kAppTitle);
    return;
  }
  // Without the dictionary every width is 0 and Calculate tables refuses.
  if (kel.FileType == 4 && !OpenSpssDictionary()) return;
  DoQuickStart();
}

bool frmMain::OpenSpssDictionary() {
  ListView1->hide();
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    LabelSpssProgress progress(lblProgress, nullptr);
    progress.ShowText("Opening SPSS system\r\nPlease wait");
    ok = OpenSpssFile(State().Kel.DataFile, &progress);
  }
  ListView1->show();
  return ok;
}

// With either name empty this only clears the panes and hides the button.
void frmMain::DoQuickStart() {
  ClearPanes();
  cmdTib->hide();
  const ZeKelVirekData& kel = State().Kel;
  if (!kel.DataFile.empty() && !kel.MetaFile.empty()) mnuSpecifyCombinations_Click();
}

void frmMain::cmdTib_Click() {
  ZeKelVirekData& kel = State().Kel;
  kel.DataFile = Settings().GetSetting("tib", "Datafile", SampleDataFile());
  kel.MetaFile = Settings().GetSetting("tib", "MetaDatafile", SampleMetaFile());
  {
    WorkbenchBusyScope busy;
    VirOcx->CleanAll();
  }
  ResetGlobals();
  if (!kel.DataFile.empty() && !kel.MetaFile.empty()) {
    kel.FileType = FileTypeFromName(kel.DataFile);
    if (!LeesRDX()) Exit().End(1);
    if (kel.FileType == 4 && !OpenSpssDictionary()) Exit().End(1);
  }
  DoQuickStart();
  ActivateMenus();
}

void frmMain::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  CloseSpss();
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (*it != this && (*it)->isVisible()) (*it)->close();
  }
  if (!isMinimized()) {
    const QRect twips = GeometryTwips();
    Settings().SaveSetting("Settings", "MainLeft", FormatInt(twips.x()));
    Settings().SaveSetting("Settings", "MainTop", FormatInt(twips.y()));
    Settings().SaveSetting("Settings", "MainWidth", FormatInt(twips.width()));
    Settings().SaveSetting("Settings", "MainHeight", FormatInt(twips.height()));
    Settings().SaveSetting("Settings", "PicSplitter",
                           FormatInt(static_cast<int64_t>(std::lround(ghostLeft_))));
  }
  Settings().SaveSetting("Files", "MicroExt", State().Kel.MicroExt);
  Settings().SaveSetting("Files", "MetaExt", State().Kel.MetaExt);
  if (VirOcx && engineCookie_ != 0) VirOcx->Unadvise(engineCookie_);
  if (TavelornDll && tavelornCookie_ != 0) TavelornDll->Unadvise(tavelornCookie_);
  engineCookie_ = 0;
  tavelornCookie_ = 0;
}

bool frmMain::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !unloaded_) Form_Activate();
  return QMainWindow::event(e);
}

void frmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // When the window system sends no activation, the first event-loop pass
  // after show stands in for it.
  QTimer::singleShot(0, this, [this] {
    // An activation that came first has cleared the flag, so the run does not start twice.
    if (firstActivation_ && !unloaded_) Form_Activate();
  });
}

void frmMain::closeEvent(QCloseEvent* e) {
  // Progress updates process pending events, so a close can arrive in the middle of an engine
  // call; it is dropped, and the user has to close again later.
  if (WorkbenchBusyScope::Active()) {
    e->ignore();
    return;
  }
  Unload();
  e->accept();
}


}  // namespace zev::gui
