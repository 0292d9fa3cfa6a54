// frmMicroAggregation: the window that runs one perturbative method on a
// selection of variables (MAType 1 numerical microaggregation, 2 numerical
// rank swapping, 3 qualitative microaggregation, 5 Sullivan masking) and
// records the change file each successful run leaves in TempDir.
//
// Go runs the steps every method shares (the run number, the type's checks,
// the selection resolved into SelVarNo, the busy state) and then the type's
// road. Roads 1 and 2 are here: an extract through the engine, then the
// numerical library. Roads 3 and 5 live in frm_micro_aggregation_roads.cpp
// and plug in after the busy state (step 6): RunQualitativeRoad and
// RunSullivanRoad receive the MARun with its number, method, selection and
// file names, run the plain roads (qual_road.h through tirbex,
// sullivan_road.h through gsrun, each batch shown in frmInspectSull), which
// put the change file in place, and fill in its column order, parameters
// and messages. Registering is common (RegisterRun,
// change_file_records.h): a road that returns true has its change file
// counted against NumberofRecords, earlier files it takes columns from
// rewritten, and only then its success message shown.
//
// Runs reach 10^6 records. The engine and the library are not re-entrant,
// so each of their calls runs inside a WorkbenchBusyScope (input events are
// dropped while the progress handler lets repaints through) and the window's
// buttons are disabled from the busy state to the end of the run.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/work_folder.h"
#include "gui/protect/change_file_records.h"
#include "gui/protect/road_hooks.h"
#include "gui/protect/selection_edit.h"
#include "interfaces/INewZeVirCtrl.h"
#include "interfaces/ITavelornCtrl.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QShowEvent;

namespace zev::gui {

// One run of Go, from the run number on. The road fills record.columns
// (default: the selection order), record.param and the two messages.
struct MARun {
  RunRecord record;                // number, method, column order, parameters
  std::vector<int32_t> selVarNo;   // the selected variables in selection order
  std::string extractPath;         // ExtractPath(method, n)
  std::string changeFilePath;      // ChangeFilePath(method, n)
  std::string successMessage;      // shown (information) once registered
  std::string failureMessage;      // shown (error) when the change file is short
};

class frmMicroAggregation : public QDialog {
  Q_OBJECT

 public:
  // The load steps for the window type maType (1, 2, 3 or 5).
  frmMicroAggregation(INewZeVirCtrl& engine, ITavelornCtrl& tavelorn, int32_t maType, QWidget* parent = nullptr);
  ~frmMicroAggregation() override;

  // The window type, fixed at load.
  int32_t MAType = 1;

  QTreeWidget* ListAll;
  QTreeWidget* listSel;
  QPushButton* cmdMoveAToB;  // ">"
  QPushButton* cmdMoveBToA;  // "<"
  QPushButton* cmdUp;        // "^"
  QPushButton* cmdDown;      // "v"
  QPushButton* cmdSep;       // "---", never shown
  QGroupBox* frmMA;
  QLabel* lblMinRec;
  QLineEdit* txtMinRec;
  QCheckBox* chkOptimal;
  QGroupBox* frmRank;
  QLabel* lblRankSwap;
  QLineEdit* txtRankSwapPerc;
  QLabel* lblPerc;
  QGroupBox* frmSullivan;
  std::array<QLabel*, 5> lblParam{};     // the five Sullivan parameters
  std::array<QLineEdit*, 5> txtParam{};
  QLabel* lblMaxBatch;
  QLineEdit* txtMaxBatch;                // the largest batch gsrun gets
  QCheckBox* chkMaskBin;                 // never shown: binary variables are not masked
  QLabel* lblProgress;
  QProgressBar* ProgressBar1;
  QPushButton* cmdGo;
  QPushButton* cmdReady;

  // Form state: the selected variables (SelVarNo[1..NSelVar]), the record
  // count of the microdata file, and the counts the roads of types 3 and 5
  // keep.
  std::array<int32_t, kMaxSelectedVariables + 1> SelVarNo{};
  int32_t NSelVar = 0;
  int32_t NRec = 0;
  int32_t NBin = 0;
  int32_t NCont = 0;

  // Lays the window out for MAType: caption, the type's frame, progress.
  void PrepareForType();
  // chkOptimal enabled exactly with one selected item, cmdGo with one or more.
  void ChkOptimalActive();
  // Adds T to listSel just after its current item and makes it current.
  void VoegToe(const std::string& T);

  void cmdMoveAToB_Click();
  void cmdMoveBToA_Click();
  void cmdUp_Click();
  void cmdDown_Click();
  void cmdGo_Click();

  // True from the busy state of Go to the end of its run.
  bool Running() const { return running_; }

  // The rule of Sullivan parameter Index for the numeric value of
  // txtParam[Index]; false for any other index.
  bool TestSullivanParam(int32_t Index) const;
  // Sullivan's work folder (SulDir, with gsrun's step files), made at the
  // first show of type 5 and removed when the window closes; "" otherwise.
  const std::string& SullivanFolder() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void done(int result) override;

 private:
  // The window's size (7000 x 6000 twips, at least 6045 x 5730) and the
  // lists' column widths.
  void PlaceWindow();
  // The controls of frmSullivan (frm_micro_aggregation_roads.cpp).
  void BuildSullivanControls();
  // Type 5 at the first show: gsrun located, SulDir made, the step files
  // copied; false (after its message) when Sullivan cannot be started.
  bool PrepareSullivan();
  // The hooks the roads call back: runs of outside programs and the engine's
  // extracts in the busy state, the progress bar, the inspection window.
  RoadHooks Hooks();
  // The roads after the busy state. Each returns true when its change file
  // is written and the run is to be registered; on false it has shown its
  // own message and the run is given back.
  bool RunMicroAggregation(MARun& run);
  bool RunRankSwap(MARun& run);
  bool RunQualitativeRoad(MARun& run);
  bool RunSullivanRoad(MARun& run);
  // Go step 4, the checks of the type; false after its message.
  bool CheckType();
  // Go step 7 for the numerical roads: the extract through the engine.
  bool WriteExtract(const MARun& run);
  // Registers a road's run and shows its outcome; false when it was not
  // registered.
  bool Register(MARun& run);
  // Busy state on (Go step 6) or off (step 9).
  void SetRunning(bool on);
  std::vector<std::string> AllNames() const;
  void ShowSelection(const Selection& selection);
  Selection CurrentSelection() const;

  INewZeVirCtrl& engine_;
  ITavelornCtrl& tavelorn_;
  bool running_ = false;
  bool activated_ = false;
  std::unique_ptr<WorkFolder> sulDir_;  // type 5: SulDir
};

// A whole number typed into a box: true and value (the number rounded half
// to even, held within 32 bits) when the trimmed text is one number; the
// unrounded number in exact when given.
bool BoxWholeNumber(const std::string& text, int32_t& value, double* exact = nullptr);

}  // namespace zev::gui
