// The window of PRAM keep probabilities; see frm_spec_pram.h.
#include "gui/protect/frm_spec_pram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QTreeWidget>
#include <algorithm>

#include "gui/core/busy_guard.h"
#include "gui/core/codelist_file.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/var_lookup.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"
#include "gui/protect/list_columns.h"

namespace zev::gui {
namespace {

// Lets the user edit one variable's keep probabilities and passes them to the engine. Edits live
// only in the text of the Prob. column: the slider and the default button write there, and Apply
// reads the numbers back. ShowVariable sets shownVar_ and fills the list, and Apply and Undo do
// nothing while shownVar_ is below 1. When they succeed they record the outcome in the variable's
// PramOption and PramBandwidth, from which MarkRow redraws its row.
void Error(const std::string& text) { Messages().Box(text, kMsgCritical, kAppTitle); }

QTreeWidget* MakeList(QWidget* parent, const QStringList& headers) {
  auto* list = new QTreeWidget(parent);
  list->setColumnCount(static_cast<int>(headers.size()));
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  return list;
}

// The probability of a code row: the leading number of its text, rounded.
int32_t Probability(const QTreeWidgetItem* row) { return WholeNumber(FromQt(row->text(2))); }

}  // namespace

frmSpecPRAM::frmSpecPRAM(INewZeVirCtrl& engine, QWidget* parent) : QDialog(parent), engine_(engine) {
  setObjectName(QStringLiteral("frmSpecPRAM"));
  setWindowTitle(QStringLiteral("PRAM specification "));
  SizeTwips(this, 9000, 6240);

  PlaceTwips(new QLabel(QStringLiteral("Variables:"), this), "lblVariables", 120, 120, 2880, 255);
  lstVariables = MakeList(this, {QStringLiteral("P"), QStringLiteral("BW"), QStringLiteral("Variable")});
  PlaceTwips(lstVariables, "lstVariables", 120, 420, 2880, 5160);
  lstVariables->setSelectionMode(QAbstractItemView::SingleSelection);

  frmCodes = new QGroupBox(QStringLiteral("Codes"), this);
  PlaceTwips(frmCodes, "frmCodes", 3120, 120, 3360, 5460);
  lstCodes = MakeList(frmCodes, {QStringLiteral("Code"), QStringLiteral("Label"), QStringLiteral("Prob.")});
  PlaceTwips(lstCodes, "lstCodes", 120, 300, 3120, 4440);
  lstCodes->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstCodes->headerItem()->setTextAlignment(2, Qt::AlignRight);
  sldCodes = new QSlider(Qt::Horizontal, frmCodes);
  PlaceTwips(sldCodes, "sldCodes", 120, 4860, 3120, 420);
  sldCodes->setRange(0, 100);
  sldCodes->setSingleStep(1);
  sldCodes->setPageStep(10);
  sldCodes->setTickPosition(QSlider::TicksBelow);
  sldCodes->setTickInterval(10);

  frmOptions = new QGroupBox(QStringLiteral("PRAM Options"), this);
  PlaceTwips(frmOptions, "frmOptions", 6600, 120, 2280, 1080);
  OptPRAM_1 = new QRadioButton(QStringLiteral("Individual chances"), frmOptions);
  PlaceTwips(OptPRAM_1, "OptPRAM_1", 120, 300, 2040, 300);
  OptPRAM_2 = new QRadioButton(QStringLiteral("Based on Global Recode"), frmOptions);
  PlaceTwips(OptPRAM_2, "OptPRAM_2", 120, 660, 2040, 300);
  OptPRAM_1->setChecked(true);
  OptPRAM_2->setEnabled(false);

  frmDefault = new QGroupBox(QStringLiteral("Default Probability"), this);
  PlaceTwips(frmDefault, "frmDefault", 6600, 1320, 2280, 1200);
  cmbDefaultValue = new QComboBox(frmDefault);
  PlaceTwips(cmbDefaultValue, "cmbDefaultValue", 120, 300, 1000, 315);
  cmdSetAllCodes = new QPushButton(QStringLiteral("Set all codes to default"), frmDefault);
  PlaceTwips(cmdSetAllCodes, "cmdSetAllCodes", 120, 720, 2040, 375);
  // Push buttons in a dialog are auto-default in Qt, so without this Enter in another control
  // could press one.
  cmdSetAllCodes->setAutoDefault(false);

  frmBandWidth = new QGroupBox(QStringLiteral("BandWidth"), this);
  PlaceTwips(frmBandWidth, "frmBandWidth", 6600, 2640, 2280, 1080);
  chkBandWidth = new QCheckBox(QStringLiteral("Use bandwidth"), frmBandWidth);
  PlaceTwips(chkBandWidth, "chkBandWidth", 120, 300, 2040, 300);
  cmbBandWidth = new QComboBox(frmBandWidth);
  PlaceTwips(cmbBandWidth, "cmbBandWidth", 120, 660, 1000, 315);
  MarkRunTimeText(cmbBandWidth);

  auto button = [this](QPushButton*& b, const char* name, const char* text, int top) {
    b = new QPushButton(QString::fromLatin1(text), this);
    PlaceTwips(b, name, 6600, top, 1200, 375);
    b->setAutoDefault(false);
  };
  button(cmdApply, "cmdApply", "Apply", 4320);
  button(cmdUndo, "cmdUndo", "Undo", 4800);
  button(cmdClose, "cmdClose", "Close", 5280);

  // Load: the columns, the variables, the default probabilities.
  QList<QTreeWidgetItem*> rows;
  const MetadataRec& meta = State().Data.Metadata;
  for (int32_t v = 1; v <= meta.NVar; ++v) {
    const VarRec& var = meta.Var[v];
    // A variable left out here gets no row, so MarkRow finds no match for it and changes nothing.
    if (!var.IsCategorical || var.InRiskTable) continue;
    rows << new QTreeWidgetItem({QString(), QString(), ToQt(var.Name)});
  }
  lstVariables->addTopLevelItems(rows);
  for (int32_t v = 1; v <= meta.NVar; ++v) MarkRow(v);
  QStringList values;
  for (int i = 0; i <= 100; ++i) values << QString::number(i);
  cmbDefaultValue->addItems(values);
  cmbDefaultValue->setCurrentIndex(80);

  connect(lstVariables, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current != nullptr && activated_) ShowVariable();
  });
  connect(lstCodes, &QTreeWidget::currentItemChanged, this, [this] { SetSlider(); });
  // A click on the row that is already current does not emit currentItemChanged; this connection
  // still brings the slider back to that row's value.
  connect(lstCodes, &QTreeWidget::itemClicked, this, [this] { SetSlider(); });
  // Only a user's move writes into the rows; SetSlider moves it silently.
  connect(sldCodes, &QSlider::sliderReleased, this, [this] { UpdateLstCodes(); });
  connect(sldCodes, &QSlider::actionTriggered, this, [this] { UpdateLstCodes(); });
  connect(chkBandWidth, &QCheckBox::toggled, this, [this] { UpdateOptions(); });
  connect(OptPRAM_1, &QRadioButton::clicked, this, [this] { UpdateOptions(); });
  connect(cmdSetAllCodes, &QPushButton::clicked, this, [this] { cmdSetAllCodes_Click(); });
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { accept(); });
  UpdateOptions();

  FitToText(this, [this] {
    SizeColumns(lstVariables, {0.10, 0.15, 0.65});
    SizeColumns(lstCodes, {0.20, 0.48, 0.20});
  });
}

frmSpecPRAM::~frmSpecPRAM() = default;

void frmSpecPRAM::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time the window reappears. The flag limits the steps below to the
  // first one, so a later show does not reload the codes over the user's edits.
  if (activated_) return;
  activated_ = true;
  if (lstVariables->topLevelItemCount() == 0) {
    Error("No categorical variables available for PRAM");
    // Queued because the window is still being shown here; reject runs once control is back in the
    // event loop.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return;
  }
  {
    const QSignalBlocker quiet(lstVariables);  // the codes are loaded once
    lstVariables->setCurrentItem(lstVariables->topLevelItem(0));
  }
  ShowVariable();
}

// Finds the row by the name in column 2 and redraws it from the metadata. PramOption 1 with
// bandwidth 5 gives a red row with X and 5; a bandwidth of -1, meaning none, leaves the BW cell
// blank.
void frmSpecPRAM::MarkRow(int32_t varNo) {
  const VarRec& var = State().Data.Metadata.Var[varNo];
  const QString name = ToQt(var.Name);
  for (int i = 0; i < lstVariables->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lstVariables->topLevelItem(i);
    if (row->text(2) != name) continue;
    const bool pram = var.PramOption > 0;
    row->setText(0, pram ? QStringLiteral("X") : QString());
    row->setText(1, var.PramBandwidth > 0 ? QString::number(var.PramBandwidth) : QString());
    const QBrush colour = pram ? QBrush(Qt::red) : QBrush(palette().color(QPalette::Text));
    for (int c = 0; c < 3; ++c) row->setForeground(c, colour);
    return;
  }
}

// Rebuilds the code list from the engine. Edits not yet applied to the variable shown before are
// lost, since they exist only in the rows cleared here.
void frmSpecPRAM::ShowVariable() {
  QTreeWidgetItem* selected = lstVariables->currentItem();
  if (selected == nullptr) return;
  shownVar_ = VarIndexByName(FromQt(selected->text(2)));
  if (shownVar_ < 1) return;
  const VarRec& var = State().Data.Metadata.Var[shownVar_];
  if (var.PramOption == 1) OptPRAM_1->setChecked(true);
  // Labels have to match the codes in force, so a recoded variable uses the codelist of its
  // recode. ReadCodelist must run before the loop below asks CodeLabel for each code.
  std::string codelist = var.Recoded ? var.RecodeCodelist : var.CodelistFile;
  ReadCodelist(codelist, shownVar_, var.Missing1, var.Missing2);

  cmbBandWidth->clear();
  lstCodes->clear();
  QList<QTreeWidgetItem*> rows;
  QStringList bandwidths;
  std::string code;
  int32_t perc = 0;
  {
    WorkbenchBusyScope busy;
    // Codes are numbered from 1 and the first false ends the loop. Code k lands in row k - 1;
    // cmdApply_Click relies on that order, so the list must not be sorted.
    for (int32_t k = 1; engine_.GetVarCode(shownVar_, k, code, perc); ++k) {
      int32_t position = 1;
      std::string label = CodeLabel(code, position, false);
      const int32_t shown = perc == -1 ? 0 : perc;
      rows << new QTreeWidgetItem({ToQt(code), ToQt(label), ToQt(NumberText(shown))});
      rows.back()->setTextAlignment(2, Qt::AlignRight);
      bandwidths << QString::number(k);
    }
  }
  lstCodes->addTopLevelItems(rows);
  cmbBandWidth->addItems(bandwidths);
  // Preselects bandwidth 5, or the number of codes if that is smaller: 12 codes give index 4,
  // which reads "5", and 3 codes give index 2, which reads "3".
  if (!rows.isEmpty()) cmbBandWidth->setCurrentIndex(std::min<int>(static_cast<int>(rows.size()), 5) - 1);
  UpdateOptions();
  if (!rows.isEmpty()) {
    const int32_t first = Probability(rows.front());
    if (first >= 0 && first <= 100) {
      const QSignalBlocker quiet(sldCodes);
      sldCodes->setValue(first);
    }
  }
}

void frmSpecPRAM::SetSlider() {
  QTreeWidgetItem* row = lstCodes->currentItem();
  if (row == nullptr) return;
  const QSignalBlocker quiet(sldCodes);
  // A row reading 130 would put the slider at 100 while its own text stays 130.
  sldCodes->setValue(std::clamp(Probability(row), 0, 100));
}

void frmSpecPRAM::UpdateLstCodes() {
  // Uses sliderPosition because Qt emits actionTriggered before value is updated: after one arrow
  // key from 50 to 51, value would still give 50.
  const QString text = ToQt(NumberText(sldCodes->sliderPosition()));
  for (QTreeWidgetItem* row : lstCodes->selectedItems()) row->setText(2, text);
}

void frmSpecPRAM::UpdateOptions() { cmbBandWidth->setEnabled(chkBandWidth->isChecked()); }

// Changes the rows only; the engine learns of it at the next Apply. SetSlider is called because
// new text in a row emits neither of the signals the slider follows.
void frmSpecPRAM::cmdSetAllCodes_Click() {
  const QString value = cmbDefaultValue->currentText();
  for (int i = 0; i < lstCodes->topLevelItemCount(); ++i) lstCodes->topLevelItem(i)->setText(2, value);
  SetSlider();
}

// Takes back an input that failed after SetPramVar had accepted it. PRAM applied earlier to this
// variable is cleared as well, and its row loses the X.
void frmSpecPRAM::UndoHalfSentPram() {
  VarRec& var = State().Data.Metadata.Var[shownVar_];
  {
    WorkbenchBusyScope busy;
    engine_.SetPramVar(shownVar_, -1, true);
  }
  var.PramOption = 0;
  var.PramBandwidth = 0;
  MarkRow(shownVar_);
}

// The engine calls have a fixed order: SetPramVar opens the input, SetPramValue fills it code by
// code and ClosePramVar completes it. PramOption becomes 1 only after all of them succeed. Each
// call has its own busy scope, which ends before a message box can open.
void frmSpecPRAM::cmdApply_Click() {
  if (shownVar_ < 1) return;
  VarRec& var = State().Data.Metadata.Var[shownVar_];
  const int count = lstCodes->topLevelItemCount();
  bool any = false;
  // Stops at the first code with a probability of 1 or more. An empty list leaves any false and is
  // turned away with the same message.
  for (int i = 0; i < count && !any; ++i) any = Probability(lstCodes->topLevelItem(i)) >= 1;
  if (!any) {
    Error("All probabilities are zero");
    return;
  }
  int32_t bw = -1;
  if (chkBandWidth->isChecked()) bw = WholeNumber(FromQt(cmbBandWidth->currentText()));
  var.PramBandwidth = bw;
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    ok = engine_.SetPramVar(shownVar_, bw, false);
  }
  if (!ok) {
    Error("SetPramVar error");
    return;
  }
  for (int k = 1; k <= count; ++k) {
    {
      WorkbenchBusyScope busy;
      // Codes count from 1 and rows from 0: with 3 codes, k takes 1, 2, 3 and reads rows 0, 1, 2.
      ok = engine_.SetPramValue(k, Probability(lstCodes->topLevelItem(k - 1)));
    }
    if (!ok) {
      // The engine now holds PRAM with unset percentages: switch it off.
      UndoHalfSentPram();
      Error("SetPramValue (" + NumberText(k) + ") error");
      return;
    }
  }
  {
    WorkbenchBusyScope busy;
    ok = engine_.ClosePramVar(shownVar_);
  }
  if (!ok) {
    UndoHalfSentPram();
    Error("ClosePramVar error");
    return;
  }
  var.PramOption = 1;
  MarkRow(shownVar_);
}

// The fields are cleared only after the engine accepts the switch-off, so a refusal leaves the
// row's mark in place. The probabilities in lstCodes also stay, and a following Apply would send
// them again.
void frmSpecPRAM::cmdUndo_Click() {
  if (shownVar_ < 1) return;
  VarRec& var = State().Data.Metadata.Var[shownVar_];
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    ok = engine_.SetPramVar(shownVar_, -1, true);
  }
  if (!ok) {
    Error("SetPramVar UnDo error");
    return;
  }
  var.PramOption = 0;
  var.PramBandwidth = 0;
  MarkRow(shownVar_);
  UpdateOptions();
}

}  // namespace zev::gui
