// The combinations dialog; see spec_combi.h.
#include "gui/tables/spec_combi.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "gui/core/busy_guard.h"
#include "gui/core/dlg_virek_input.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/setting_values.h"
#include "gui/core/spss_bridge.h"
#include "gui/core/spss_progress.h"
#include "gui/core/text_helpers.h"
#include "gui/core/var_lookup.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"
#include "gui/tables/calculate_tables.h"
#include "gui/tables/frm_generate.h"

namespace zev::gui {
namespace {

// The dialog's smallest size and the caption's height (twips); the list
// sizes follow the width and the height with its caption.
constexpr int kMinWidth = 8985;
constexpr int kMinHeight = 5750;
constexpr int kCaptionHeight = 405;
// The first variable column of lstTables.
constexpr int kFirstVarColumn = 2;

QTreeWidget* MakeList(QWidget* parent, const char* name, bool several) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // The last column is not stretched, because SetColumnWidths sets the widths itself.
  list->header()->setStretchLastSection(false);
  return list;
}

QPushButton* MakeButton(QWidget* parent, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  // Qt makes push buttons in a dialog auto-default, so Enter would press whichever has the focus.
  // With this off, Enter goes to cmdOK, the one button made the default.
  button->setAutoDefault(false);
  return button;
}

void Critical(const std::string& text) { Messages().Box(text, kMsgCritical, kAppTitle); }

}  // namespace

SpecCombi::SpecCombi(INewZeVirCtrl& engine, QWidget* parent) : QDialog(parent), engine_(engine) {
  setObjectName(QStringLiteral("SpecCombi"));
  setWindowTitle(QStringLiteral("Select combinations"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  lstAllVar = MakeList(this, "lstAllVar", true);
  cmdMoveAtoB = MakeButton(this, ">");
  cmdMoveBtoA = MakeButton(this, "<");
  cmdMoveAlltoA = MakeButton(this, "<<");
  lstSelVar = MakeList(this, "lstSelVar", true);
  cmdMoveBtoC = MakeButton(this, "-->");
  cmsMoveCtoB = MakeButton(this, "<-");
  lblThres = new QLabel(QStringLiteral("Threshold:"), this);
  txtTresh = new QLineEdit(this);
  cmdClear = MakeButton(this, "Clear");
  cmdGenerateTables = MakeButton(this, "Automatic specification of tables");
  cmdSetRisk = MakeButton(this, "Set table for Risk model");
  lblProgress = new QLabel(this);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  cmdOK = MakeButton(this, "Calculate tables");
  cmdOK->setDefault(true);
  cmdCancel = MakeButton(this, "Cancel");
  lstTables = MakeList(this, "lstTables", false);

  PlaceTwips(lstAllVar, "lstAllVar", 120, 120, 1800, kMinHeight - 645);
  PlaceTwips(cmdMoveAtoB, "cmdMoveAtoB", 2010, 600, 420, 375);
  PlaceTwips(cmdMoveBtoA, "cmdMoveBtoA", 2010, 1080, 420, 375);
  PlaceTwips(cmdMoveAlltoA, "cmdMoveAlltoA", 2010, 1560, 420, 375);
  PlaceTwips(lstSelVar, "lstSelVar", 2520, 120, 1800, 2220);
  PlaceTwips(cmdMoveBtoC, "cmdMoveBtoC", 4410, 720, 510, 375);
  PlaceTwips(cmsMoveCtoB, "cmsMoveCtoB", 4410, 1200, 510, 375);
  PlaceTwips(lblThres, "lblThres", 2010, 2535, 1000, 285);
  PlaceTwips(txtTresh, "txtTresh", 3060, 2490, 900, 315);
  PlaceTwips(cmdClear, "cmdClear", 2010, 2940, 2910, 375);
  PlaceTwips(cmdGenerateTables, "cmdGenerateTables", 2010, 3375, 2910, 375);
  PlaceTwips(cmdSetRisk, "cmdSetRisk", 2010, 3810, 2910, 375);
  PlaceTwips(lblProgress, "lblProgress", 2010, 4260, 2910, 255);
  PlaceTwips(ProgressBar1, "ProgressBar1", 2010, 4560, 2910, 255);
  PlaceTwips(lstTables, "lstTables", 5010, 120, kMinWidth - 5130, kMinHeight - 1005);
  PlaceTwips(cmdOK, "cmdOK", 5010, kMinHeight - 840, 1800, 375);
  PlaceTwips(cmdCancel, "cmdCancel", 6930, kMinHeight - 840, 1200, 375);
  // Kept as a function because FitToText gets it too. The height loses the caption, 5750 - 405 =
  // 5345 twips, since Qt sizes a window without its frame.
  auto relayout = [this] {
    setMinimumSize(Px(kMinWidth), Px(kMinHeight - kCaptionHeight));
    resize(minimumSize());
    Layout();
  };
  relayout();
  FitToText(this, relayout);
  if (parent != nullptr) move(parent->geometry().center() - QPoint(width() / 2, height() / 2));

  connect(cmdMoveAtoB, &QPushButton::clicked, this, [this] { cmdMoveAtoB_Click(); });
  connect(cmdMoveBtoA, &QPushButton::clicked, this, [this] { cmdMoveBtoA_Click(); });
  connect(cmdMoveAlltoA, &QPushButton::clicked, this, [this] { cmdMoveAlltoA_Click(); });
  connect(cmdMoveBtoC, &QPushButton::clicked, this, [this] { cmdMoveBtoC_Click(); });
  connect(cmsMoveCtoB, &QPushButton::clicked, this, [this] { cmsMoveCtoB_Click(); });
  connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
  connect(cmdSetRisk, &QPushButton::clicked, this, [this] { cmdSetRisk_Click(); });
  connect(cmdGenerateTables, &QPushButton::clicked, this, [this] { cmdGenerateTables_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(lstTables->header(), &QHeaderView::sectionClicked, this, [this](int c) { lstTables_ColumnClick(c); });
  // The application's signal is used because it names both the widget left and the one entered.
  // Focus going to another window, a message box or a child dialog does not count as leaving the
  // box, as those are not descendants within this window.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (old == txtTresh && now != nullptr && now != txtTresh && isAncestorOf(now)) txtTresh_LostFocus(now);
  });

  // The load steps.
  InitTableLists();
  ProgressBar1->setValue(0);
  // The list needs the headers set by InitTableLists, because EnsureVarColumns extends the columns
  // it finds.
  ShowTableList();
  // Index 0 is the threshold of the box. Index d is the threshold for tables of dimension d, which
  // cmdGenerateTables_Click asks for.
  for (int32_t i = 0; i <= 10; ++i) {
    Tresh[static_cast<size_t>(i)] = SettingWholeNumber("settings", "Tresh" + std::to_string(i), 1);
  }
}

// The focus watch goes before the widgets do: their removal moves the focus.
SpecCombi::~SpecCombi() { disconnect(focusWatch_); }

int SpecCombi::Px(int twips) const { return TwipsToPixels(twips, this); }

void SpecCombi::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The widths are set at every show, since the viewports may not have had their final size
  // before. The activation steps run at the first show only.
  SetColumnWidths();
  if (activated_) return;
  activated_ = true;
  Form_Activate();
}

// Runs at the first show and again at the end of cmdGenerateTables_Click, so its steps must bear
// repeating.
bool SpecCombi::Form_Activate() {
  const MetadataRec& m = State().Data.Metadata;
  auto closeSoon = [this] {
    // The flag keeps a delayed box from txtTresh_LostFocus from opening over a dialog that is
    // about to close.
    closing_ = true;
    // Closed once the showing has ended, so a modal run ends cleanly.
    QTimer::singleShot(0, this, [this] { reject(); });
    return false;
  };
  if (m.NVar == 0) {
    Critical("No metadata available");
    return closeSoon();
  }
  // Counted afresh at each run, or a second activation would double it. cmdSetRisk_Click passes
  // the count on.
  WeightCount = 0;
  bool categorical = false;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    WeightCount += m.Var[i].IsWeight ? 1 : 0;
    categorical = categorical || m.Var[i].IsCategorical;
  }
  // After a generation this puts the threshold held in Tresh[0] back into the box.
  txtTresh->setText(QString::number(Tresh[0]));
  if (!categorical) {
    Critical("No categorical variables");
    return closeSoon();
  }
  ProgressBar1->setValue(0);
  return true;
}

void SpecCombi::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

// Only the table list grows in both directions; lstAllVar grows in height, the widgets between
// them stay put, and the two buttons keep their distance from the bottom edge. The constructor's
// places follow the same numbers, so both must change together.
void SpecCombi::Layout() {
  const int outerW = PixelsToTwips(width(), this);
  const int outerH = PixelsToTwips(height(), this) + kCaptionHeight;
  // The lower bounds keep the sizes positive for a resize event that comes with a very small
  // window.
  lstTables->setGeometry(Px(5010), Px(120), Px(std::max(outerW - 5130, 300)), Px(std::max(outerH - 1005, 300)));
  lstAllVar->setGeometry(Px(120), Px(120), Px(1800), Px(std::max(outerH - 645, 300)));
  cmdOK->move(Px(5010), Px(outerH - 840));
  cmdCancel->move(Px(6930), Px(outerH - 840));
  SetColumnWidths();
}

void SpecCombi::SetColumnWidths() {
  lstAllVar->setColumnWidth(0, static_cast<int>(lstAllVar->viewport()->width() * 0.8));
  lstSelVar->setColumnWidth(0, static_cast<int>(lstSelVar->viewport()->width() * 0.95));
  const int w = lstTables->viewport()->width();
  for (int c = 0; c < lstTables->columnCount(); ++c) {
    // With one variable the shares add up to 56 percent, with two to 81 and with three to 106, so
    // from three variables on the list scrolls sideways.
    const double share = c == 0 ? 0.10 : c == 1 ? 0.22 : c == kFirstVarColumn ? 0.24 : 0.25;
    // A share never cuts its header ("Risk" in a narrow list).
    lstTables->setColumnWidth(c, std::max(static_cast<int>(w * share), lstTables->header()->sectionSizeHint(c)));
  }
}

void SpecCombi::InitTableLists() {
  lstAllVar->setHeaderLabels({QStringLiteral("Variable")});
  lstSelVar->setHeaderLabels({QStringLiteral("Selected")});
  lstTables->setHeaderLabels({QStringLiteral("Risk"), QStringLiteral("Thres."), QStringLiteral("var 1")});
  lstTables->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  lstAllVar->clear();
  const MetadataRec& m = State().Data.Metadata;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    // Only categorical variables are offered, so a table put together by hand can't hold another
    // kind. The parent given to the item puts it in the list, which owns it.
    if (m.Var[i].IsCategorical) new QTreeWidgetItem(lstAllVar, {ToQt(m.Var[i].Name)});
  }
}

// Columns are added but not taken away again, so shorter tables leave the later ones blank. From 3
// columns, a count of 3 makes 5, and the new headers are "var 2" and "var 3". A count of 0 or less
// changes nothing.
void SpecCombi::EnsureVarColumns(int count) {
  const int before = lstTables->columnCount();
  if (before >= kFirstVarColumn + count) return;
  lstTables->setColumnCount(kFirstVarColumn + count);
  for (int c = before; c < kFirstVarColumn + count; ++c) {
    lstTables->headerItem()->setText(c, QStringLiteral("var %1").arg(c - kFirstVarColumn + 1));
  }
  SetColumnWidths();
}

// Fills tables_ from the working state: from the tables specified there when NTab is above 0,
// otherwise from the rows kept as text. The old content is dropped first.
void SpecCombi::ShowTableList() {
  tables_.Clear();
  const ZeVirekData& d = State().Data;
  const MetadataRec& m = d.Metadata;
  if (d.NTab > 0) {
    // Row 1 of TableVars holds the threshold and the variables start at row 2, hence one column
    // less than MaxDim.
    EnsureVarColumns(d.MaxDim - 1);
    for (int32_t t = 1; t <= d.NTab; ++t) {
      TableRow row;
      row.Threshold = std::to_string(d.TableVars[1][static_cast<size_t>(t)]);
      for (int32_t r = 2; r <= d.MaxDim && static_cast<size_t>(r) < d.TableVars.size(); ++r) {
        const int32_t v = d.TableVars[static_cast<size_t>(r)][static_cast<size_t>(t)];
        // A table with fewer variables than MaxDim allows is filled up with zeros, so the first
        // zero ends its names.
        if (v == 0) break;
        if (v >= 1 && v <= m.NVar) row.Names.push_back(m.Var[v].Name);
      }
      // A table is marked as a risk table when some entry of RiskTables points to it by its
      // TabIndex.
      for (int32_t k = 1; k <= d.NRiskTables; ++k) {
        if (d.RiskTables[static_cast<size_t>(k)].TabIndex == t) row.IsRisk = true;
      }
      tables_.Append(std::move(row));
    }
  } else {
    for (const KeptTableRow& kept : d.KeptTableRows) tables_.Append({kept.IsRisk, kept.Threshold, kept.Names});
  }
  ShowRows();
}

// Brings the tree in line with tables_ by replacing the rows from the first changed one onwards.
// With 100 rows and a change at index 98, just the last two are made again. Methods that change
// tables_ must call this before they use the tree's rows.
void SpecCombi::ShowRows() {
  const std::vector<TableRow>& rows = tables_.Rows();
  // Held to the number of rows, so that rows.size() - from below can't wrap around after rows were
  // removed.
  const size_t from = std::min(tables_.DirtyFrom(), rows.size());
  int columns = 0;
  for (size_t i = from; i < rows.size(); ++i) columns = std::max(columns, static_cast<int>(rows[i].Names.size()));
  // The columns come before the items, because a risk row is coloured over the columns present at
  // that moment.
  EnsureVarColumns(columns);
  while (static_cast<size_t>(lstTables->topLevelItemCount()) > from) {
    // Taking an item out hands it to the caller, so it must be deleted here. Going from the end
    // leaves the indexes of the remaining rows unchanged.
    delete lstTables->takeTopLevelItem(lstTables->topLevelItemCount() - 1);
  }
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size() - from));
  for (size_t i = from; i < rows.size(); ++i) {
    const TableRow& row = rows[i];
    auto* item = new QTreeWidgetItem;
    item->setText(0, row.IsRisk ? QStringLiteral("R") : QString());
    item->setText(1, ToQt(row.Threshold));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    for (size_t k = 0; k < row.Names.size(); ++k) item->setText(kFirstVarColumn + static_cast<int>(k), ToQt(row.Names[k]));
    if (row.IsRisk) {
      for (int c = 0; c < lstTables->columnCount(); ++c) item->setForeground(c, Qt::red);
    }
    // The item remembers its index in tables_; lstTables_ColumnClick reads it to learn where a
    // sort has moved the row.
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    items.append(item);
  }
  lstTables->addTopLevelItems(items);
  // Marked last, when the tree really shows the rows, so that the next call starts from the next
  // change.
  tables_.MarkShown();
}

// The callbacks through which the table list asks and reports. Both refresh the tree first,
// because a question can come in the middle of an operation and the user should see the tables as
// they stand then.
ListPrompts SpecCombi::Prompts() {
  return {[this](const std::string& question, const std::string& title) {
            ShowRows();
            return Messages().Box(question, kMsgYesNo, title) == kAnswerYes;
          },
          [this](const std::string& message) {
            ShowRows();
            Critical(message);
          }};
}

// The tree row is also the index in tables_, as ShowRows and lstTables_ColumnClick keep both in
// the same order. The answer is -1 without a selection, and callers must test for it before
// converting to an unsigned index.
int SpecCombi::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = lstTables->selectedItems();
  return selected.isEmpty() ? -1 : lstTables->indexOfTopLevelItem(selected.first());
}

// The variables are taken from VarList[1..n], which the caller must have filled. The refresh
// follows whatever the answer, since the list may have changed either way.
bool SpecCombi::AddTable(const std::string& threshold, int32_t n, bool duplicateRule) {
  std::vector<int32_t> vars;
  for (int32_t k = 1; k <= n && k <= kMaxTableVars; ++k) vars.push_back(VarList[static_cast<size_t>(k)]);
  const bool result = tables_.AddTable(threshold, std::move(vars), duplicateRule, Prompts());
  ShowRows();
  return result;
}

bool SpecCombi::TablesOverlap(int32_t a, int32_t b) const {
  // The signs are tested before the casts, which would turn -1 into a huge index.
  return a >= 0 && b >= 0 && tables_.TablesOverlap(static_cast<size_t>(a), static_cast<size_t>(b));
}

bool SpecCombi::RemoveOverlapping() {
  const int s = SelectedRow();
  if (s < 0) return false;
  size_t selected = static_cast<size_t>(s);
  const bool result = tables_.RemoveOverlapping(selected, Prompts());
  ShowRows();
  if (selected < static_cast<size_t>(lstTables->topLevelItemCount())) {
    // ShowRows may have replaced the selected item, and the selection goes with it, so it is set
    // again, provided that row still exists.
    lstTables->setCurrentItem(lstTables->topLevelItem(static_cast<int>(selected)));
  }
  return result;
}

// Variables are copied, not moved: lstAllVar keeps its full list, and a name already selected is
// passed over. The row after the last one copied is then selected, so repeated clicks walk down
// the list. With rows 1 and 3 of 0 to 4 selected the next is 4, and after row 4 it is row 0.
void SpecCombi::cmdMoveAtoB_Click() {
  int last = -1;
  for (int i = 0; i < lstAllVar->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lstAllVar->topLevelItem(i);
    if (!item->isSelected()) continue;
    last = i;
    if (lstSelVar->findItems(item->text(0), Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
      new QTreeWidgetItem(lstSelVar, {item->text(0)});
    }
  }
  if (last >= 0) {
    lstAllVar->clearSelection();
    const int next = last + 1 < lstAllVar->topLevelItemCount() ? last + 1 : 0;
    lstAllVar->setCurrentItem(lstAllVar->topLevelItem(next));
  }
  lstAllVar->setFocus();
}

void SpecCombi::cmdMoveBtoA_Click() {
  // Deleting an item also takes it out of its tree. The loop runs over the list returned by
  // selectedItems, which the deletions don't alter.
  for (QTreeWidgetItem* item : lstSelVar->selectedItems()) delete item;
  lstSelVar->setFocus();
  if (lstSelVar->topLevelItemCount() > 0) lstSelVar->setCurrentItem(lstSelVar->topLevelItem(0));
}

void SpecCombi::cmdMoveAlltoA_Click() {
  lstSelVar->clear();
  lstAllVar->clearSelection();
  if (lstAllVar->topLevelItemCount() > 0) lstAllVar->setCurrentItem(lstAllVar->topLevelItem(0));
  lstAllVar->setFocus();
}

// The text is trimmed for the test, so blanks around a number don't make it illegal.
bool SpecCombi::BoxThresholdLegal() { return LegalThreshold(Trim(FromQt(txtTresh->text()))); }

void SpecCombi::IllegalThreshold() {
  Critical(kIllegalThreshold);
  txtTresh->setFocus();
}

// All checks come before the first change, so a refusal leaves the selection and the tables as
// they were. The limit must be tested before the loop, which writes VarList[1..n].
void SpecCombi::cmdMoveBtoC_Click() {
  const int n = lstSelVar->topLevelItemCount();
  if (n == 0) return;
  if (n > kMaxTableVars) {
    Critical("Too many variables in one table ( max = " + std::to_string(kMaxTableVars) + ")");
    return;
  }
  // A threshold that can never be unsafe would make the table look safe.
  if (!BoxThresholdLegal()) {
    IllegalThreshold();
    return;
  }
  // VarList counts from 1 and the tree from 0, hence k - 1.
  for (int k = 1; k <= n; ++k) VarList[static_cast<size_t>(k)] = VarIndexByName(FromQt(lstSelVar->topLevelItem(k - 1)->text(0)));
  AddTable(FromQt(txtTresh->text()), n, true);
  // The selection is emptied whatever AddTable answers, ready for the next table.
  lstSelVar->clear();
}

// The reverse of cmdMoveBtoC_Click: the table's threshold and variables go back to the box and the
// selection, replacing what was there, and the table leaves the list for editing.
void SpecCombi::cmsMoveCtoB_Click() {
  const int s = SelectedRow();
  if (s < 0) return;
  const TableRow row = tables_.Rows()[static_cast<size_t>(s)];
  txtTresh->setText(ToQt(row.Threshold));
  lstSelVar->clear();
  for (const std::string& name : row.Names) {
    if (!name.empty()) new QTreeWidgetItem(lstSelVar, {ToQt(name)});
  }
  tables_.Remove(static_cast<size_t>(s));
  ShowRows();
  // The row that moved up into the gap is selected, so several tables can be taken in turn. After
  // removing the last row nothing is selected here.
  if (s < lstTables->topLevelItemCount()) lstTables->setCurrentItem(lstTables->topLevelItem(s));
  lstSelVar->setFocus();
}

void SpecCombi::cmdClear_Click() {
  tables_.Clear();
  ShowRows();
}

void SpecCombi::cmdSetRisk_Click() {
  if (tables_.Empty()) return;
  const int s = SelectedRow();
  if (s < 0) return;
  size_t selected = static_cast<size_t>(s);
  // SetRisk gets the number of weight variables counted by Form_Activate, and Prompts for its
  // questions and messages.
  tables_.SetRisk(selected, WeightCount, Prompts());
  ShowRows();
  if (selected < static_cast<size_t>(lstTables->topLevelItemCount())) {
    lstTables->setCurrentItem(lstTables->topLevelItem(static_cast<int>(selected)));
  }
}

// Sorting moves only the tree's items, so tables_ is put in the same order afterwards; otherwise
// SelectedRow would point to the wrong table.
void SpecCombi::lstTables_ColumnClick(int column) {
  ToggleListViewSort(lstTables, column);
  std::vector<size_t> order;
  for (int i = 0; i < lstTables->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lstTables->topLevelItem(i);
    // The old index must be read before the next line overwrites it. If rows 0, 1, 2 now stand as
    // 2, 0, 1, that is the order passed on, and the items are renumbered 0, 1, 2.
    order.push_back(static_cast<size_t>(item->data(0, Qt::UserRole).toULongLong()));
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
  }
  tables_.Reorder(order);
  // The tree already shows this order, so the reordering must not count as a change that ShowRows
  // has to redraw.
  tables_.MarkShown();
}

// Leaving the box trims its text and stores the number in Tresh[0], also when the text is illegal;
// the message comes after that.
void SpecCombi::txtTresh_LostFocus(QWidget* next) {
  const std::string text = Trim(FromQt(txtTresh->text()));
  txtTresh->setText(ToQt(text));
  Tresh[0] = WholeNumber(text);
  // The push buttons check the box themselves or do not read it; the box
  // waits until the focus change is over.
  if (LegalThreshold(text) || qobject_cast<QPushButton*>(next) != nullptr) return;
  // By the time the timer fires the dialog may be hidden or closing, and then the message is
  // dropped.
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && !closing_) IllegalThreshold();
  });
}

// Method 2 uses the thresholds per dimension up to GenerateDim; any other value uses the
// identification levels with the single threshold Tresh[0]. The thresholds must be stored before
// the call.
void SpecCombi::GenerateTables(int32_t method) {
  if (method == 2) {
    GenerateAllTables(tables_, GenerateDim, Tresh, Prompts());
  } else {
    GenerateByIdLevels(tables_, Tresh[0], Prompts());
  }
  ShowRows();
}

void SpecCombi::cmdGenerateTables_Click() {
  // Checked first because the text of the box is proposed as the answer in each threshold question
  // below.
  if (!BoxThresholdLegal()) {
    IllegalThreshold();
    return;
  }
  // The question is asked only when there are tables. After a No they stay, and the generation
  // works on the list that holds them.
  if (!tables_.Empty() &&
      Messages().Box("do you want to delete the current set of tables", kMsgYesNo, kAppTitle) == kAnswerYes) {
    tables_.Clear();
    ShowRows();
  }
  // Reset at each click, as the field outlives the child window and could still be true from an
  // earlier run.
  DoNotGenerate = false;
  const int top = PixelsToTwips(geometry().top(), this) + 3200;
  const int left = PixelsToTwips(geometry().left(), this) + 4100;
  {
    // The child gets this dialog by reference, and its outcome is read from this dialog's own
    // fields after it has closed. The block destroys it before the threshold questions appear.
    frmGenerate generate(*this, this);
    generate.move(Px(left), Px(top));
    Modal().Show(generate);
  }
  if (!DoNotGenerate) {
    const std::string boxText = FromQt(txtTresh->text());
    if (GenerateType == 2) {
      // A table of dimension d needs d different variables: with GenerateDim 3 and two identifying
      // variables nothing is asked or generated.
      if (static_cast<int32_t>(IdentifyingVariables().size()) < GenerateDim) {
        Critical("Not enough identifying variables for this request");
      } else {
        // A GenerateDim of 3 asks three times, for dimensions 1, 2 and 3. Each question proposes
        // the text of the box, not the previous answer.
        for (int32_t d = 1; d <= GenerateDim; ++d) {
          Tresh[static_cast<size_t>(d)] =
              WholeNumber(InputValue("Threshold", "Treshold for dim " + NumberText(d), boxText, top, left, this));
        }
        GenerateTables(2);
      }
    } else {
      Tresh[0] = WholeNumber(InputValue("Threshold", "Treshold ", boxText, top, left, this));
      GenerateTables(1);
    }
  }
  // The child windows have closed: the dialog is active again.
  Form_Activate();
}

void SpecCombi::cmdOK_Click() {
  SetPointer(this, "bezig");
  // Held in an optional so that the callback below can start and end the busy state around the
  // engine calls, while CalculateTables is still running.
  std::optional<WorkbenchBusyScope> busy;
  // The SPSS export of Calculate shows itself in the dialog's label and bar.
  LabelSpssProgress spss(lblProgress, ProgressBar1);
  CalculateUi ui{[this](const std::string& text) {
                   lblProgress->setText(ToQt(text));
                   // Painted at once, because the calculation runs inside this click and a normal
                   // update would wait until control is back in the event loop.
                   lblProgress->repaint();
                 },
                 [&busy](bool engineCall) {
                   if (engineCall) {
                     busy.emplace();
                   } else {
                     busy.reset();
                   }
                 },
                 &spss};
  const CalculateResult result = CalculateTables(engine_, tables_, FromQt(txtTresh->text()), Tresh, ui);
  // Ends a busy state that CalculateTables may have left on, so the pointer and the closing below
  // don't fall within it.
  busy.reset();
  SetPointer(this, "default");
  // Without tables the dialog stays open, so the user can still specify some. Done closes it as
  // accepted, any other result as rejected.
  if (result == CalculateResult::NoTables) return;
  if (result == CalculateResult::Done) {
    accept();
  } else {
    reject();
  }
}

void SpecCombi::cmdCancel_Click() { reject(); }

}  // namespace zev::gui
