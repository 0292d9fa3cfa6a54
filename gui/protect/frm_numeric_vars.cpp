// The numerical variables window; see frm_numeric_vars.h.
#include "gui/protect/frm_numeric_vars.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

#include "gui/core/busy_guard.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/var_lookup.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"
#include "gui/protect/list_columns.h"

namespace zev::gui {
namespace {

// "Minimum: " or "Maximum: " and the value, a blank before one of 0 or more.
QString Extreme(const char* caption, double value) {
  // A negative value brings its own minus sign, so only values from 0 up get the extra blank in
  // that place.
  return ToQt(std::string(caption) + (value >= 0 ? " " : "") + DecimalText(value));
}

}  // namespace

// Builds the controls and the list only. The first variable is chosen in showEvent, so shownVar_
// stays 0 and the boxes stay empty until then.
frmNumericVars::frmNumericVars(INewZeVirCtrl& engine, QWidget* parent) : QDialog(parent), engine_(engine) {
  setObjectName(QStringLiteral("frmNumericVars"));
  setWindowTitle(QStringLiteral("Modify numerical variables"));
  SizeTwips(this, 7680, 5400);

  NumVarList = new QTreeWidget(this);
  PlaceTwips(NumVarList, "NumVarList", 120, 120, 2760, 5160);
  NumVarList->setColumnCount(2);
  NumVarList->setHeaderLabels({QStringLiteral("Modified"), QStringLiteral("Variable")});
  NumVarList->setRootIsDecorated(false);
  NumVarList->setSelectionMode(QAbstractItemView::SingleSelection);

  const char* frames[2] = {"TopCoding", "BottomCoding"};
  const char* values[2] = {"TopValue:", "BottomValue:"};
  // Side 0 is top coding and side 1 bottom coding in all four arrays, and BoxOf counts on that
  // order. The frames start at 120 and 1680; with a height of 1440 this leaves 120 twips between
  // them.
  for (int side = 0; side < 2; ++side) {
    const std::string suffix = "_" + std::to_string(side);
    auto name = [&suffix](const char* stem) { return std::string(stem) + suffix; };
    frmTopBot[side] = new QGroupBox(QString::fromLatin1(frames[side]), this);
    PlaceTwips(frmTopBot[side], name("frmTopBot").c_str(), 3000, 120 + side * 1560, 4560, 1440);
    lblExtremeValue[side] = new QLabel(frmTopBot[side]);
    PlaceTwips(lblExtremeValue[side], name("lblExtremeValue").c_str(), 120, 300, 4320, 255);
    MarkRunTimeText(lblExtremeValue[side]);
    PlaceTwips(new QLabel(QString::fromLatin1(values[side]), frmTopBot[side]), name("lblTopBotValue").c_str(), 120,
               660, 1440, 255);
    txtTopBot[side] = new QLineEdit(frmTopBot[side]);
    PlaceTwips(txtTopBot[side], name("txtTopBot").c_str(), 1680, 630, 2760, 315);
    PlaceTwips(new QLabel(QStringLiteral("Replacement:"), frmTopBot[side]), name("lblReplacement").c_str(), 120,
               1020, 1440, 255);
    txtReplacement[side] = new QLineEdit(frmTopBot[side]);
    PlaceTwips(txtReplacement[side], name("txtReplacement").c_str(), 1680, 990, 2760, 315);
  }

  frmRound = new QGroupBox(QStringLiteral("Round"), this);
  PlaceTwips(frmRound, "frmRound", 3000, 3240, 4560, 720);
  PlaceTwips(new QLabel(QStringLiteral("Rounding base:"), frmRound), "lblRound", 120, 330, 1440, 255);
  txtRound = new QLineEdit(frmRound);
  PlaceTwips(txtRound, "txtRound", 1680, 300, 2760, 315);

  frmWeight = new QGroupBox(QStringLiteral("WeightNoise"), this);
  PlaceTwips(frmWeight, "frmWeight", 3000, 4080, 4560, 720);
  lblweight = new QLabel(QStringLiteral("Percentage: "), frmWeight);
  PlaceTwips(lblweight, "lblweight", 120, 330, 1440, 255);
  txtWeightNoise = new QLineEdit(frmWeight);
  PlaceTwips(txtWeightNoise, "txtWeightNoise", 1680, 300, 2760, 315);

  cmdOK = new QPushButton(QStringLiteral("&OK"), this);
  PlaceTwips(cmdOK, "cmdOK", 6360, 4920, 1200, 375);
  // Without auto-default, Enter in one of the text boxes does not press OK and close the window
  // halfway through an entry.
  cmdOK->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  // Load: a row per numerical variable with its marker.
  QList<QTreeWidgetItem*> rows;
  const MetadataRec& meta = State().Data.Metadata;
  for (int32_t v = 1; v <= meta.NVar; ++v) {
    const VarRec& var = meta.Var[v];
    // Skipped variables make row positions differ from variable numbers, which is why rows and
    // variables are matched by name in RowOf and NumVarList_Click.
    if (!var.IsNumeric) continue;
    rows << new QTreeWidgetItem({IsModified(var) ? QStringLiteral("X") : QString(), ToQt(var.Name)});
  }
  NumVarList->addTopLevelItems(rows);
  for (QTreeWidgetItem* row : rows) ColourRow(row);
  // This signal covers the mouse and the arrow keys alike. Changes made by SelectRow, or before
  // the first show, must not start the check of the boxes, hence the two flags.
  connect(NumVarList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (!selecting_ && activated_ && current != nullptr) NumVarList_Click(current);
  });

  FitToText(this, [this] { SizeColumns(NumVarList, {0.15, 0.80}); });
}

frmNumericVars::~frmNumericVars() = default;

void frmNumericVars::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can receive more than one show event; the first choice of a variable must not be
  // repeated over what the user has typed.
  if (activated_) return;
  activated_ = true;
  const char* refusal = nullptr;
  if (State().Data.Metadata.NVar == 0) {
    refusal = "No data available ";
  } else if (NumVarList->topLevelItemCount() == 0) {
    refusal = "No numerical variables in the datafile found";
  }
  if (refusal != nullptr) {
    Messages().Box(refusal, kMsgInformation, kAppTitle);
    // The rejection is queued so that the dialog closes from the event loop, after this show event
    // has been dealt with.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return;
  }
  // SelectRow keeps the list's signal from acting, so shownVar_ has to be set and the boxes filled
  // by hand below.
  SelectRow(NumVarList->topLevelItem(0));
  std::string name = FromQt(NumVarList->topLevelItem(0)->text(1));
  shownVar_ = VarNoByName(name);
  UpdateScreen();
}

QLineEdit* frmNumericVars::BoxOf(NumericBox box) const {
  switch (box) {
    case kTopValue: return txtTopBot[0];
    case kTopReplacement: return txtReplacement[0];
    case kBottomValue: return txtTopBot[1];
    case kBottomReplacement: return txtReplacement[1];
    case kRoundingBase: return txtRound;
    case kWeightNoise: return txtWeightNoise;
    default: return nullptr;
  }
}

NumericBoxes frmNumericVars::ReadBoxes() const {
  NumericBoxes boxes;
  // The loop relies on the six NumericBox values being 0 to 5, because the null that BoxOf gives
  // for other values is not tested here.
  for (int32_t b = 0; b < 6; ++b) boxes[static_cast<size_t>(b)] = FromQt(BoxOf(static_cast<NumericBox>(b))->text());
  return boxes;
}

void frmNumericVars::WriteBoxes(const NumericBoxes& boxes) {
  for (int32_t b = 0; b < 6; ++b) BoxOf(static_cast<NumericBox>(b))->setText(ToQt(boxes[static_cast<size_t>(b)]));
}

QTreeWidgetItem* frmNumericVars::RowOf(int32_t varNo) const {
  const MetadataRec& meta = State().Data.Metadata;
  // Number 0 means that no variable is shown; it gives null, as does a number past NVar or a
  // variable without a row.
  if (varNo < 1 || varNo > meta.NVar) return nullptr;
  const QString name = ToQt(meta.Var[varNo].Name);
  for (int i = 0; i < NumVarList->topLevelItemCount(); ++i) {
    if (NumVarList->topLevelItem(i)->text(1).compare(name, Qt::CaseInsensitive) == 0) {
      return NumVarList->topLevelItem(i);
    }
  }
  return nullptr;
}

void frmNumericVars::SelectRow(QTreeWidgetItem* row) {
  if (row == nullptr) return;
  // setCurrentItem emits its signal before it returns. Without the flag, going back to a refused
  // variable would run Controleer again from inside Controleer.
  selecting_ = true;
  NumVarList->setCurrentItem(row);
  row->setSelected(true);
  selecting_ = false;
}

void frmNumericVars::ColourRow(QTreeWidgetItem* row) {
  if (row == nullptr) return;
  // The colour follows the marker text in column 0, so this must be called after that text
  // changes.
  const QBrush colour = row->text(0).isEmpty() ? QBrush(palette().color(QPalette::Text)) : QBrush(Qt::red);
  row->setForeground(0, colour);
  row->setForeground(1, colour);
}

void frmNumericVars::UpdateScreen() {
  // Everything is emptied first, so nothing of the variable shown before
  // stays when the range cannot be read.
  WriteBoxes(NumericBoxes{});
  lblExtremeValue[0]->clear();
  lblExtremeValue[1]->clear();
  // hasRange must not survive from the previous variable, or the next check would test the entries
  // against the wrong minimum and maximum.
  range_ = NumericVariable{};
  if (shownVar_ < 1) return;
  const VarRec& var = State().Data.Metadata.Var[shownVar_];
  range_.isCategorical = var.IsCategorical;
  const bool weight = var.IsWeight;
  frmWeight->setEnabled(weight);
  lblweight->setEnabled(weight);
  txtWeightNoise->setEnabled(weight);
  double min = 0, max = 0;
  bool ok = false;
  {
    // The braces end the busy scope right after the engine call, before the labels and boxes are
    // filled.
    WorkbenchBusyScope busy;
    ok = engine_.GetMinMaxValue(shownVar_, min, max);
  }
  if (!ok) return;
  range_.hasRange = true;
  range_.min = min;
  range_.max = max;
  lblExtremeValue[1]->setText(Extreme("Minimum: ", min));
  lblExtremeValue[0]->setText(Extreme("Maximum: ", max));
  WriteBoxes(BoxesOf(var));
}

// The gate for leaving a variable, passed by both the list and OK. With no variable shown there is
// nothing to check and it lets the caller go on.
bool frmNumericVars::Controleer() {
  if (shownVar_ < 1) return true;
  NumericBoxes boxes = ReadBoxes();
  const NumericCheck check = zev::gui::Controleer(boxes, range_);
  // The boxes are written back before the outcome is looked at, so the user sees the entries as
  // the check left them, refused or not.
  WriteBoxes(boxes);
  QTreeWidgetItem* shownRow = RowOf(shownVar_);
  if (!check.Passed()) {
    Messages().Box(check.message, kMsgCritical, kAppTitle);
    if (QLineEdit* box = BoxOf(check.focus)) box->setFocus();
    // The list has already moved to the clicked row when the check runs; this puts the mark back
    // on the variable whose boxes are still shown.
    SelectRow(shownRow);
    return false;
  }
  BergOp();
  return true;
}

void frmNumericVars::BergOp() {
  if (shownVar_ < 1) return;
  // The qualified name reaches the free function that stores the boxes; the plain name would call
  // this method again. Its result decides the X in the list.
  const bool marked = zev::gui::BergOp(ReadBoxes(), State().Data.Metadata.Var[shownVar_]);
  if (QTreeWidgetItem* row = RowOf(shownVar_)) {
    row->setText(0, marked ? QStringLiteral("X") : QString());
    ColourRow(row);
  }
}

void frmNumericVars::NumVarList_Click(QTreeWidgetItem* row) {
  // The check must come before shownVar_ changes, since it stores the boxes under that number. A
  // refusal leaves both the number and the boxes as they were.
  if (!Controleer()) return;
  std::string name = FromQt(row->text(1));
  shownVar_ = VarNoByName(name);
  UpdateScreen();
}

void frmNumericVars::cmdOK_Click() {
  // Only the shown variable still needs storing here, because the others were stored when the user
  // left them.
  if (Controleer()) accept();
}

}  // namespace zev::gui
