// The main window's menus, toolbar and status bar, the menu level, the
// commands and the progress handlers; see frm_main.h.
//
// Each command runs its guards and sets what its window needs (the busy
// window frm, the current variable) before showing the window through the
// modal service.
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "gui/core/batch_file.h"
#include "gui/core/busy_guard.h"
#include "gui/core/error_text.h"
#include "gui/core/frm_about.h"
#include "gui/core/frm_main.h"
#include "gui/core/menu_level.h"
#include "gui/core/open_microdata.h"
#include "gui/core/path_helpers.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/spec_metadata.h"
#include "gui/core/var_lookup.h"
#include "gui/core/working_state.h"
#include "gui/protect/frm_global_recode.h"
#include "gui/protect/frm_micro_aggregation.h"
#include "gui/protect/frm_numeric_vars.h"
#include "gui/protect/frm_spec_pram.h"
#include "gui/protect/frm_output.h"
#include "gui/protect/frm_view_report.h"
#include "gui/tables/frm_risk_chart.h"
#include "gui/tables/frm_show_tables.h"
#include "gui/tables/spec_combi.h"

namespace zev::gui {
namespace {

// One toolbar position. BuildToolbar makes the buttons from these rows and tbToolBar_ButtonClick
// finds the command by key, so the keys must stay unique. The order matters as well: ActivateMenus
// and BuildToolbar address buttons by fixed position, and a row inserted in the middle shifts
// those numbers.
struct ToolbarEntry {
  const char* key;      // dispatch key; nullptr for a separator
  const char* tooltip;
  QStyle::StandardPixmap icon;
  void (frmMain::*command)();
};

// The toolbar by position 1..21.
const ToolbarEntry kToolbar[kToolbarButtons] = {
    {"OpenMicroData", "Open micro data", QStyle::SP_DialogOpenButton, &frmMain::mnuFileOpenMicrodata_Click},
    {"OpenProject", "Open Virek project file", QStyle::SP_DirOpenIcon, &frmMain::mnuFileOpenProject_Click},
    {"SaveProject", "Save current project", QStyle::SP_DialogSaveButton, &frmMain::mnuFileSaveProject_Click},
    {"Exit", "Leave VIREK", QStyle::SP_DialogCloseButton, &frmMain::mnuFileExit_Click},
    {nullptr, nullptr, QStyle::SP_CustomBase, nullptr},
    {"Metadata", "Specify metadata", QStyle::SP_FileDialogDetailedView, &frmMain::mnuSpecifyMetafile_Click},
    {"Combinations", "Specify combinations", QStyle::SP_FileDialogListView, &frmMain::mnuSpecifyCombinations_Click},
    {nullptr, nullptr, QStyle::SP_CustomBase, nullptr},
    {"Show tables", "Show tables", QStyle::SP_FileDialogContentsView, &frmMain::mnuModifyShowtables_Click},
    {"Recode", "Global recode", QStyle::SP_BrowserReload, &frmMain::mnuModifyGlobalRecode_Click},
    {"PRAM", "Specify PRAM parameters", QStyle::SP_DialogResetButton, &frmMain::mnuModifyPRAMSpecification_Click},
    {"Risk", "Risk models", QStyle::SP_MessageBoxWarning, &frmMain::mnuModifyRiskSpecification_Click},
    {"HouseholdRisk", "Household Risk Model", QStyle::SP_DirHomeIcon, &frmMain::mnuModifyHHRiskSpecification_Click},
    {"Tirbex", "Qualitative Microaggregation", QStyle::SP_DriveNetIcon, &frmMain::mnuModifyQualAgg_Click},
    {"NumericVar", "Numeric Variables", QStyle::SP_ComputerIcon, &frmMain::mnuModifyNumVar_Click},
    {"Microaggregation", "Micro Aggregation", QStyle::SP_FileDialogToParent, &frmMain::mnuModifyMicroaggregation_Click},
    {"RankSwap", "Rank Swapping", QStyle::SP_ArrowUp, &frmMain::mnuModifyRankSwap_Click},
    {"Output", "Make safe file", QStyle::SP_DriveFDIcon, &frmMain::mnuOutputMakeProtectedFile_Click},
    {"Report", "View report", QStyle::SP_FileIcon, &frmMain::mnuOutputViewReport_Click},
    {"Help", "Show help", QStyle::SP_DialogHelpButton, &frmMain::mnuHelpContents_Click},
    {"About", "Show aboutbox", QStyle::SP_MessageBoxInformation, &frmMain::mnuHelpAbout_Click},
};

// Shows a plain information box under the application title; the guards below use it to tell why a
// command does not start.
void Info(const std::string& text) { Messages().Box(text, kMsgInformation, kAppTitle); }

}  // namespace

// Creates the menus and binds each item to its handler. Items start enabled unless disabled here;
// which of them the working state allows is settled later by ActivateMenus.
void frmMain::BuildMenus() {
  auto menu = [this](QMenu*& m, const char* name, const char* caption) {
    m = menuBar()->addMenu(QString::fromLatin1(caption));
    m->setObjectName(QString::fromLatin1(name));
  };
  // Fills the member a with the new action and connects it. The member function pointer is
  // captured by value, because the parameter is gone by the time the item is clicked.
  auto item = [this](QMenu* m, QAction*& a, const char* name, const char* caption,
                     void (frmMain::*command)()) {
    a = m->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
  };
  menu(mnuFile, "mnuFile", "&File");
  item(mnuFile, mnuFileOpenMicrodata, "mnuFileOpenMicrodata", "Open &Microdata", &frmMain::mnuFileOpenMicrodata_Click);
  item(mnuFile, mnuFileOpenProject, "mnuFileOpenProject", "Open &Project", &frmMain::mnuFileOpenProject_Click);
  item(mnuFile, mnuFileOpenBatch, "mnuFileOpenBatch", "Open &Batch", &frmMain::mnuFileOpenBatch_Click);
  item(mnuFile, mnuFileSaveProject, "mnuFileSaveProject", "&Save Project", &frmMain::mnuFileSaveProject_Click);
  item(mnuFile, mnuFileClose, "mnuFileClose", "&Close", &frmMain::mnuFileClose_Click);
  mnuFile->addSeparator();
  item(mnuFile, mnuFileExit, "mnuFileExit", "E&xit", &frmMain::mnuFileExit_Click);
  for (QAction* hidden : {mnuFileOpenProject, mnuFileOpenBatch, mnuFileSaveProject, mnuFileClose}) {
    hidden->setVisible(false);
  }
  mnuFileOpenProject->setEnabled(false);
  mnuFileSaveProject->setEnabled(false);
  mnuFileClose->setEnabled(false);

  menu(mnuSpecify, "mnuSpecify", "&Specify");
  item(mnuSpecify, mnuSpecifyMetafile, "mnuSpecifyMetafile", "&MetaData", &frmMain::mnuSpecifyMetafile_Click);
  item(mnuSpecify, mnuSpecifyCombinations, "mnuSpecifyCombinations", "&Combinations", &frmMain::mnuSpecifyCombinations_Click);
  mnuSpecifyRecodefiles = mnuSpecify->addAction(QStringLiteral("&Recodefiles"));
  mnuSpecifyRecodefiles->setObjectName(QStringLiteral("mnuSpecifyRecodefiles"));
  mnuSpecifyWeights = mnuSpecify->addAction(QStringLiteral("&Weights"));
  mnuSpecifyWeights->setObjectName(QStringLiteral("mnuSpecifyWeights"));
  for (QAction* hidden : {mnuSpecifyRecodefiles, mnuSpecifyWeights}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }

  menu(mnuModify, "mnuModify", "&Modify");
  item(mnuModify, mnuModifyShowtables, "mnuModifyShowtables", "&Show Table Collection", &frmMain::mnuModifyShowtables_Click);
  item(mnuModify, mnuModifyGlobalRecode, "mnuModifyGlobalRecode", "&Global recode", &frmMain::mnuModifyGlobalRecode_Click);
  mnuModify->addSeparator();
  item(mnuModify, mnuModifyPRAMSpecification, "mnuModifyPRAMSpecification", "&PRAM specification", &frmMain::mnuModifyPRAMSpecification_Click);
  item(mnuModify, mnuModifyRiskSpecification, "mnuModifyRiskSpecification", "&Individual risk specification", &frmMain::mnuModifyRiskSpecification_Click);
  item(mnuModify, mnuModifyHHRiskSpecification, "mnuModifyHHRiskSpecification", "&Household risk specification", &frmMain::mnuModifyHHRiskSpecification_Click);
  item(mnuModify, mnuModifyQualAgg, "mnuModifyQualAgg", "&Qualitative MicroAggregation", &frmMain::mnuModifyQualAgg_Click);
  item(mnuModify, mnuModifyQualRankSwap, "mnuModifyQualRankSwap", "Qualitative Rank &Swaping", &frmMain::mnuModifyQualRankSwap_Click);
  mnuModify->addSeparator();
  item(mnuModify, mnuModifyNumVar, "mnuModifyNumVar", "Modify &numerical variables", &frmMain::mnuModifyNumVar_Click);
  item(mnuModify, mnuModifyMicroaggregation, "mnuModifyMicroaggregation", "Numerical &Microaggregation", &frmMain::mnuModifyMicroaggregation_Click);
  item(mnuModify, mnuModifyRankSwap, "mnuModifyRankSwap", "Numerical &Rank Swapping", &frmMain::mnuModifyRankSwap_Click);
  item(mnuModify, mnuModifySullivan, "mnuModifySullivan", "&Sullivan masking", &frmMain::mnuModifySullivan_Click);
  mnuModifyQualRankSwap->setVisible(false);
  // Run here for the first state of the items that depend on the test mode, and again after the
  // About window closes.
  ApplyTestModeItems();

  menu(mnuOutput, "mnuOutput", "&Output");
  item(mnuOutput, mnuOutputMakeProtectedFile, "mnuOutputMakeProtectedFile", "&Make protected file", &frmMain::mnuOutputMakeProtectedFile_Click);
  item(mnuOutput, mnuOutputViewReport, "mnuOutputViewReport", "&View report", &frmMain::mnuOutputViewReport_Click);

  menu(mnuHelp, "mnuHelp", "&Help");
  item(mnuHelp, mnuHelpContents, "mnuHelpContents", "&Contents", &frmMain::mnuHelpContents_Click);
  mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
  item(mnuHelp, mnuHelpNews, "mnuHelpNews", "&News", &frmMain::mnuHelpNews_Click);
  mnuHelp->addSeparator();
  item(mnuHelp, mnuHelpAbout, "mnuHelpAbout", "&About ", &frmMain::mnuHelpAbout_Click);
}

// Builds the 21 positions of kToolbar. Separators take a position too, so that tbButton[i] and row
// i - 1 of the table always belong together.
void frmMain::BuildToolbar() {
  tbToolBar = addToolBar(QStringLiteral("tbToolBar"));
  tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
  tbToolBar->setMovable(false);
  // Without mouse tracking Qt sends move events only while a button is held down; the hints in the
  // status bar need them on plain hovering. The buttons get the same treatment below.
  tbToolBar->setMouseTracking(true);
  tbToolBar->installEventFilter(this);
  for (int i = 1; i <= kToolbarButtons; ++i) {
    const ToolbarEntry& entry = kToolbar[i - 1];
    QAction* action = nullptr;
    if (entry.key == nullptr) {
      action = tbToolBar->addSeparator();
      action->setData(QString());
    } else {
      action = tbToolBar->addAction(style()->standardIcon(entry.icon), QString::fromLatin1(entry.key));
      action->setToolTip(QString::fromLatin1(entry.tooltip));
      action->setData(QString::fromLatin1(entry.key));
      // The click sends the key stored in the action through tbToolBar_ButtonClick, not the
      // command itself, so a click and a direct call with a key take the same path.
      connect(action, &QAction::triggered, this,
              [this, action] { tbToolBar_ButtonClick(FromQt(action->data().toString())); });
      // The action is not a widget and gets no mouse events; the filter has to sit on the button
      // the toolbar made for it.
      if (QWidget* button = tbToolBar->widgetForAction(action)) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
      }
    }
    action->setObjectName(QStringLiteral("tbToolBar_%1").arg(i));
    tbButton[i] = action;
  }
  // The project buttons only answer "to be implemented"; like their menu
  // items they are not shown.
  tbButton[2]->setVisible(false);
  tbButton[3]->setVisible(false);
}

// Sets up three panels numbered from 1: the hint text on the left, which takes all spare width
// through its stretch of 1, and the date and the time as permanent widgets on the right.
void frmMain::BuildStatusBar() {
  sbStatusBar = statusBar();
  sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
  sbStatusBar->setSizeGripEnabled(false);
  for (int i = 1; i <= 3; ++i) {
    sbPanel[i] = new QLabel(sbStatusBar);
    sbPanel[i]->setObjectName(QStringLiteral("sbStatusBar_%1").arg(i));
    sbPanel[i]->setFrameShape(QFrame::Panel);
    sbPanel[i]->setFrameShadow(QFrame::Sunken);
  }
  sbPanel[1]->setText(QStringLiteral("Status"));
  sbStatusBar->addWidget(sbPanel[1], 1);
  sbStatusBar->addPermanentWidget(sbPanel[2]);
  sbStatusBar->addPermanentWidget(sbPanel[3]);
  clock_ = new QTimer(this);
  connect(clock_, &QTimer::timeout, this, [this] { UpdateClock(); });
  // The first tick comes only after a second, so UpdateClock is also called directly to fill the
  // panels at once. The time shows no seconds, so a new minute appears about a second late at
  // most.
  clock_->start(1000);
  UpdateClock();
}

void frmMain::UpdateClock() {
  sbPanel[2]->setText(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
  sbPanel[3]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

// Brings menus and buttons in line with the menu level. With a data file and five variables but no
// tables the level is 3: metadata and combinations are enabled, while everything under Modify and
// Output stays disabled. Call it after any step that changes the data file, the variables or the
// tables.
void frmMain::ActivateMenus() {
  const int32_t level = MenuLevel();
  mnuSpecifyMetafile->setEnabled(level >= 2);
  mnuSpecifyCombinations->setEnabled(level >= 3);
  for (QMenu* m : {mnuModify, mnuOutput}) {
    for (QAction* a : m->actions()) {
      if (!a->isSeparator()) a->setEnabled(level == 4);
    }
  }
  // From the level, not from the items: a hidden item reads as disabled.
  tbButton[6]->setEnabled(level >= 2);
  tbButton[7]->setEnabled(level >= 3);
  // Positions 9 to 19 run from Show tables to View report, the counterparts of the Modify and
  // Output menus. Help and About at 20 and 21 are left alone and stay usable at every level.
  for (int i = 9; i <= 19; ++i) tbButton[i]->setEnabled(level == 4);
}

void frmMain::tbToolBar_ButtonClick(const std::string& key) {
  for (const ToolbarEntry& entry : kToolbar) {
    // Separator rows have no key, and comparing a string with a null pointer is undefined, so the
    // null test must come first. A key that is not in the table does nothing.
    if (entry.key != nullptr && key == entry.key) {
      (this->*entry.command)();
      return;
    }
  }
}

void frmMain::mnuFileOpenProject_Click() { Info("to be implemented"); }
void frmMain::mnuFileSaveProject_Click() { Info("to be implemented"); }
void frmMain::mnuFileClose_Click() { Info("add code for File Close"); }
void frmMain::mnuFileOpenBatch_Click() { RunBatchFile(); }

void frmMain::mnuFileExit_Click() {
  // Unload runs before the program is ended, while the main window and its members still exist.
  Unload();
  Exit().End(0);
}

void frmMain::mnuSpecifyMetafile_Click() {
  {
    // The inner block destroys the editor before the menu level is computed from the metadata it
    // may have changed.
    Specmetadata editor(this);
    Modal().Show(editor);
  }
  ActivateMenus();
}

void frmMain::mnuSpecifyCombinations_Click() {
  {
    SpecCombi combinations(*VirOcx, this);
    // ShowProgress looks for its progress bar in frm, so frm must point to the window before it is
    // shown. It is cleared while the window still exists, so it never refers to a destroyed one.
    frm = &combinations;
    Modal().Show(combinations);
    frm = nullptr;
  }
  // Cancel included: the panes show what the engine holds.
  AfterCombinations();
}

// Rebuilds both panes from the current state. The left pane is filled before its first row is
// selected, and the right pane then follows from the variable name in that row. With an empty left
// pane nothing is selected and the right pane is not refreshed.
void frmMain::AfterCombinations() {
  ResetMainColumns();
  ActivateMenus();
  RefreshLeftPane(0);
  if (ListView1->topLevelItemCount() > 0) {
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    ListView1->setFocus();
    ListView1->viewport()->update();
    std::string name = FromQt(ListView1->topLevelItem(0)->text(0));
    RefreshRightPane(VarNoByName(name));
  }
}

void frmMain::mnuModifyShowtables_Click() {
  frmShowTables overview(*VirOcx, this);
  Modal().Show(overview);
}

void frmMain::mnuModifyGlobalRecode_Click() {
  // The missing variables are tested before the missing tables, so the user hears about the
  // earlier step first.
  if (State().Data.Metadata.NVar == 0) {
    Info("No data available ");
    return;
  }
  if (ListView1->topLevelItemCount() == 0) {
    Info("No tables have been specified");
    return;
  }
  ShowGlobalRecode(false);
}

// Opens the recode window at the variable selected in the left pane and refreshes both panes
// afterwards. fromLeftPane tells that the call came from that pane: the focus then returns to it,
// and the right pane is not cleared beforehand.
void frmMain::ShowGlobalRecode(bool fromLeftPane) {
  // The row of the selected variable among those the recode window lists
  // (categorical, in a table, in variable order).
  int32_t position = 0;
  if (QTreeWidgetItem* row = ListView1->currentItem()) {
    std::string name = FromQt(row->text(0));
    const int32_t selected = VarNoByName(name);
    const MetadataRec& meta = State().Data.Metadata;
    // Counts only the variables that the recode window lists. If variables 2, 4 and 5 are
    // categorical and in a table and 4 is selected, n is 2 when v reaches 4, so position becomes
    // 2. Without a selection, or with a variable that is not listed, it stays 0.
    for (int32_t v = 1, n = 0; v <= meta.NVar && selected > 0; ++v) {
      if (!meta.Var[v].IsCategorical || !meta.Var[v].InTable) continue;
      ++n;
      if (v == selected) position = n;
    }
  }
  int32_t shown = 0;
  {
    frmGlobalRecode window(*VirOcx, position, this);
    Modal().Show(window);
    // CurrentVar is read before the block ends, because the window is destroyed there; the left
    // pane is then refreshed with the variable last shown in it.
    shown = window.CurrentVar;
  }
  RefreshLeftPane(shown);
  if (!fromLeftPane) ListView2->clear();
  // The current row is fetched anew, since refreshing the left pane may have replaced the item
  // looked up above.
  if (QTreeWidgetItem* row = ListView1->currentItem()) {
    std::string name = FromQt(row->text(0));
    RefreshRightPane(VarNoByName(name));
  }
  if (fromLeftPane) ListView1->setFocus();
}

void frmMain::mnuModifyPRAMSpecification_Click() {
  frmSpecPRAM window(*VirOcx, this);
  Modal().Show(window);
}

void frmMain::mnuModifyRiskSpecification_Click() {
  const ZeVirekData& d = State().Data;
  if (!d.HasRiskTable) {
    Info("No risk combination has been specified");
    return;
  }
  // HHIdentPresent decides between the two risk commands: once there is a risk table, exactly one
  // of them passes its guards, this one without a household identifier and the next one with it.
  if (d.HHIdentPresent) {
    Info("No individual risk combination has been specified");
    return;
  }
  frmRiskChart chart(*VirOcx, this);
  // The kind of chart has to be set before the window is shown; both risk commands use the same
  // window class.
  chart.HouseholdRiskChart = false;
  Modal().Show(chart);
}

void frmMain::mnuModifyHHRiskSpecification_Click() {
  const ZeVirekData& d = State().Data;
  if (!d.HasRiskTable) {
    Info("No risk combination has been specified");
    return;
  }
  if (!d.HHIdentPresent) {
    Info("No household risk combination has been specified");
    return;
  }
  int32_t errorCode = 0;
  bool ok = false;
  {
    // The busy scope covers the calculation alone. It ends with the block, before a message box or
    // the chart waits for the user.
    WorkbenchBusyScope busy;
    ok = VirOcx->CalculateBaseHouseholdRisk(errorCode);
  }
  // On failure the chart is not opened, since the household risk it would show has not been
  // calculated.
  if (!ok) {
    Messages().Box("Error calculating the household risk\r\n" + ErrorText(errorCode), kMsgCritical, kAppTitle);
    return;
  }
  frmRiskChart chart(*VirOcx, this);
  chart.HouseholdRiskChart = true;
  Modal().Show(chart);
}

void frmMain::mnuModifyQualAgg_Click() {
  if (Messages().Box("Not yet fully tested. Continue", kMsgYesNo, kAppTitle) == kAnswerNo) return;
  // The third argument tells the commands of this window apart: 1 for numerical microaggregation,
  // 2 for rank swapping, 3 for this qualitative form and 5 for Sullivan masking.
  frmMicroAggregation window(*VirOcx, *TavelornDll, 3, this);
  frm = &window;
  Modal().Show(window);
}

void frmMain::mnuModifyQualRankSwap_Click() {
  // The microaggregation window (MAType 4) is shown here.
}

void frmMain::mnuModifyNumVar_Click() {
  frmNumericVars window(*VirOcx, this);
  Modal().Show(window);
}

void frmMain::mnuModifyMicroaggregation_Click() {
  frmMicroAggregation window(*VirOcx, *TavelornDll, 1, this);
  frm = &window;
  Modal().Show(window);
}

void frmMain::mnuModifyRankSwap_Click() {
  frmMicroAggregation window(*VirOcx, *TavelornDll, 2, this);
  frm = &window;
  Modal().Show(window);
}

void frmMain::mnuModifySullivan_Click() {
  frmMicroAggregation window(*VirOcx, *TavelornDll, 5, this);
  frm = &window;
  Modal().Show(window);
}

void frmMain::mnuOutputMakeProtectedFile_Click() {
  const ZeVirekData& d = State().Data;
  // With a household risk table the base risk is calculated again before the output window opens,
  // whether or not the risk chart was visited. In other cases the window opens directly.
  if (d.HasRiskTable && d.HHIdentPresent) {
    int32_t errorCode = 0;
    bool ok = false;
    {
      WorkbenchBusyScope busy;
      ok = VirOcx->CalculateBaseHouseholdRisk(errorCode);
    }
    if (!ok) {
      // Here the error code is also kept in the working state, which the household risk command
      // does not do.
      State().Data.ErrCode = errorCode;
      Messages().Box("Error calculating the household risk\r\n" + ErrorText(errorCode), kMsgCritical, kAppTitle);
      return;
    }
  }
  {
    frmOutput output(VirOcx.get(), this);
    frm = &output;
    Modal().Show(output);
  }
  frm = nullptr;
}

// Shows whatever Kel.ShowFile names, so the caller must set that first. The name is cleared
// afterwards, so a later call never shows an old file by accident.
void frmMain::ShowReportViewer() {
  {
    frmViewReport viewer(this);
    Modal().Show(viewer);
  }
  State().Kel.ShowFile.clear();
}

void frmMain::mnuOutputViewReport_Click() {
  ZeKelVirekData& kel = State().Kel;
  std::string ext = ".html";
  // The report is looked for next to the protected file, under the same name with the extension
  // .html. Before a protected file has been named, ShowFile is empty and the viewer is opened all
  // the same.
  kel.ShowFile = kel.SafeFileName.empty() ? "" : ChangeExtension(kel.SafeFileName, ext);
  ShowReportViewer();
}

void frmMain::mnuHelpContents_Click() {
  const std::string help = HelpFile;
  std::error_code ec;
  // The overload with an error code reports a failure as false instead of throwing, so an
  // unreachable path, a missing file and a folder all lead to the message.
  if (!std::filesystem::is_regular_file(help, ec)) {
    Messages().Box("Unable to display Help Contents. There is no Help associated with this project.",
                   kMsgOkOnly, FromQt(windowTitle()));
    return;
  }
  State().Kel.ShowFile = help;
  ShowReportViewer();
}

void frmMain::mnuHelpNews_Click() {
  State().Kel.ShowFile = ProgramFolder() + "/zenews.html";
  ShowReportViewer();
}

void frmMain::mnuHelpAbout_Click() {
  {
    frmAbout about(this);
    Modal().Show(about);
  }
  // Menu items that depend on the test mode are set again once the About window has closed.
  ApplyTestModeItems();
}

// Common end of the progress events from the engine and the numerical library. A value outside 0
// to 100 leaves the bar alone but can still let pending events through.
void frmMain::ShowProgress(int16_t Perc) {
  // A pass over a large file raises an event per thousand lines, the
  // numerical library one per group: the bar is repainted only when its value
  // changes, and pending events are let through then or once 50 ms have
  // passed, so the busy window stays live without costing the method time.
  bool changed = false;
  if (Perc >= 0 && Perc <= 100 && frm && frm->isVisible()) {
    // The bar is looked up once per busy window: the optimal method raises
    // an event per record.
    if (busyBarOwner_ != frm || !busyBar_) {
      busyBarOwner_ = frm;
      busyBar_ = frm->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    }
    if (QProgressBar* bar = busyBar_.data()) {
      // Repeated values cost nothing here: if 300 events in a row report 37, the bar is painted
      // for the first one only.
      if (bar->value() != Perc) {
        bar->setValue(Perc);
        bar->repaint();
        ++progressRepaints_;
        changed = true;
      }
    }
  }
  if (changed || !progressClock_.isValid() || progressClock_.elapsed() >= 50) {
    // Pending events are handled inside the running calculation, so clicks, timers and paints can
    // run in the middle of it. The clock restarts afterwards, which leaves the time spent on those
    // events out of the next 50 ms.
    QCoreApplication::processEvents();
    progressClock_.start();
  }
}

void frmMain::VirOcx_UpdateProgress(int16_t Perc) { ShowProgress(Perc); }

// The numerical library is called only while the microaggregation window,
// the busy window of its commands, is open.
void frmMain::TavelornDll_UpdateProgress(int16_t Perc) { ShowProgress(Perc); }

void frmMain::ToolbarHint(QObject* watched, QEvent* e) {
  // A move a button does not take passes up to the toolbar: the hint is
  // then that of the button under the pointer, empty over the bare bar.
  if (watched == tbToolBar && e->type() == QEvent::MouseMove) {
    if (QWidget* under = tbToolBar->childAt(static_cast<QMouseEvent*>(e)->position().toPoint())) watched = under;
  }
  QString hint;
  // Finds the button by comparing widgets, because the event names a widget while the hint text
  // belongs to its action. If none matches, the hint stays empty and clears the panel.
  for (int i = 1; i <= kToolbarButtons; ++i) {
    if (tbButton[i] != nullptr && tbToolBar->widgetForAction(tbButton[i]) == watched) {
      hint = tbButton[i]->toolTip();
      break;
    }
  }
  // Moves arrive in quick succession; the text is set only when it differs, which spares needless
  // repaints.
  if (sbPanel[1]->text() != hint) sbPanel[1]->setText(hint);
}

// One filter serves the toolbar hints, the layout, the left pane's keys, the splitter and the
// right-click export. The hint, resize and key steps only react and let the event go on; only the
// right-click on a list consumes it.
bool frmMain::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type == QEvent::Enter || type == QEvent::MouseMove) {
    if (watched == tbToolBar || (watched->parent() == tbToolBar && watched->isWidgetType())) {
      ToolbarHint(watched, e);
    } else if (watched == centralWidget()) {
      // Leaving the toolbar for the window's centre takes the last hint away.
      if (!sbPanel[1]->text().isEmpty()) sbPanel[1]->clear();
    }
  }
  // The controls are laid out again when the centre changes size, except while minimized, and when
  // cmdTib appears or disappears, since that changes the room for the others. The splitter keeps
  // its position.
  if ((watched == centralWidget() && type == QEvent::Resize && !isMinimized()) ||
      (watched == cmdTib && (type == QEvent::ShowToParent || type == QEvent::HideToParent))) {
    float x = splitterLeft_;
    SizeControls(x);
  }
  // The arrow keys move the selection without a click; on release the click handler brings the
  // right pane up to date.
  if (watched == ListView1 && type == QEvent::KeyRelease) ListView1_Click();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                     type == QEvent::MouseMove;
  // Everything but mouse events leaves here, which makes the cast to QMouseEvent below valid.
  if (!mouse) return QMainWindow::eventFilter(watched, e);
  auto* m = static_cast<QMouseEvent*>(e);
  if (watched == imgSplitter) {
    if (type == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
      imgSplitter_MouseDown();
    } else if (type == QEvent::MouseMove) {
      // A move event carries no pressed button of its own, so dragging_, not button(), tells
      // whether the splitter is being dragged. Qt reports pixels and the handler takes twips.
      if (dragging_) imgSplitter_MouseMove(static_cast<float>(m->position().x() * TwipsPerPixel()));
    } else if (type == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
      if (dragging_) imgSplitter_MouseUp();
    }
  }
  if (type == QEvent::MouseButtonPress && m->button() == Qt::RightButton) {
    // The lists receive their mouse events on the viewport, so that is what must be compared.
    // Returning true keeps the press from the list, which would otherwise change the selection.
    if (watched == ListView1->viewport()) {
      SaveListView(ListView1, "Save left pane information");
      return true;
    }
    if (watched == ListView2->viewport()) {
      SaveListView(ListView2, "Save right pane information");
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

}  // namespace zev::gui
