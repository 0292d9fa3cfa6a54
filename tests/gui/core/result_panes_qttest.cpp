// The result panes: counts padded to one width, "-" for dimensions a
// variable lacks, missing codes last and red, sorting by column text,
// saving a pane, the splitter clamps, and both panes filled from the real
// engine after counting tables on a small file.
#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "gui/core/frm_main.h"
#include "gui/core/widget_helpers.h"
#include "window_fixture.h"
#ifdef ZEV_HAVE_ENGINE
#include "engine/newzevir_ctrl.h"
#endif

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

// Fills the main window's two list panes and compares their cells as lists of strings. For each
// test, init builds a fresh fixture and window, three variables in the shared State() and matching
// counts in a fake engine; the refresh methods then turn these into rows. AfterCombinations fills
// both panes, while RefreshLeftPane and RefreshRightPane do one each. The last test puts a real
// engine in place of the fake and counts a small file.
QStringList Row(QTreeWidget* pane, int row) {
  QStringList cells;
  for (int c = 0; c < pane->columnCount(); ++c) cells << pane->topLevelItem(row)->text(c);
  return cells;
}

// Reads the items in their current order, so after a sort it returns the order on screen.
QStringList Column(QTreeWidget* pane, int column) {
  QStringList cells;
  for (int r = 0; r < pane->topLevelItemCount(); ++r) cells << pane->topLevelItem(r)->text(column);
  return cells;
}

// NVar is raised before it is used as index, so variables count from 1 and the order of the calls
// fixes their numbers: in init AGE is 1, NOTUSED 2 and SEX 3. Each variable gets start position 1;
// a test that reads real records has to set the others itself.
void AddVariable(const std::string& name, int32_t length, bool inTable, const std::string& missing1 = "") {
  MetadataRec& m = State().Data.Metadata;
  VarRec& v = m.Var[++m.NVar];
  v.Name = name;
  v.Length = length;
  v.StartPos = 1;
  v.InTable = inTable;
  v.IsCategorical = true;
  v.Missing1 = missing1;
}

}  // namespace

class ResultPanesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  std::unique_ptr<frmMain> w_;

 private slots:
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    w_ = std::make_unique<frmMain>();
    w_->show();
    State().Kel.DataFile = fx_->Dir() + "/d.asc";
    State().Data.NTab = 2;
    AddVariable("AGE", 3, true, "999");
    AddVariable("NOTUSED", 1, false);
    AddVariable("SEX", 1, true, "9");
    FakeEngine& e = *fx_->engine;
    e.maxnUC = 7;  // " 7": W = 2
    // Indexed by variable number, with one count per dimension. AGE has three entries and fills
    // dim 1 to dim 3; SEX has one, so its other two cells become dashes.
    e.unsafe[1] = {3, 5, 7};
    e.unsafe[3] = {1};
    // Code, frequency, missing flag and counts per dimension. {"9", 4, 1, {0}} becomes the row 9,
    // Unknown, 4 padded to ten places, " 0" and two dashes; the label comes from the code list
    // file below.
    e.codes[3] = {{"1", 120, 0, {1}}, {"2", 9, 0, {0}}, {"9", 4, 1, {0}}};
    fx_->Write("sex.cdl", "1,Male\r\n2,Female\r\n9,Unknown\r\n");
    State().Data.Metadata.Var[3].CodelistFile = fx_->Dir() + "/sex.cdl";
  }
  void cleanup() {
    // The window goes first, the reverse of init, so it never outlives the fixture it was built
    // on.
    w_.reset();
    fx_.reset();
  }

  void headersAtLoad() {
    frmMain fresh;
    QCOMPARE(fresh.ListView1->headerItem()->text(0), QStringLiteral("Variable "));
    QCOMPARE(fresh.ListView1->headerItem()->text(1), QStringLiteral("dim 1"));
    QCOMPARE(fresh.ListView2->columnCount(), 4);
    QCOMPARE(fresh.ListView2->headerItem()->text(2), QStringLiteral("Freq "));
  }

  void theCombinationsStepsFillBothPanes() {
    w_->AfterCombinations();
    // Three variables but two rows: NOTUSED is in no table and is left out.
    QCOMPARE(w_->ListView1->topLevelItemCount(), 2);
    QCOMPARE(Row(w_->ListView1, 0), QStringList({"AGE", " 3", " 5", " 7"}));
    QCOMPARE(Row(w_->ListView1, 1), QStringList({"SEX", " 1", " -", " -"}));
    QCOMPARE(w_->ListView1->headerItem()->text(3), QStringLiteral("dim 3"));
    // The right pane has code, label and frequency ahead of the dimensions, the left pane only the
    // name, so dim 3 is column 5 here and column 3 there.
    QCOMPARE(w_->ListView2->headerItem()->text(5), QStringLiteral("dim 3"));
    QCOMPARE(w_->ListView1->currentItem(), w_->ListView1->topLevelItem(0));
    QVERIFY(w_->mnuModifyGlobalRecode->isEnabled());
    // AGE has no codes in the fake: the right pane says so.
    QCOMPARE(fx_->messages.boxes.back().prompt, std::string("Unsafe variable prepare wrong"));
  }

  void codesWithLabelsAndTheMissingCodeInRed() {
    // The argument is a variable number, not a row: 3 selects SEX, which stands in the second row.
    w_->RefreshLeftPane(3);
    QCOMPARE(w_->ListView1->currentItem()->text(0), QStringLiteral("SEX"));
    w_->RefreshRightPane(3);
    QCOMPARE(w_->lblRight->text(), QStringLiteral("variable: SEX"));
    QCOMPARE(w_->ListView2->topLevelItemCount(), 3);
    QCOMPARE(Row(w_->ListView2, 0), QStringList({"1", "Male", "       120", " 1", " -", " -"}));
    QCOMPARE(Row(w_->ListView2, 2), QStringList({"9", "Unknown", "         4", " 0", " -", " -"}));
    QTreeWidgetItem* missing = w_->ListView2->topLevelItem(2);
    QCOMPARE(missing->foreground(0).color(), QColor(Qt::red));
    QCOMPARE(missing->foreground(3).color(), QColor(Qt::red));
    // The red stops at the dimensions the variable has; the dash for dim 2 keeps the normal
    // colour.
    QVERIFY(missing->foreground(4).color() != QColor(Qt::red));
    QVERIFY(w_->ListView2->topLevelItem(0)->foreground(0).color() != QColor(Qt::red));
  }

  void theFrequenciesShowWhole() {
    // The frequency is padded to ten places for sorting; its column must be
    // wide enough for that text or every frequency shows as an ellipsis.
    w_->RefreshRightPane(3);
    QTreeWidget* pane = w_->ListView2;
    // Qt's item delegate insets the text by this margin on both sides, hence twice the margin off
    // the column width below.
    const int margin = pane->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pane) + 1;
    const QString text = pane->topLevelItem(0)->text(2);
    QCOMPARE(pane->fontMetrics().elidedText(text, Qt::ElideRight, pane->columnWidth(2) - 2 * margin), text);
    // A second refresh must find the column wide enough already and not widen it again.
    const int wide = w_->ListView2->columnWidth(2);
    w_->RefreshRightPane(3);
    QCOMPARE(w_->ListView2->columnWidth(2), wide);
  }

  void noTablesLeaveThePanesEmpty() {
    State().Data.NTab = 0;
    w_->AfterCombinations();
    QCOMPARE(w_->ListView1->topLevelItemCount(), 0);
    QCOMPARE(w_->ListView2->topLevelItemCount(), 0);
    QVERIFY(!w_->mnuModifyGlobalRecode->isEnabled());
    QVERIFY(w_->mnuSpecifyCombinations->isEnabled());
  }

  void sortingByFrequencyAndCode() {
    w_->RefreshLeftPane(0);
    w_->RefreshRightPane(3);
    // The first toggle sorts ascending, the next one descending. Cells compare as text, and the
    // padding makes that agree with the numbers: unpadded, "120" would sort before "4".
    ToggleListViewSort(w_->ListView2, 2);
    QCOMPARE(Column(w_->ListView2, 2), QStringList({"         4", "         9", "       120"}));
    ToggleListViewSort(w_->ListView2, 2);
    QCOMPARE(Column(w_->ListView2, 2), QStringList({"       120", "         9", "         4"}));
    w_->ListView2->header()->sectionClicked(0);
    QCOMPARE(Column(w_->ListView2, 0), QStringList({"1", "2", "9"}));
    // A refresh shows the engine's order again.
    w_->RefreshRightPane(3);
    ToggleListViewSort(w_->ListView2, 2);
    QCOMPARE(Column(w_->ListView2, 2).first(), QStringLiteral("         4"));
  }

  void savingThePaneWritesCommaSeparatedLines() {
    SaveLeftPaneAndCheck();
  }

  void aPaneFileThatCannotBeWrittenIsReported() {
    w_->RefreshLeftPane(0);
    // The folder nofolder is never created, so opening the file for writing has to fail.
    const std::string target = fx_->Dir() + "/nofolder/left.csv";
    fx_->dialogs.names.push_back(target);
    w_->SaveListView(w_->ListView1, "Save left pane information");
    QCOMPARE(fx_->messages.boxes.back().prompt, "Unable to write file " + target);
    QCOMPARE(fx_->messages.boxes.back().style, kMsgCritical);
  }

  void theSplitterIsClamped() {
    // Makes the window 9000 twips wide, for example 600 pixels at 15 twips per pixel; 600 is also
    // the fallback when no scale is known.
    w_->resize(w_->TwipsPerPixel() > 0 ? int(9000 / w_->TwipsPerPixel()) : 600, w_->height());
    w_->imgSplitter_MouseDown();
    QVERIFY(w_->PicSplitter->isVisible());
    // The mouse position is relative to the splitter, so subtracting its left edge asks for
    // position 100. While dragging, the ghost stops at 500; on release the splitter itself stops
    // at 1500.
    w_->imgSplitter_MouseMove(100 - w_->SplitterLeft());
    QCOMPARE(w_->GhostLeft(), 500.0f);
    w_->imgSplitter_MouseUp();
    QVERIFY(!w_->PicSplitter->isVisible());
    QCOMPARE(w_->SplitterLeft(), 1500.0f);
    float x = 100000;
    // x is passed by reference and comes back limited, here from 100000 to less than the width of
    // the window's content.
    w_->SizeControls(x);
    QVERIFY(x < w_->centralWidget()->width() * w_->TwipsPerPixel());
    QVERIFY(w_->ListView1->geometry().right() < w_->ListView2->geometry().left());
  }

#ifdef ZEV_HAVE_ENGINE
  void panesFromARealEngineRun() {
    // Two variables, one 2-dimensional table with threshold 3: the code
    // pairs seen fewer than 3 times are unsafe.
    const std::string data = fx_->Write("small.asc", "11\r\n11\r\n11\r\n12\r\n21\r\n21\r\n21\r\n2 \r\n");
    auto* engine = new zev::NewZeVirCtrl;
    // The window takes ownership and drops the engine it held; the raw pointer is kept for the
    // setup calls and is valid only while the window holds this engine.
    w_->VirOcx.reset(engine);
    MetadataRec& m = State().Data.Metadata;
    // Counting restarts, so A and B take over slots 1 and 2 from init.
    m.NVar = 0;
    AddVariable("A", 1, true, " ");
    AddVariable("B", 1, true, " ");
    // B is the second character of each record, matching the position given to the engine below.
    m.Var[2].StartPos = 2;
    QVERIFY(engine->SetNumberVar(2));
    QVERIFY(engine->SetVariable(1, 1, 1, 0, " ", "", false, false, true, false, false, 0));
    QVERIFY(engine->SetVariable(2, 2, 1, 0, " ", "", false, false, true, false, false, 0));
    engine->SetInFileInfo(true, "", false);
    int32_t code = 0, line = 0, var = 0;
    QVERIFY(engine->ExploreFile(data, code, line, var));
    QVERIFY(engine->SetNumberTab(1));
    const int32_t vars[2] = {1, 2};
    QVERIFY(engine->SetTable(1, 3, 2, vars, false, 0));
    int32_t table = 0;
    QVERIFY(engine->ComputeTables(code, table));
    State().Data.NTab = 1;
    w_->AfterCombinations();
    QCOMPARE(w_->ListView1->topLevelItemCount(), 2);
    QCOMPARE(w_->ListView1->topLevelItem(0)->text(0), QStringLiteral("A"));
    // Only a lower bound, and the checks below take the first two rows, because rows for missing
    // codes come after them.
    QVERIFY(w_->ListView2->topLevelItemCount() >= 2);
    QCOMPARE(w_->lblRight->text(), QStringLiteral("variable: A"));
    // Code 1 of A: 4 records; code 2: 4 records (one with B missing).
    QCOMPARE(Column(w_->ListView2, 0).mid(0, 2), QStringList({"1", "2"}));
    QCOMPARE(Column(w_->ListView2, 2).mid(0, 2), QStringList({"         4", "         4"}));
    // Every count cell has the width of the largest count.
    const int width = w_->ListView1->topLevelItem(0)->text(1).size();
    for (const QString& cell : Column(w_->ListView1, 1)) QCOMPARE(cell.size(), width);
  }
#endif

 private:
  void SaveLeftPaneAndCheck() {
    w_->RefreshLeftPane(0);
    const std::string target = fx_->Dir() + "/left.csv";
    // The old content is longer than the new, so a save that did not truncate the file would leave
    // a tail and fail the exact comparison.
    fx_->Write("left.csv", "old content that is longer than the new one\r\n\r\n\r\n\r\n\r\n\r\n");
    fx_->dialogs.names.push_back(target);
    w_->SaveListView(w_->ListView1, "Save left pane information");
    QCOMPARE(fx_->dialogs.requests.back().title, std::string("Save left pane information"));
    QVERIFY(fx_->dialogs.requests.back().open);
    QCOMPARE(fx_->dialogs.requests.back().filter,
             std::string("CSV file (*.csv)|*.csv|All files (*.*)|*.*|All Files (*.*)|*.*"));
    QCOMPARE(fx_->Read(target),
             std::string("Variable ,dim 1,dim 2,dim 3\r\nAGE, 3, 5, 7\r\nSEX, 1, -, -\r\n"));
    const size_t boxes = fx_->messages.boxes.size();
    // The one queued name was used up by the first save, so the dialog now returns none; the
    // unchanged box count shows that cancelling is not reported as an error.
    w_->SaveListView(w_->ListView1, "Save left pane information");  // cancelled
    QCOMPARE(fx_->messages.boxes.size(), boxes);
  }
};

QTEST_MAIN(ResultPanesTest)
#include "result_panes_qttest.moc"
