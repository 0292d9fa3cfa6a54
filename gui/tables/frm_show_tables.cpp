// The table collection overview; see frm_show_tables.h.
#include "gui/tables/frm_show_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "gui/core/busy_guard.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/var_lookup.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"
#include "gui/tables/table_overview.h"

namespace zev::gui {
namespace {

// The window's smallest size, its default size and the caption and borders
// that the resize rule counts in (twips).
constexpr int kMinSize = 3500;
// These are outer sizes, with borders and caption. The constructor places the widgets by them, and
// Layout must give the same places at this size.
constexpr int kWidth = 7200;
constexpr int kHeight = 5400;
constexpr int kBorderWidth = 120;
constexpr int kCaptionHeight = 405;

}  // namespace

// The constructor makes the window and its columns but no rows. Those wait for Form_Activate at
// the first show.
frmShowTables::frmShowTables(INewZeVirCtrl& engine, QWidget* parent) : QDialog(parent), engine_(engine) {
  setObjectName(QStringLiteral("frmShowTables"));
  setWindowTitle(QStringLiteral("Overview of table collection"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  chkShowAllTables = new QCheckBox(QStringLiteral("Show all tables"), this);
  lblSelVar = new QLabel(QStringLiteral("Select variable:"), this);
  ComboVars = new QComboBox(this);
  ComboVars->setEditable(false);
  lstTables = new QTreeWidget(this);
  lstTables->setRootIsDecorated(false);
  lstTables->setUniformRowHeights(true);
  lstTables->header()->setStretchLastSection(false);
  cmdOK = new QPushButton(QStringLiteral("&Close"), this);
  cmdOK->setDefault(true);
  PlaceTwips(chkShowAllTables, "chkShowAllTables", 120, 120, 2160, 315);
  PlaceTwips(lblSelVar, "lblSelVar", 2400, 150, 1500, 255);
  PlaceTwips(ComboVars, "ComboVars", 3960, 120, 2400, 315);
  PlaceTwips(lstTables, "lstTables", 120, 540, kWidth - 360, kHeight - 1350);
  PlaceTwips(cmdOK, "cmdOK", (kWidth - 700) / 2 - 300, kHeight - 800, 1300, 375);
  MarkRunTimeText(ComboVars);
  // Qt sizes a window without its frame, so borders and caption come off here: 7200 - 120 = 7080
  // twips wide and 5400 - 405 = 4995 high. Layout adds them back.
  auto relayout = [this] {
    setMinimumSize(TwipsToPixels(kMinSize - kBorderWidth, this), TwipsToPixels(kMinSize - kCaptionHeight, this));
    resize(TwipsToPixels(kWidth - kBorderWidth, this), TwipsToPixels(kHeight - kCaptionHeight, this));
    Layout();
  };
  // MaxDim also counts the threshold, which lies in row 1 of TableVars, so a MaxDim of 4 gives 3
  // variable columns.
  MakeColumns(std::max(State().Data.MaxDim - 1, 0));
  relayout();
  FitToText(this, relayout);
  if (parent != nullptr) move(parent->geometry().center() - QPoint(width() / 2, height() / 2));

  connect(chkShowAllTables, &QCheckBox::clicked, this, [this] { FillTableCollection(); });
  connect(ComboVars, &QComboBox::activated, this, [this] { FillTableCollection(); });
  connect(lstTables->header(), &QHeaderView::sectionClicked, this, [this](int c) { lstTables_ColumnClick(c); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });
}

void frmShowTables::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  // The flag is set before the steps run, so a further show event can't start them a second time.
  activated_ = true;
  Form_Activate();
}

bool frmShowTables::Form_Activate() {
  if (State().Data.Metadata.NVar == 0) {
    Messages().Box("No data available ", kMsgInformation, kAppTitle);
    // The rejection waits for the event loop, because this runs inside the show event and the
    // window should finish showing before it closes.
    QTimer::singleShot(0, this, [this] { reject(); });
    return false;
  }
  // MaxDim may have changed since the constructor ran. nVarColumns_ must be current before
  // FillTableCollection passes it on.
  MakeColumns(std::max(State().Data.MaxDim - 1, 0));
  FillVarCombo();
  FillTableCollection();
  return true;
}

void frmShowTables::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!isMinimized()) Layout();
}

void frmShowTables::Layout() {
  const int w = PixelsToTwips(width(), this) + kBorderWidth;
  const int h = PixelsToTwips(height(), this) + kCaptionHeight;
  cmdOK->move(TwipsToPixels((w - 700) / 2 - 300, this), TwipsToPixels(h - 800, this));
  // The lower bound of 300 twips keeps the size positive in a very small window.
  lstTables->resize(TwipsToPixels(std::max(w - 360, 300), this), TwipsToPixels(std::max(h - 1350, 300), this));
  SetColumnWidths();
}

void frmShowTables::SetColumnWidths() {
  const std::vector<double> shares = OverviewColumnShares(nVarColumns_);
  // The viewport is measured, not the list, so that the frame and a vertical scroll bar don't
  // count as column space.
  const int w = lstTables->viewport()->width();
  for (int c = 0; c < lstTables->columnCount() && c < static_cast<int>(shares.size()); ++c) {
    // A column takes its share of the width but is not made narrower than its header needs.
    lstTables->setColumnWidth(c, std::max(static_cast<int>(w * shares[static_cast<size_t>(c)]),
                                          lstTables->header()->sectionSizeHint(c)));
  }
}

void frmShowTables::MakeColumns(int32_t n) {
  nVarColumns_ = std::clamp(n, 0, 10);
  QStringList headers{QStringLiteral("# unsafe cells ")};
  for (int32_t k = 1; k <= nVarColumns_; ++k) headers << QStringLiteral("Var %1").arg(k);
  lstTables->setColumnCount(static_cast<int>(headers.size()));
  lstTables->setHeaderLabels(headers);
  SetColumnWidths();
}

void frmShowTables::FillVarCombo() {
  ComboVars->clear();
  ComboVars->addItem(QStringLiteral("all"));
  const MetadataRec& m = State().Data.Metadata;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    if (m.Var[i].InTable) ComboVars->addItem(ToQt(m.Var[i].Name));
  }
  // Setting the index from code does not emit activated, so no refill starts here. Form_Activate
  // calls FillTableCollection itself afterwards.
  ComboVars->setCurrentIndex(0);
}

void frmShowTables::FillTableCollection() {
  // Entry 0 is "all" and leaves the filter at 0. A chosen name is turned back into its variable
  // number.
  int32_t filter = 0;
  if (ComboVars->currentIndex() > 0) {
    std::string name = FromQt(ComboVars->currentText());
    filter = VarNoByName(name);
  }
  std::vector<OverviewRow> rows;
  {
    // The busy scope covers just the engine work and ends with this block, before the list is
    // refilled.
    WorkbenchBusyScope busy;
    rows = TableCollectionRows(engine_, nVarColumns_, filter, chkShowAllTables->isChecked());
  }
  lstTables->clear();
  // The items are made without a parent and handed over in one call, after which the tree owns
  // them. This spares an update of the view per row.
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const OverviewRow& row : rows) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQt(row.Count));
    for (size_t k = 0; k < row.Names.size(); ++k) item->setText(1 + static_cast<int>(k), ToQt(row.Names[k]));
    items.append(item);
  }
  lstTables->addTopLevelItems(items);
  // The user's sort again, in its direction.
  if (sortColumn_ >= 0) {
    // The sort is switched off first so that the toggles start from a known state: one gives the
    // direction of a first click, a second one reverses it.
    ListViewSortOff(lstTables);
    ToggleListViewSort(lstTables, sortColumn_);
    if (sortDescending_) ToggleListViewSort(lstTables, sortColumn_);
  }
}

void frmShowTables::lstTables_ColumnClick(int column) {
  // The old sortColumn_ must be compared before it is replaced. Clicks on columns 0, 0 and 2 give
  // sortDescending_ false, true and false.
  sortDescending_ = column == sortColumn_ ? !sortDescending_ : false;
  sortColumn_ = column;
  ToggleListViewSort(lstTables, column);
}

}  // namespace zev::gui
