// The main window's result panes, their columns and the window's layout;
// see frm_main.h.
//
// The counts come from the engine's unsafe-combination queries. Every count
// is right-aligned with blanks to one width W (the text length of the
// largest count with its sign position), so sorting a column by its text
// sorts it by value; an empty cell is W - 1 blanks and "-".
#include <QBrush>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "engine/runtime/crlf_writer.h"
#include "gui/core/ask_file_name.h"
#include "gui/core/busy_guard.h"
#include "gui/core/codelist_file.h"
#include "gui/core/frm_main.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/var_lookup.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {
namespace {

// Builds and fills two tree panes: the left one has a row per variable, the right one a row per
// code of the variable clicked at the left. The widgets have no Qt layout; SizeControls places
// them all from one splitter position in twips. A drag moves only a ghost bar and calls
// SizeControls on release. The panes' own column counts serve as shared state: the header methods
// grow them, and the refresh methods derive the number of dimensions from them, so the headers
// must stand before the right pane is filled.
constexpr int kMaxCountDims = 10;   // size of the engine's count arrays
constexpr double kLabelTwips = 300;  // height of lblLeft and lblRight
constexpr double kSplitterTwips = 40;

std::string DimCaption(int n) { return "dim" + NumberText(n); }

// Width 4 gives three blanks and a dash, as wide as a padded count. A width of 0 still gives "-",
// since the negative blank count is raised to 0 before the cast to an unsigned size.
std::string EmptyCell(int32_t width) {
  return std::string(static_cast<size_t>(std::max(width - 1, 0)), ' ') + "-";
}

// Both refresh methods take the width from the same engine maximum, so a count has the same text
// in either pane.
int32_t CountWidth(int32_t maxnUC) { return static_cast<int32_t>(NumberText(maxnUC).size()); }

QTreeWidget* MakePane(QWidget* parent, const char* name) {
  auto* pane = new QTreeWidget(parent);
  pane->setObjectName(QString::fromLatin1(name));
  pane->setRootIsDecorated(false);
  pane->setUniformRowHeights(true);
  // Qt's own sorting stays off; header clicks go to ToggleListViewSort, which BuildPanes connects.
  pane->setSortingEnabled(false);
  pane->setAllColumnsShowFocus(true);
  pane->setSelectionMode(QAbstractItemView::SingleSelection);
  pane->header()->setSectionsClickable(true);
  pane->header()->setStretchLastSection(false);
  // A new QTreeWidget starts with one column. PrepareListBoxHeaders takes zero columns to mean
  // that the fixed headers are still to be made, so the pane must start empty.
  pane->setColumnCount(0);
  return pane;
}

// Grows the pane when the column lies beyond its end and never shrinks it: column 3 on a pane of
// two columns gives four.
void SetHeader(QTreeWidget* pane, int column, const std::string& caption, bool right) {
  if (pane->columnCount() <= column) pane->setColumnCount(column + 1);
  pane->headerItem()->setText(column, ToQt(caption));
  pane->headerItem()->setTextAlignment(column, right ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
}

void SetCell(QTreeWidgetItem* item, int column, const std::string& text, bool right) {
  item->setText(column, ToQt(text));
  item->setTextAlignment(column, right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

void frmMain::BuildPanes() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("frmMainSurface"));
  central->setMouseTracking(true);
  central->installEventFilter(this);
  setCentralWidget(central);

  lblProgress = new QLabel(central);
  lblProgress->setObjectName(QStringLiteral("lblProgress"));
  lblProgress->setStyleSheet(QStringLiteral("color: red;"));
  MarkRunTimeText(lblProgress);

  lblLeft = new QLabel(QStringLiteral(" # unsafe combinations in each dimension"), central);
  lblLeft->setObjectName(QStringLiteral("lblLeft"));
  lblLeft->setFrameShape(QFrame::Box);
  lblRight = new QLabel(QStringLiteral(" Variable name:"), central);
  lblRight->setObjectName(QStringLiteral("lblRight"));
  lblRight->setFrameShape(QFrame::Box);

  ListView1 = MakePane(central, "ListView1");
  ListView2 = MakePane(central, "ListView2");
  for (QTreeWidget* pane : {ListView1, ListView2}) {
    // Mouse events reach an item view through its viewport and key events through the view itself,
    // which is why ListView1 gets a second filter below.
    pane->viewport()->installEventFilter(this);
    // The pane is captured by value because the loop variable is gone by the time a header is
    // clicked.
    connect(pane->header(), &QHeaderView::sectionClicked, this,
            [pane](int column) { ToggleListViewSort(pane, column); });
  }
  ListView1->installEventFilter(this);
  connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1_Click(); });
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });

  imgSplitter = new QFrame(central);
  imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
  imgSplitter->setCursor(Qt::SizeHorCursor);
  imgSplitter->installEventFilter(this);
  PicSplitter = new QFrame(central);
  PicSplitter->setObjectName(QStringLiteral("PicSplitter"));
  PicSplitter->setAutoFillBackground(true);
  PicSplitter->setStyleSheet(QStringLiteral("background-color: #808080; border: none;"));
  PicSplitter->hide();

  cmdTib = new QPushButton(QStringLiteral("Tib"), central);
  cmdTib->setObjectName(QStringLiteral("cmdTib"));
  cmdTib->setDefault(true);
  cmdTib->installEventFilter(this);
  connect(cmdTib, &QPushButton::clicked, this, [this] { cmdTib_Click(); });
}

// Lays out the whole surface for a splitter at x twips. x is clamped in place, so the caller sees
// the position really used. With a width of 9000, x = 8000 becomes 7500; the right pane then
// starts at 7540 and is 1330 wide, which leaves 130 twips free at the right edge.
void frmMain::SizeControls(float& x) {
  // Pending layout work is carried out first, so that the central widget's size read below is
  // current.
  if (layout() != nullptr) layout()->activate();
  QWidget* surface = centralWidget();
  const double tpp = TwipsPerPixel();
  const double width = surface->width() * tpp;
  const double height = surface->height() * tpp;
  if (x < 1500) x = 1500;
  if (x > width - 1500) x = static_cast<float>(width - 1500);
  if (x < 1500) x = 1500;  // a window narrower than 3000 twips keeps the left minimum
  const double rightLeft = x + kSplitterTwips;
  const double rightWidth = std::max(0.0, width - (x + 170));
  const int labelHeight = PixelsFromTwips(kLabelTwips);
  // The quick-start button, when shown, takes the right end of the label
  // row, where it covers neither pane nor label.
  const int tibWidth = cmdTib->isVisibleTo(this) ? cmdTib->sizeHint().width() : 0;
  lblLeft->setGeometry(0, 0, PixelsFromTwips(x), labelHeight);
  const int rightLabelLeft = PixelsFromTwips(rightLeft + 20);
  const int rightLabelWidth = PixelsFromTwips(std::max(0.0, rightWidth - 40));
  // The label stops where the button begins: on a surface of 600 pixels with a 50-pixel button, a
  // label starting at 300 gets at most 250. Without the button tibWidth is 0 and the label's own
  // width decides.
  lblRight->setGeometry(rightLabelLeft, 0, std::max(0, std::min(rightLabelWidth, surface->width() - tibWidth - rightLabelLeft)),
                        labelHeight);
  const int top = lblLeft->y() + lblLeft->height();
  const int paneHeight = std::max(0, PixelsFromTwips(height) - top);
  ListView1->setGeometry(0, top, PixelsFromTwips(x), paneHeight);
  imgSplitter->setGeometry(PixelsFromTwips(x), top, PixelsFromTwips(kSplitterTwips), paneHeight);
  ListView2->setGeometry(PixelsFromTwips(rightLeft), top, PixelsFromTwips(rightWidth), paneHeight);
  // The progress text shares the left pane's rectangle but lies behind it, so the pane covers it
  // while shown.
  lblProgress->setGeometry(ListView1->geometry());
  lblProgress->lower();
  cmdTib->setGeometry(surface->width() - tibWidth, 0, tibWidth, labelHeight);
  // Kept after clamping, in twips; the next drag measures from this value.
  splitterLeft_ = x;
}

void frmMain::imgSplitter_MouseDown() {
  const QRect s = imgSplitter->geometry();
  // Starting the ghost at the present position makes a press and release without a move leave the
  // layout as it was.
  ghostLeft_ = splitterLeft_;
  PicSplitter->setGeometry(s.x(), s.y(), std::max(1, s.width() / 2),
                           std::max(1, s.height() - PixelsFromTwips(20)));
  PicSplitter->show();
  PicSplitter->raise();
  dragging_ = true;
}

// xTwips counts from the splitter itself, which stays put during the drag, so it is added to
// splitterLeft_ and not to the last ghost position. These limits are wider than those of
// SizeControls: from 4000, a move of -3200 shows the ghost at 800, but the release puts the
// splitter at 1500.
void frmMain::imgSplitter_MouseMove(float xTwips) {
  const double width = WidthTwips(centralWidget());
  double left = splitterLeft_ + xTwips;
  left = std::min(left, width - 500);
  // The lower limit comes last, so it wins on a surface narrower than 1000 twips.
  left = std::max(left, 500.0);
  ghostLeft_ = static_cast<float>(left);
  PicSplitter->move(PixelsFromTwips(left), PicSplitter->y());
}

void frmMain::imgSplitter_MouseUp() {
  // SizeControls changes its argument, so it gets a copy; the clamped result ends up in
  // splitterLeft_.
  float x = ghostLeft_;
  SizeControls(x);
  PicSplitter->hide();
  dragging_ = false;
}

// Appends Main count columns at the left and Detail at the right after those already there. The
// fixed columns are made only on an empty pane, so a second call adds further dimensions: Main = 2
// gives dimensions 1 and 2, and Main = 1 after that gives dimension 3.
void frmMain::PrepareListBoxHeaders(int16_t Main, int16_t Detail) {
  const double w1 = WidthTwips(ListView1);
  const double w2 = WidthTwips(ListView2);
  auto px = [this](double twips) { return PixelsFromTwips(std::floor(twips)); };
  int base = ListView1->columnCount();
  if (base == 0) {
    SetHeader(ListView1, 0, "Variable ", false);
    ListView1->setColumnWidth(0, px(0.4 * w1));
    base = 1;
  }
  double d = 0.2 * w1;
  // Many dimensions share a smaller width: with w1 = 6000 and Main = 5, four columns of 1200 would
  // pass 3600, so each gets 3600 / 4 = 900.
  if (Main > 1 && 0.6 * w1 < d * (Main - 1)) d = 0.6 * w1 / (Main - 1);
  for (int i = 0; i < Main; ++i) {
    SetHeader(ListView1, base + i, DimCaption(base + i), true);
    ListView1->setColumnWidth(base + i, px(d));
  }
  double b = 0.15 * w2;
  int rbase = ListView2->columnCount();
  if (rbase == 0) {
    SetHeader(ListView2, 0, "Code ", false);
    SetHeader(ListView2, 1, "Label ", false);
    SetHeader(ListView2, 2, "Freq ", true);
    ListView2->setColumnWidth(0, px(b));
    ListView2->setColumnWidth(1, px(2.5 * b));
    // Narrowed only after the code and label columns have their widths, so just the frequency and
    // the dimensions shrink: with w2 = 8000 and Detail = 5, b goes from 1200 to 1000.
    if (Detail > 1 && 0.5 * w2 < b * (Detail - 1)) b = 0.5 * w2 / (Detail - 1);
    ListView2->setColumnWidth(2, px(b));
    rbase = 3;
  }
  for (int i = 0; i < Detail; ++i) {
    // Three fixed columns precede the dimensions here, so dimension n sits in column n + 2; rbase
    // = 3 starts at dimension 1.
    SetHeader(ListView2, rbase + i, DimCaption(rbase - 2 + i), true);
    ListView2->setColumnWidth(rbase + i, px(b));
  }
  ListView2->viewport()->update();
}

// Keeps the fixed columns and dimension 1 in each pane. A pane with fewer columns is left alone.
void frmMain::ResetMainColumns() {
  if (ListView1->columnCount() > 2) ListView1->setColumnCount(2);
  if (ListView2->columnCount() > 4) ListView2->setColumnCount(4);
}

// Extends both panes up to dimension upTo, then shares out the widths anew. The next dimension
// follows from the column count: two columns at the left and four at the right both mean that
// dimension 2 is next, so upTo = 3 adds two columns to each.
void frmMain::AddDimensionColumns(int upTo) {
  for (int dim = ListView1->columnCount(); dim <= upTo; ++dim) SetHeader(ListView1, dim, DimCaption(dim), true);
  for (int dim = ListView2->columnCount() - 2; dim <= upTo; ++dim) {
    SetHeader(ListView2, dim + 2, DimCaption(dim), true);
  }
  const double w1 = WidthTwips(ListView1);
  const double w2 = WidthTwips(ListView2);
  const int leftDims = ListView1->columnCount() - 1;
  ListView1->setColumnWidth(0, PixelsFromTwips(std::floor(0.38 * w1)));
  for (int c = 1; c <= leftDims; ++c) {
    ListView1->setColumnWidth(c, PixelsFromTwips(std::floor(0.55 * w1 / leftDims)));
  }
  const int rightColumns = ListView2->columnCount();
  for (int c = 0; c < rightColumns; ++c) {
    ListView2->setColumnWidth(c, PixelsFromTwips(std::floor(0.94 * w2 / rightColumns)));
  }
}

// QTreeWidget::clear drops the rows but keeps the headers; ResetMainColumns is what removes
// columns.
void frmMain::ClearPanes() {
  ListView1->clear();
  ListView2->clear();
}

// Rebuilds the left pane and makes CurVar's row current if that variable is in a table. The pane
// is emptied before the check for tables, so without tables no old rows remain.
void frmMain::RefreshLeftPane(int32_t CurVar) {
  ListView1->clear();
  const WorkingState& s = State();
  if (s.Data.NTab == 0) return;
  // Sorting is turned off before the rows go in, so that they stand in order of variable number.
  ListViewSortOff(ListView1);
  WorkbenchBusyScope busy;
  const int32_t w = CountWidth(VirOcx->GetMaxnUC());
  QTreeWidgetItem* selected = nullptr;
  for (int32_t v = 1; v <= s.Data.Metadata.NVar; ++v) {
    const VarRec& var = s.Data.Metadata.Var[v];
    if (!var.InTable) continue;
    int32_t count = 0;
    int32_t counts[kMaxCountDims] = {};
    if (!VirOcx->UnsafeVariable(v, count, counts)) count = 0;
    // counts has room for ten dimensions, so a larger count must not drive the loop below.
    count = std::clamp(count, 0, kMaxCountDims);
    auto* row = new QTreeWidgetItem(ListView1);
    SetCell(row, 0, var.Name, false);
    if (ListView1->columnCount() < count + 1) AddDimensionColumns(count);
    for (int d = 1; d <= count; ++d) SetCell(row, d, PadNumber(w, counts[d - 1]), true);
    if (v == CurVar) selected = row;
  }
  // Columns may have been added halfway, so the gaps are filled only now. If the first variable
  // has one count and a later one three, the first row gets dashes in dimensions 2 and 3.
  const int dims = ListView1->columnCount() - 1;
  for (int r = 0; r < ListView1->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = ListView1->topLevelItem(r);
    for (int d = 1; d <= dims; ++d) {
      if (row->text(d).isEmpty()) SetCell(row, d, EmptyCell(w), true);
    }
  }
  // This emits no itemClicked, so selecting the row here does not refill the right pane.
  if (selected != nullptr) ListView1->setCurrentItem(selected);
  ListView1->viewport()->update();
}

// Fills the right pane with the codes of VarNo. After a successful UnsafeVariablePrepare the
// method must run on to UnsafeVariableClose; the error branch leaves before anything is prepared.
// Every exit after the first SetPointer has to put the pointer back to "normal".
void frmMain::RefreshRightPane(int32_t VarNo) {
  WorkingState& s = State();
  if (s.Data.NTab == 0) return;
  SetPointer(this, "bezig");
  ListView2->clear();
  ListViewSortOff(ListView2);
  WorkbenchBusyScope busy;
  int32_t nCode = 0;
  // The range test comes first, so a bad number reaches neither the engine nor the Var array.
  if (VarNo < 1 || VarNo > s.Data.Metadata.NVar || !VirOcx->UnsafeVariablePrepare(VarNo, nCode)) {
    Messages().Box("Unsafe variable prepare wrong", kMsgCritical, kAppTitle);
    SetPointer(this, "normal");
    return;
  }
  SetPointer(this, "draw");
  const int32_t w = CountWidth(VirOcx->GetMaxnUC());
  const int dims = ListView2->columnCount() - 3;
  const VarRec& var = s.Data.Metadata.Var[VarNo];
  lblRight->setText(ToQt("variable: " + var.Name));
  std::string codelist = var.Recoded ? var.RecodeCodelist : var.CodelistFile;
  ReadCodelist(codelist, VarNo, var.Missing1, var.Missing2);
  const QBrush red(Qt::red);
  // The rows join the pane in one insertion: a variable may have 10^5 codes.
  QList<QTreeWidgetItem*> rows;
  // The loop has no upper bound of its own: it ends when the engine refuses code number c.
  for (int32_t c = 1;; ++c) {
    int32_t isMissing = 0;
    int32_t freq = 0;
    int32_t count = 0;
    std::string code;
    int32_t counts[kMaxCountDims] = {};
    if (!VirOcx->UnsafeVariableCodes(VarNo, c, isMissing, freq, code, count, counts)) break;
    // Unlike the left pane, this one adds no columns: counts beyond the existing dimensions are
    // dropped. dims is negative when the headers are missing, hence the floor of 0.
    count = std::clamp(count, 0, std::min(kMaxCountDims, std::max(dims, 0)));
    // Codes are padded at the left to the variable's length: "12" with length 4 becomes two blanks
    // and "12". The floor of 0 keeps a negative length from turning into a huge unsigned size.
    if (code.size() < static_cast<size_t>(std::max(var.Length, 0))) {
      code.insert(0, static_cast<size_t>(var.Length) - code.size(), ' ');
    }
    auto* row = new QTreeWidgetItem;
    rows << row;
    SetCell(row, 0, code, false);
    std::string lookup = code;
    int32_t position = 1;
    SetCell(row, 1, CodeLabel(lookup, position, false), false);
    SetCell(row, 2, PadNumber(10, freq), true);
    for (int d = 1; d <= count; ++d) SetCell(row, 2 + d, PadNumber(w, counts[d - 1]), true);
    for (int d = count + 1; d <= dims; ++d) SetCell(row, 2 + d, EmptyCell(w), true);
    if (isMissing == 1) {
      // Only the fixed and the counted cells turn red: with two counts and four dimensions,
      // columns 0 to 4 do and the two dashes keep their colour.
      for (int col = 0; col < 3 + count; ++col) row->setForeground(col, red);
    }
  }
  ListView2->addTopLevelItems(rows);
  // The frequency keeps its ten places for sorting; the column grows to show
  // it whole (never shrinks below what the user or the layout gave it).
  const int freqWidth = ListView2->columnWidth(2);
  ListView2->resizeColumnToContents(2);
  if (ListView2->columnWidth(2) < freqWidth) ListView2->setColumnWidth(2, freqWidth);
  VirOcx->UnsafeVariableClose(VarNo);
  ListView2->viewport()->update();
  SetPointer(this, "normal");
}

// Finds the variable by the name in the row, since after a sort the row's position no longer tells
// its number. Returns 0 when no row is current.
int32_t frmMain::SelectedLeftVariable() const {
  QTreeWidgetItem* row = ListView1->currentItem();
  if (row == nullptr) return 0;
  std::string name = FromQt(row->text(0));
  return VarNoByName(name);
}

void frmMain::ListView1_Click() {
  // Cleared first, so the codes of another variable do not linger when no variable is found.
  ListView2->clear();
  if (ListView1->topLevelItemCount() == 0) return;
  const int32_t var = SelectedLeftVariable();
  if (var != 0) RefreshRightPane(var);
}

// Qt reports the first click of a double click as itemClicked, so ListView1_Click has already run
// for this row.
void frmMain::ListView1_DblClick() {
  if (ListView1->topLevelItemCount() == 0) return;
  ShowGlobalRecode(true);
}

// Writes the header and the rows in the order now shown, sorted or not. The cells keep their
// padding blanks.
void frmMain::SaveListView(QTreeWidget* LV, const std::string& Cap) {
  bool cancelled = false;
  const std::string name = AskFileName(this, "CSV file (*.csv)|*.csv|All files (*.*)|*.*", Cap, 0, 0, "",
                                       cancelled, true);
  if (name.empty()) return;
  zev::CrLfWriter out;
  bool ok = out.Open(name);
  if (ok) {
    std::string header;
    for (int c = 0; c < LV->columnCount(); ++c) {
      if (c > 0) header += ",";
      header += FromQt(LV->headerItem()->text(c));
    }
    out.WriteLine(header);
    for (int r = 0; r < LV->topLevelItemCount(); ++r) {
      const QTreeWidgetItem* row = LV->topLevelItem(r);
      std::string line = FromQt(row->text(0));
      for (int c = 1; c < LV->columnCount(); ++c) line += "," + FromQt(row->text(c));
      out.WriteLine(line);
    }
    // ok now stands for the closing as well, so a failed Open and a failed Close end in the same
    // message.
    ok = out.Close();
  }
  if (!ok) Messages().Box("Unable to write file " + name, kMsgCritical, kAppTitle);
}

}  // namespace zev::gui
