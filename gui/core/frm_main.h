// The main window frmMain: the program's menus, toolbar and status bar, the
// two result panes with their splitter, and the owner of the three
// components for the whole run. Its load (the constructor) shows the
// splash, restores the geometry, resets the working state, reads the
// command line and creates the components; its first activation runs a
// batch file or opens the command-line pair; its unload saves the geometry
// and the remembered extensions.
//
// Layout values (settings, splitter, column widths) stay in twips and are
// converted at the widget edge with 1440 / logical DPI twips per pixel and
// the window's font factor (FitToText, widget_helpers.h).
// The members and procedures other windows use carry the names they know
// them by. Command handlers are split by subject: main_commands.cpp (menus,
// toolbar, status bar, progress), result_panes.cpp (panes and layout),
// open_microdata_command.cpp (File, Open Microdata).
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "interfaces/INewZeVirCtrl.h"
#include "interfaces/IQualMicroAgg.h"
#include "interfaces/ITavelornCtrl.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace zev::gui {

inline constexpr int kToolbarButtons = 21;

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  // The load steps. Ends the program (ExitService, code 1) when a component
  // cannot be created.
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // Components, owned for the whole run.
  std::unique_ptr<INewZeVirCtrl> VirOcx;
  std::unique_ptr<ITavelornCtrl> TavelornDll;
  std::unique_ptr<IQualMicroAgg> TirbexDll;

  // The help page: the program folder's ZEVIREK.html.
  std::string HelpFile;

  // The busy window whose ProgressBar1 shows progress; null or hidden: the
  // event is dropped.
  QPointer<QWidget> frm;

  // Menus and items.
  QMenu* mnuFile;
  QAction* mnuFileOpenMicrodata;
  QAction* mnuFileOpenProject;
  QAction* mnuFileOpenBatch;
  QAction* mnuFileSaveProject;
  QAction* mnuFileClose;
  QAction* mnuFileExit;
  QMenu* mnuSpecify;
  QAction* mnuSpecifyMetafile;
  QAction* mnuSpecifyCombinations;
  QAction* mnuSpecifyRecodefiles;
  QAction* mnuSpecifyWeights;
  QMenu* mnuModify;
  QAction* mnuModifyShowtables;
  QAction* mnuModifyGlobalRecode;
  QAction* mnuModifyPRAMSpecification;
  QAction* mnuModifyRiskSpecification;
  QAction* mnuModifyHHRiskSpecification;
  QAction* mnuModifyQualAgg;
  QAction* mnuModifyQualRankSwap;
  QAction* mnuModifyNumVar;
  QAction* mnuModifyMicroaggregation;
  QAction* mnuModifyRankSwap;
  QAction* mnuModifySullivan;
  QMenu* mnuOutput;
  QAction* mnuOutputMakeProtectedFile;
  QAction* mnuOutputViewReport;
  QMenu* mnuHelp;
  QAction* mnuHelpContents;
  QAction* mnuHelpNews;
  QAction* mnuHelpAbout;

  QToolBar* tbToolBar;
  std::array<QAction*, kToolbarButtons + 1> tbButton{};  // [1..21], separators at 5 and 8
  QStatusBar* sbStatusBar;
  std::array<QLabel*, 4> sbPanel{};  // [1..3]

  // Result panes and layout.
  QLabel* lblLeft;
  QLabel* lblRight;
  QTreeWidget* ListView1;
  QTreeWidget* ListView2;
  QFrame* imgSplitter;
  QFrame* PicSplitter;
  QLabel* lblProgress;
  QPushButton* cmdTib;

  // ActivateMenus: enables the commands by the menu level.
  void ActivateMenus();
  // The activation handler: the first activation runs the command-line
  // mode; every activation refreshes the layout and the test-mode items.
  void Form_Activate();
  // The data run: opens the command-line pair and goes to Combinations.
  void DoeAlsTib();
  // Clears both panes, hides cmdTib and, with both file names set, runs
  // the Combinations command.
  void DoQuickStart();
  // Reads the dictionary of the SPSS system file DataFile and completes the
  // metadata from it (OpenSpssFile), with ListView1 hidden and lblProgress
  // telling what happens. False after the bridge's message.
  bool OpenSpssDictionary();
  // The quick-start button; ends the program (code 1) when the metadata of
  // the stored pair (or an SPSS file's dictionary) cannot be read.
  void cmdTib_Click();
  // The unload steps: every other window closed, geometry and splitter
  // saved unless minimised, the extensions saved, components released.
  void Unload();

  // Commands (menu items; the toolbar runs the same ones).
  void mnuFileOpenMicrodata_Click();
  void mnuFileOpenProject_Click();
  void mnuFileOpenBatch_Click();
  void mnuFileSaveProject_Click();
  void mnuFileClose_Click();
  void mnuFileExit_Click();  // unload, then the program ends with 0
  void mnuSpecifyMetafile_Click();
  void mnuSpecifyCombinations_Click();
  void mnuModifyShowtables_Click();
  void mnuModifyGlobalRecode_Click();
  void mnuModifyPRAMSpecification_Click();
  void mnuModifyRiskSpecification_Click();
  void mnuModifyHHRiskSpecification_Click();
  void mnuModifyQualAgg_Click();
  void mnuModifyQualRankSwap_Click();
  void mnuModifyNumVar_Click();
  void mnuModifyMicroaggregation_Click();
  void mnuModifyRankSwap_Click();
  void mnuModifySullivan_Click();
  void mnuOutputMakeProtectedFile_Click();
  void mnuOutputViewReport_Click();
  void mnuHelpContents_Click();
  void mnuHelpNews_Click();
  void mnuHelpAbout_Click();
  // Shows ShowFile in frmViewReport, then empties ShowFile.
  void ShowReportViewer();
  // Runs the command of the first table key equal to key; nothing for none.
  void tbToolBar_ButtonClick(const std::string& key);

  // Progress of the engine and of the numerical library (0..100, else
  // dropped) to the busy window's ProgressBar1; pending events are then
  // processed.
  void VirOcx_UpdateProgress(int16_t Perc);
  void TavelornDll_UpdateProgress(int16_t Perc);

  // Result panes (result_panes.cpp).
  void PrepareListBoxHeaders(int16_t Main, int16_t Detail);
  void RefreshLeftPane(int32_t CurVar);
  void RefreshRightPane(int32_t VarNo);
  // Lays the window out with the splitter at x twips; corrects x in place.
  void SizeControls(float& x);
  void SaveListView(QTreeWidget* LV, const std::string& Cap);
  void ResetMainColumns();
  void ListView1_Click();
  void ListView1_DblClick();
  void imgSplitter_MouseDown();
  void imgSplitter_MouseMove(float xTwips);  // x relative to the splitter
  void imgSplitter_MouseUp();
  // Runs the steps after the Combinations window closed.
  void AfterCombinations();
  // The recode window for the variable of the selected left-pane row, then
  // the panes refreshed with the variable it hands back. From the left pane
  // (a double click) the right pane is not emptied first and the left pane
  // gets the focus at the end.
  void ShowGlobalRecode(bool fromLeftPane);

  // Positions in twips.
  float SplitterLeft() const { return splitterLeft_; }
  float GhostLeft() const { return ghostLeft_; }
  bool FirstActivation() const { return firstActivation_; }

  // Twips per pixel on this window's screen, its font factor included.
  double TwipsPerPixel() const;
  // The window's place and size in twips as the unload writes them: a
  // value the user did not change since the load is the one read then. The
  // size converts with the font factor, the place on the screen without.
  QRect GeometryTwips() const;

  // The one progress handler of the components: moves ProgressBar1 of the
  // busy window frm and lets pending events through.
  void ShowProgress(int16_t Perc);
  // Repaints of a progress bar made by ShowProgress since the start.
  int ProgressRepaints() const { return progressRepaints_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class EngineSink;
  class TavelornSink;

  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void BuildPanes();
  // Places the window at twips (left, top, width, height), the width
  // grown in pixels where the toolbar needs more.
  void PlaceGeometry(const QRect& twips);
  void CreateComponents();
  void ApplyTestModeItems();
  void ToolbarHint(QObject* watched, QEvent* e);
  void UpdateClock();
  int PixelsFromTwips(double twips) const;
  double WidthTwips(const QWidget* widget) const;
  void AddDimensionColumns(int upTo);
  void ClearPanes();
  int32_t SelectedLeftVariable() const;

  QElapsedTimer progressClock_;
  int progressRepaints_ = 0;
  QPointer<QWidget> busyBarOwner_;    // the busy window busyBar_ belongs to
  QPointer<QProgressBar> busyBar_;    // its ProgressBar1, looked up once
  std::unique_ptr<EngineSink> engineSink_;
  std::unique_ptr<TavelornSink> tavelornSink_;
  int32_t engineCookie_ = 0;
  int32_t tavelornCookie_ = 0;
  bool firstActivation_ = false;
  bool unloaded_ = false;
  bool dragging_ = false;
  QRect restoredTwips_;   // the stored place and size, twips
  QRect placedGeometry_;  // where the load put the window, pixels
  float splitterLeft_ = 3000;  // imgSplitter's left, twips
  float ghostLeft_ = 3000;     // PicSplitter's left, twips
  QTimer* clock_ = nullptr;
};

// The one main window while it exists (other windows reach the components
// through it); null before and after.
frmMain* MainWindow();

}  // namespace zev::gui
