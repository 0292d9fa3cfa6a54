// The microaggregation window: load, selection editing, the common part of
// Go and the two numerical roads; see frm_micro_aggregation.h.
#include "gui/protect/frm_micro_aggregation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/number_scan.h"
#include "gui/core/busy_guard.h"
#include "gui/core/qt_services.h"
#include "gui/core/replace_file.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"
#include "gui/protect/list_columns.h"

namespace zev::gui {
namespace {

// The text of a separator row in listSel. Such a row is told from a variable only by this exact
// text, so cmdGo_Click compares against it when it trims the ends and again when it looks up the
// variable numbers.
constexpr const char* kSeparatorItem = "----------";

// What differs per type in the window's frame: the title and the help context, which
// PrepareForType puts on the dialog.
struct TypeLayout {
  const char* caption;
  int helpContext;  // 0 for none
};

TypeLayout LayoutOf(int32_t maType) {
  switch (maType) {
    case 1: return {"Numerical Micro Aggregation", 1360};
    case 2: return {"Numerical Rank swapping", 1370};
    case 3: return {"Qualitative Micro Aggregation", 0};
    case 4: return {"Qualitative Rank swapping", 0};
    default: return {"Sulivan's masking method", 1380};
  }
}

// Decides which variables ListAll offers: the numerical types 1 and 2 take numeric variables, the
// qualitative types 3 and 4 categorical ones, and Sullivan masking takes every variable. A
// variable that is both numeric and categorical is offered by all types.
bool Eligible(const VarRec& var, int32_t maType) {
  switch (maType) {
    case 1:
    case 2: return var.IsNumeric;
    case 3:
    case 4: return var.IsCategorical;
    default: return true;
  }
}

void Error(const std::string& text) { Messages().Box(text, kMsgCritical, kAppTitle); }
void Info(const std::string& text) { Messages().Box(text, kMsgInformation, kAppTitle); }

// Both lists come from here, so they behave alike. Sorting stays off because the row order carries
// meaning: in ListAll it is the variable order that row indices refer to, in listSel it is the
// order in which the variables go to the engine.
QTreeWidget* MakeList(QWidget* parent, const char* header) {
  auto* list = new QTreeWidget(parent);
  list->setColumnCount(1);
  list->setHeaderLabels({QString::fromLatin1(header)});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSortingEnabled(false);
  return list;
}

}  // namespace

// Reads a box as a number and rounds it to a whole one. False for an empty box or text that is no
// number; value and exact are then left as they were. When exact is given it receives the number
// before rounding, so a caller can test or store what was typed: "2.5" gives value 2 and exact
// 2.5, "3.5" gives value 4.
bool BoxWholeNumber(const std::string& text, int32_t& value, double* exact) {
  const std::string trimmed = Trim(text);
  double number = 0;
  if (trimmed.empty() || !zev::ParseNumber(trimmed, number)) return false;
  if (exact != nullptr) *exact = number;
  const double rounded = std::nearbyint(number);  // halves to even
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // The clamp must come before the cast, since converting a double outside the int32 range is
  // undefined. Typing 3000000000 gives 2147483647.
  value = static_cast<int32_t>(std::clamp(rounded, lo, hi));
  return true;
}

// Builds all controls for all types first and only then calls PrepareForType, which hides and
// shows frames and so needs every one of them to exist. The engine and tavelorn are held by
// reference and must outlive the window.
frmMicroAggregation::frmMicroAggregation(INewZeVirCtrl& engine, ITavelornCtrl& tavelorn, int32_t maType,
                                         QWidget* parent)
    : QDialog(parent), MAType(maType), engine_(engine), tavelorn_(tavelorn) {
  setObjectName(QStringLiteral("frmMicroAggregation"));

  ListAll = MakeList(this, "Variable");
  PlaceTwips(ListAll, "ListAll", 120, 120, 2040, 4920);
  listSel = MakeList(this, "Selected");
  PlaceTwips(listSel, "listSel", 2640, 120, 3600, 1440);

  // Takes the pointer by reference, so the call itself fills the member. Auto-default is switched
  // off because a QDialog otherwise lets Enter in a text box click one of its buttons, which could
  // start a run or close the window.
  auto button = [this](QPushButton*& b, const char* name, const char* text, int left, int top, int width) {
    b = new QPushButton(QString::fromLatin1(text), this);
    PlaceTwips(b, name, left, top, width, 375);
    b->setAutoDefault(false);
  };
  button(cmdMoveAToB, "cmdMoveAToB", ">", 2220, 480, 360);
  button(cmdMoveBToA, "cmdMoveBToA", "<", 2220, 960, 360);
  button(cmdUp, "cmdUp", "^", 6300, 120, 480);
  button(cmdDown, "cmdDown", "v", 6300, 600, 480);
  button(cmdSep, "cmdSep", "---", 6300, 1080, 480);

  frmMA = new QGroupBox(this);
  PlaceTwips(frmMA, "frmMA", 2640, 2280, 4140, 1440);
  lblMinRec = new QLabel(QStringLiteral("Minimum Number of Records per Group"), frmMA);
  PlaceTwips(lblMinRec, "lblMinRec", 120, 300, 3900, 255);
  txtMinRec = new QLineEdit(QStringLiteral("5"), frmMA);
  PlaceTwips(txtMinRec, "txtMinRec", 120, 600, 1000, 315);
  chkOptimal = new QCheckBox(QStringLiteral("Use optimal method"), frmMA);
  PlaceTwips(chkOptimal, "chkOptimal", 120, 1020, 3900, 300);

  // Stands at the same place as frmMA; PrepareForType shows just one of the two.
  frmRank = new QGroupBox(this);
  PlaceTwips(frmRank, "frmRank", 2640, 2280, 4140, 1440);
  lblRankSwap = new QLabel(QStringLiteral("Rank swapping percentage"), frmRank);
  PlaceTwips(lblRankSwap, "lblRankSwap", 120, 300, 3900, 255);
  txtRankSwapPerc = new QLineEdit(QStringLiteral("15"), frmRank);
  PlaceTwips(txtRankSwapPerc, "txtRankSwapPerc", 120, 600, 1000, 315);
  lblPerc = new QLabel(QStringLiteral("%"), frmRank);
  PlaceTwips(lblPerc, "lblPerc", 1200, 630, 360, 255);

  frmSullivan = new QGroupBox(QStringLiteral(" Sullivan "), this);
  PlaceTwips(frmSullivan, "frmSullivan", 2640, 1680, 4140, 3000);
  BuildSullivanControls();

  lblProgress = new QLabel(this);
  PlaceTwips(lblProgress, "lblProgress", 2640, 3840, 4140, 255);
  ProgressBar1 = new QProgressBar(this);
  PlaceTwips(ProgressBar1, "ProgressBar1", 2640, 4140, 4140, 300);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  button(cmdGo, "cmdGo", "&Go", 4500, 5100, 1080);
  button(cmdReady, "cmdReady", "&Ready", 5700, 5100, 1080);

  connect(cmdMoveAToB, &QPushButton::clicked, this, [this] { cmdMoveAToB_Click(); });
  connect(cmdMoveBToA, &QPushButton::clicked, this, [this] { cmdMoveBToA_Click(); });
  connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
  connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
  connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
  connect(cmdReady, &QPushButton::clicked, this, [this] {
    if (!running_) accept();
  });

  // Load: the layout of the type, the eligible variables in variable order.
  PrepareForType();
  const MetadataRec& meta = State().Data.Metadata;
  // Var is counted from 1 to NVar, so index 0 is never read here.
  for (int32_t v = 1; v <= meta.NVar; ++v) {
    if (Eligible(meta.Var[v], MAType)) ListAll->addTopLevelItem(new QTreeWidgetItem({ToQt(meta.Var[v].Name)}));
  }
  chkOptimal->setVisible(MAType == 1);
  listSel->clear();
  // The selection is empty at this point, so this leaves "Go" and the optimal check box disabled
  // until a variable is moved over.
  ChkOptimalActive();
  MarkRunTimeText(lblProgress);
  FitToText(this, [this] { PlaceWindow(); });
}

void frmMicroAggregation::PlaceWindow() {
  setMinimumSize(TwipsToPixels(6045, this), TwipsToPixels(5730, this));
  resize(TwipsToPixels(7000, this), TwipsToPixels(6000, this));
  for (QTreeWidget* list : {ListAll, listSel}) SizeColumns(list, {0.95});
}

frmMicroAggregation::~frmMicroAggregation() = default;

void frmMicroAggregation::PrepareForType() {
  cmdSep->hide();
  PlaceWindow();
  // Every frame is parked out of sight; the type's frame comes to its place.
  for (QGroupBox* frame : {frmMA, frmRank, frmSullivan}) frame->hide();
  // Types 1 and 3 share the group size frame, type 5 has its own, and the rank frame serves the
  // rest.
  QGroupBox* shown = MAType == 1 || MAType == 3 ? frmMA : MAType == 5 ? frmSullivan : frmRank;
  shown->show();
  const TypeLayout layout = LayoutOf(MAType);
  setWindowTitle(QString::fromLatin1(layout.caption));
  setProperty("HelpContextID", layout.helpContext);
  ProgressBar1->setVisible(MAType >= 1 && MAType <= 4);
  // Asks isVisibleTo rather than isVisible: the dialog is not on screen yet during load, so
  // isVisible would be false for every child.
  lblProgress->setVisible(ProgressBar1->isVisibleTo(this));
}

// The first showing does the work that needs a visible window; activated_ keeps a later show
// event, for instance after the window was hidden, from running PrepareSullivan again.
void frmMicroAggregation::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_) {
    activated_ = true;
    ProgressBar1->setValue(0);
    // Without gsrun or its step files the window closes, once it is up.
    if (MAType == 5 && !PrepareSullivan()) {
      // Queued, so that the dialog closes from the event loop after this show event has been
      // handled, not in the middle of being shown.
      QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
    }
  }
}

// QDialog's accept and reject both end here, so the Sullivan directory is removed whichever way
// the window closes. sulDir_ may be empty, hence the test.
void frmMicroAggregation::done(int result) {
  QDialog::done(result);
  if (sulDir_) sulDir_->Remove();
}

void frmMicroAggregation::closeEvent(QCloseEvent* event) {
  // A close posted while a run is busy is dropped by the busy guard; one
  // that slips through between two calls waits for the run's end.
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the running test is needed here as well as in
// closeEvent.
void frmMicroAggregation::reject() {
  if (!running_) QDialog::reject();
}

std::vector<std::string> frmMicroAggregation::AllNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < ListAll->topLevelItemCount(); ++i) names.push_back(FromQt(ListAll->topLevelItem(i)->text(0)));
  return names;
}

// Copies the list into a plain value. The editing handlers all work the same way: take this copy,
// change it with a function that knows no widgets, and hand it to ShowSelection. current is the
// row index, or -1 when no row is current.
Selection frmMicroAggregation::CurrentSelection() const {
  Selection selection;
  for (int i = 0; i < listSel->topLevelItemCount(); ++i) {
    selection.items.push_back(FromQt(listSel->topLevelItem(i)->text(0)));
  }
  QTreeWidgetItem* current = listSel->currentItem();
  selection.current = current != nullptr ? listSel->indexOfTopLevelItem(current) : -1;
  return selection;
}

// Rebuilds listSel from scratch. Clearing deletes the old items, so no item pointer may be kept
// across this call, and the current row has to be set again from the index. An index outside the
// list leaves no row current.
void frmMicroAggregation::ShowSelection(const Selection& selection) {
  listSel->clear();
  for (const std::string& name : selection.items) listSel->addTopLevelItem(new QTreeWidgetItem({ToQt(name)}));
  if (selection.current >= 0 && selection.current < listSel->topLevelItemCount()) {
    QTreeWidgetItem* item = listSel->topLevelItem(selection.current);
    listSel->setCurrentItem(item);
    item->setSelected(true);
  }
}

void frmMicroAggregation::VoegToe(const std::string& T) {
  Selection selection = CurrentSelection();
  // The qualification is needed: inside the class the plain name finds this method itself and
  // hides the free function that does the work.
  zev::gui::VoegToe(selection, T);
  ShowSelection(selection);
}

// Must run after every change in the number of selected rows. The optimal method is open to
// exactly one row, and "Go" needs at least one. Disabling the check box does not clear its tick,
// which is why RunMicroAggregation tests both.
void frmMicroAggregation::ChkOptimalActive() {
  const int count = listSel->topLevelItemCount();
  chkOptimal->setEnabled(count == 1);
  cmdGo->setEnabled(count >= 1);
}

void frmMicroAggregation::cmdMoveAToB_Click() {
  std::vector<int32_t> chosen;
  for (int i = 0; i < ListAll->topLevelItemCount(); ++i) {
    if (ListAll->topLevelItem(i)->isSelected()) chosen.push_back(i);
  }
  Selection selection = CurrentSelection();
  // chosen holds row indices of ListAll, which match the positions in AllNames because both run
  // through the rows in the same order.
  const AddResult result = AddChosen(AllNames(), chosen, selection);
  ShowSelection(selection);
  ListAll->clearSelection();
  if (result.nextAllIndex >= 0) {
    QTreeWidgetItem* next = ListAll->topLevelItem(result.nextAllIndex);
    ListAll->setCurrentItem(next);
    next->setSelected(true);
  }
  ListAll->setFocus();
  ChkOptimalActive();
  // The message waits until both lists show the outcome, because the box holds up the handler
  // while it is open.
  if (result.overLimit) Error("No more than 10 variables can be selected");
}

void frmMicroAggregation::cmdMoveBToA_Click() {
  std::vector<int32_t> chosen;
  for (int i = 0; i < listSel->topLevelItemCount(); ++i) {
    if (listSel->topLevelItem(i)->isSelected()) chosen.push_back(i);
  }
  Selection selection = CurrentSelection();
  RemoveChosen(selection, chosen);
  ShowSelection(selection);
  listSel->setFocus();
  ChkOptimalActive();
}

void frmMicroAggregation::cmdUp_Click() {
  Selection selection = CurrentSelection();
  // Moving a row does not change their number, so ChkOptimalActive is not called here or in
  // cmdDown_Click.
  MoveUp(selection);
  ShowSelection(selection);
}

void frmMicroAggregation::cmdDown_Click() {
  Selection selection = CurrentSelection();
  MoveDown(selection);
  ShowSelection(selection);
}

// Checks the boxes of the current type before anything is written. On false the user has already
// been told or has answered no, so the caller adds no message.
bool frmMicroAggregation::CheckType() {
  int32_t value = 0;
  double exact = 0;
  switch (MAType) {
    case 1:
    case 3:
      // The test for positive looks at the typed number, the next one at the rounded one. For type
      // 1, "1.4" rounds to 1 and is refused, while "1.5" rounds to 2 and passes.
      if (!BoxWholeNumber(FromQt(txtMinRec->text()), value, &exact) || !(exact > 0)) {
        Error("Illegal value for the number of groups per record");
        return false;
      }
      // Numerical microaggregation needs groups of two records or more.
      if (MAType == 1 && value < 2) {
        Error("Illegal value for Minimum Number of Records per Group");
        return false;
      }
      return true;
    case 2:
      // The limits apply after rounding: "0.5" becomes 0 and is refused, "100.5" becomes 100 and
      // is accepted.
      if (!BoxWholeNumber(FromQt(txtRankSwapPerc->text()), value) || value < 1 || value > 100) {
        Error("Illegal value for the RankSwap Percentage");
        return false;
      }
      return true;
    case 5: {
      int32_t records = 0;
      {
        WorkbenchBusyScope busy;
        records = engine_.NumberofRecords();
      }
      // Exactly 2000 records still pass without the question. Answering no counts as a failed
      // check, so the run ends before it starts.
      if (records > 2000 &&
          Messages().Box("Applying Sullivan's Masking on a file with more that 2000 records\r\n"
                         "might be very time consuming.\r\nDo you want to proceed?",
                         kMsgYesNo, kAppTitle) == kAnswerNo) {
        return false;
      }
      // Stops at the first parameter that fails and puts the cursor in its box, so the user mends
      // them one at a time.
      for (int32_t i = 0; i < 5; ++i) {
        if (!TestSullivanParam(i)) {
          Error("Illegal value for parameter: " + FromQt(lblParam[static_cast<size_t>(i)]->text()));
          txtParam[static_cast<size_t>(i)]->setFocus();
          return false;
        }
      }
      return true;
    }
    default:
      return true;
  }
}

// Switches the window between idle and running. running_ is what cmdGo_Click, reject, closeEvent
// and the "Ready" button test; the disabled buttons only show it.
void frmMicroAggregation::SetRunning(bool on) {
  running_ = on;
  for (QWidget* control : {static_cast<QWidget*>(cmdGo), static_cast<QWidget*>(cmdReady),
                           static_cast<QWidget*>(cmdMoveAToB), static_cast<QWidget*>(cmdMoveBToA),
                           static_cast<QWidget*>(cmdUp), static_cast<QWidget*>(cmdDown)}) {
    control->setEnabled(!on);
  }
  if (on) {
    SetPointer(this, "BEZIG");
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    lblProgress->show();
  } else {
    SetPointer(this, "NORMAL");
    ProgressBar1->hide();
    lblProgress->clear();
    lblProgress->hide();
    // Comes after the loop, which enabled "Go" regardless; this sets it again by the number of
    // rows.
    ChkOptimalActive();
  }
}

void frmMicroAggregation::cmdGo_Click() {
  if (running_) return;
  // 1-2: separators at the ends are dropped.
  if (listSel->topLevelItemCount() == 0) return;
  // takeTopLevelItem hands the item over to the caller, so it must be deleted here.
  if (listSel->topLevelItem(0)->text(0) == QLatin1String(kSeparatorItem)) delete listSel->takeTopLevelItem(0);
  // Counted after the first removal. If the list held just one separator it is now empty, lastRow
  // is -1 and the next test does nothing.
  const int lastRow = listSel->topLevelItemCount() - 1;
  if (lastRow >= 0 && listSel->topLevelItem(lastRow)->text(0) == QLatin1String(kSeparatorItem)) {
    delete listSel->takeTopLevelItem(lastRow);
  }
  lblProgress->setText(QStringLiteral("preparing data"));
  if (listSel->topLevelItemCount() == 0) return;

  // 3: the run's number. The records end at 20 files per opened microdata.
  if (State().Data.NChangeFiles >= kMaxChangeFiles) {
    Error("No more than 20 change files can be made; open the microdata file again");
    return;
  }
  MARun run;
  // From here on each exit without a registered run has to call GiveRunNumberBack. Both file paths
  // are built from the type and this number.
  run.record.n = TakeRunNumber();
  run.record.method = MAType;
  run.extractPath = ExtractPath(MAType, run.record.n);
  run.changeFilePath = ChangeFilePath(MAType, run.record.n);

  // 4: the checks of the type.
  if (!CheckType()) {
    GiveRunNumberBack();
    return;
  }

  // 5: the selection by exact name; separators count as none.
  const MetadataRec& meta = State().Data.Metadata;
  for (int i = 0; i < listSel->topLevelItemCount(); ++i) {
    const std::string name = FromQt(listSel->topLevelItem(i)->text(0));
    if (name == kSeparatorItem) continue;
    for (int32_t v = 1; v <= meta.NVar; ++v) {
      if (meta.Var[v].Name == name) {
        // The numbers are collected in the order of listSel, not in variable order. With columns
        // a, b, c and a selection of c, a this gives 3, 1. The first variable with the name wins.
        run.selVarNo.push_back(v);
        break;
      }
    }
  }
  NSelVar = static_cast<int32_t>(std::min<size_t>(run.selVarNo.size(), kMaxSelectedVariables));
  SelVarNo.fill(0);
  // SelVarNo is filled from index 1 and slot 0 stays 0, while run.selVarNo starts at 0. Unused
  // slots were zeroed just before, so nothing of an earlier run remains.
  for (int32_t j = 0; j < NSelVar; ++j) SelVarNo[static_cast<size_t>(j + 1)] = run.selVarNo[static_cast<size_t>(j)];
  if (run.selVarNo.empty()) {
    Error("No variables have been selected");
    GiveRunNumberBack();
    return;
  }
  // Cuts the run's list to the same length as SelVarNo, so that the extract, the run record and
  // the public members name the same variables.
  run.selVarNo.resize(static_cast<size_t>(NSelVar));
  run.record.columns = run.selVarNo;

  // 6: busy until the end of the run (9).
  SetRunning(true);
  bool ok = false;
  switch (MAType) {
    case 1: ok = RunMicroAggregation(run); break;
    case 2: ok = RunRankSwap(run); break;
    case 3: ok = RunQualitativeRoad(run); break;
    case 5: ok = RunSullivanRoad(run); break;
    default: break;
  }
  // Registering happens only after the type's own work succeeded. Either failure gives the number
  // back, and the window leaves the running state in all cases.
  if (ok) ok = Register(run);
  if (!ok) GiveRunNumberBack();
  SetRunning(false);
}

// Writes the selected columns, comma separated, as the input of the masking step. The change file
// is removed too, so a file left from an earlier run with the same number cannot pass for this
// run's result.
bool frmMicroAggregation::WriteExtract(const MARun& run) {
  const ZeKelVirekData& kel = State().Kel;
  // For file type 4 the records are read from the temporary data file in TempDir, for other types
  // from the data file itself.
  const std::string micro = kel.FileType == 4 ? State().Fn.TempDir + "/SPSSTemp.dat" : kel.DataFile;
  // Fixed names in TempDir: whatever stands there is removed first.
  RemoveEntry(run.extractPath);
  RemoveEntry(run.changeFilePath);
  int32_t errorCode = 0;
  bool ok = false;
  {
    // The inner braces end the busy scope as soon as the engine returns, so it is no longer in
    // force when a message box opens. The other engine calls here do the same.
    WorkbenchBusyScope busy;
    ok = engine_.WriteVariablesInFile(micro, run.extractPath, static_cast<int32_t>(run.selVarNo.size()),
                                      run.selVarNo.data(), ",", errorCode);
  }
  if (!ok) Error("Error writing temporary file" + NumberText(errorCode));
  return ok;
}

bool frmMicroAggregation::RunMicroAggregation(MARun& run) {
  int32_t k = 0;
  BoxWholeNumber(FromQt(txtMinRec->text()), k);  // checked in step 4
  if (!WriteExtract(run)) return false;
  // The tick counts only while the box is enabled, as it can survive from a moment when a single
  // variable was selected.
  const int32_t typeSolution = chkOptimal->isChecked() && chkOptimal->isEnabled() ? 1 : 0;
  lblProgress->setText(QStringLiteral("microaggregation in progress"));
  // All selected variables form one group. With three variables the array holds 3 and the call
  // gets 3 columns and 1 group.
  int32_t groupSizes[1] = {static_cast<int32_t>(run.selVarNo.size())};
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    ok = tavelorn_.DoMicroAggregation(run.extractPath, run.changeFilePath, groupSizes[0], ",", k, 1, typeSolution,
                                      groupSizes);
  }
  // Both messages are set even when the call succeeded, because Register shows failureMessage if
  // the change file turns out too short.
  run.failureMessage = "Microaggregation failed";
  run.successMessage = "Microaggregation successfully completed";
  run.record.param[1] = k;
  if (!ok) Error(run.failureMessage);
  return ok;
}

bool frmMicroAggregation::RunRankSwap(MARun& run) {
  int32_t p = 0;
  double exact = 0;
  BoxWholeNumber(FromQt(txtRankSwapPerc->text()), p, &exact);  // checked in step 4
  if (!WriteExtract(run)) return false;
  lblProgress->setText(QStringLiteral("rank swapping in progress"));
  int32_t errorCode = 0;
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    ok = tavelorn_.DoRankSwap(run.extractPath, run.changeFilePath, ",", static_cast<int32_t>(run.selVarNo.size()), p,
                              errorCode);
  }
  // Restores the pointer before a message can appear; SetRunning(false) does it again at the end
  // of the run.
  SetPointer(this, "NORMAL");
  run.failureMessage = "RankSwapping failed; errorcode(" + NumberText(errorCode) + ")";
  run.successMessage = "RankSwapping successfully completed";
  // The record keeps the percentage as typed while the swap used the rounded one: "12.5" runs with
  // 12 and is recorded as 12.5.
  run.record.param[1] = exact;
  if (!ok) Error(run.failureMessage);
  return ok;
}

// Hands the finished run to RegisterRun with the record count of the microdata and turns the
// outcome into a message. Only true keeps the run number; on false cmdGo_Click gives it back.
bool frmMicroAggregation::Register(MARun& run) {
  int32_t records = 0;
  {
    WorkbenchBusyScope busy;
    records = engine_.NumberofRecords();
  }
  std::string failedFile;
  switch (RegisterRun(run.record, records, failedFile)) {
    case RegisterOutcome::kRegistered:
      // An empty success message means the run ends without a box.
      if (!run.successMessage.empty()) Info(run.successMessage);
      return true;
    case RegisterOutcome::kShortFile:
      Error(run.failureMessage);
      return false;
    case RegisterOutcome::kRewriteFailed:
      Error("Unable to rewrite change file " + failedFile);
      return false;
  }
  return false;
}

}  // namespace zev::gui
