// The table collection overview on one fake collection: the four
// combinations of filter and "Show all tables", the padding, a sort kept
// across a refill, the columns for one and three dimensions, and the
// window without data.
#include "gui/tables/frm_show_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

// Appends a cleared variable. The flag InTable decides whether its name is offered in the filter
// box.
void AddVar(const std::string& name, bool inTable) {
  MetadataRec& m = State().Data.Metadata;
  VarRec& v = m.Var[++m.NVar];
  v = VarRec{};
  v.Name = name;
  v.IsCategorical = true;
  v.InTable = inTable;
}

// Turns the list into one string per row, with cells joined by a bar. Empty cells at the end are
// dropped, so a table with one variable reads the same whatever the number of columns.
QStringList Rows(QTreeWidget* list) {
  QStringList rows;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(r)->text(c);
    while (!cells.isEmpty() && cells.back().isEmpty()) cells.removeLast();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

}  // namespace

class FrmShowTablesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  FakeEngine engine_;

 private slots:
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    engine_ = FakeEngine();
    AddVar("A", true);
    // Lies between A and B but is in no table, so positions in the filter box and variable indexes
    // differ: B is entry 2 there and variable 3 here.
    AddVar("X", false);
    AddVar("B", true);
    AddVar("C", true);
    State().Data.NTab = 1;
    State().Data.MaxDim = 3;
    // The largest count sets the padding: 120 has three digits and the counts come out four
    // characters wide.
    engine_.maxnUC = 120;
    // Keyed by the number of variables. Each entry ends with its unsafe cells and the variable
    // indexes, so {3, 4} stands for B and C.
    engine_.subTables[1] = {{false, 7, {1}}, {false, 0, {3}}, {false, 120, {4}}};
    engine_.subTables[2] = {{false, 0, {1, 3}}, {true, 3, {3, 4}}};
  }
  void cleanup() { fx_.reset(); }

  void filterAndShowAll() {
    frmShowTables w(engine_);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Overview of table collection"));
    QCOMPARE(w.lstTables->headerItem()->text(0), QStringLiteral("# unsafe cells "));
    QCOMPARE(w.lstTables->columnCount(), 3);
    QCOMPARE(w.lstTables->headerItem()->text(2), QStringLiteral("Var 2"));
    QCOMPARE(w.ComboVars->count(), 4);  // all, A, B, C
    QCOMPARE(w.ComboVars->itemText(0), QStringLiteral("all"));
    // Tables without unsafe cells are left out until "Show all tables" is checked.
    QCOMPARE(Rows(w.lstTables), (QStringList{"   7|A", " 120|C", "   3|B|C"}));
    // click emits the signal and the list refills by itself, unlike the change of the filter
    // below, which is followed by an explicit refill.
    w.chkShowAllTables->click();
    QCOMPARE(Rows(w.lstTables), (QStringList{"   7|A", "   0|B", " 120|C", "   0|A|B", "   3|B|C"}));
    w.ComboVars->setCurrentIndex(2);  // B
    w.FillTableCollection();
    // The filter keeps a table when B is any of its variables, not just the first.
    QCOMPARE(Rows(w.lstTables), (QStringList{"   0|B", "   0|A|B", "   3|B|C"}));
    w.chkShowAllTables->click();
    QCOMPARE(Rows(w.lstTables), (QStringList{"   3|B|C"}));
    QVERIFY(fx_->messages.boxes.empty());
  }

  void aSortStaysAcrossARefill() {
    frmShowTables w(engine_);
    w.show();
    w.lstTables_ColumnClick(0);
    // The first click sorts upwards and the second downwards. The padding makes the order of the
    // texts that of the numbers; unpadded, "120" would come before "3".
    QCOMPARE(Rows(w.lstTables), (QStringList{"   3|B|C", "   7|A", " 120|C"}));
    w.lstTables_ColumnClick(0);
    QCOMPARE(Rows(w.lstTables), (QStringList{" 120|C", "   7|A", "   3|B|C"}));
    w.chkShowAllTables->click();
    QCOMPARE(Rows(w.lstTables).first(), QStringLiteral(" 120|C"));
    QCOMPARE(Rows(w.lstTables).last(), QStringLiteral("   0|A|B"));
  }

  void columnsFollowTheLargestDimension() {
    // One column for the count and MaxDim - 1 for variables. With 2, the tables of two variables
    // are not listed at all.
    State().Data.MaxDim = 2;
    {
      frmShowTables w(engine_);
      w.show();
      QCOMPARE(w.lstTables->columnCount(), 2);
      QCOMPARE(Rows(w.lstTables), (QStringList{"   7|A", " 120|C"}));
    }
    State().Data.MaxDim = 4;
    engine_.subTables[3] = {{true, 1, {1, 3, 4}}};
    frmShowTables w(engine_);
    w.show();
    QCOMPARE(w.lstTables->columnCount(), 4);
    QCOMPARE(Rows(w.lstTables).last(), QStringLiteral("   1|A|B|C"));
  }

  void withoutDataItSaysSo() {
    State().Data.Metadata.NVar = 0;
    frmShowTables w(engine_);
    w.show();
    // The window closes through the event loop, so the test waits for it.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(fx_->messages.boxes.at(0).prompt, std::string("No data available "));
    QCOMPARE(fx_->messages.boxes.at(0).style, kMsgInformation);
  }
};

QTEST_MAIN(FrmShowTablesTest)
#include "frm_show_tables_qttest.moc"
