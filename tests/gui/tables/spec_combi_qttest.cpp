// The combinations dialog on the engine fake: its load and activation, the
// editing buttons with the threshold box's rule, risk marks, sorting, the
// automatic generation through frmGenerate and the prompts, and Calculate
// through the main window with progress, a dropped click and the rows kept
// after a failure.
#include "gui/tables/spec_combi.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "gui/core/dlg_virek_input.h"
#include "gui/core/frm_main.h"
#include "gui/tables/frm_generate.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

// Appends at ++NVar, so variables are numbered from 1 and slot 0 stays unused. The returned number
// is the one that later appears in the engine's SetTable calls.
int32_t AddVar(const std::string& name, int32_t idLevel = 0, bool categorical = true) {
  MetadataRec& m = State().Data.Metadata;
  VarRec& v = m.Var[++m.NVar];
  v = VarRec{};
  v.Name = name;
  v.Length = 1;
  v.StartPos = m.NVar;
  v.IsCategorical = categorical;
  v.IdLevel = idLevel;
  return m.NVar;
}

// Reads as many cells as the list has columns, so a row with fewer variables than the widest one
// ends in empty strings, such as {"R", "3", "AGE", ""}.
QStringList Row(QTreeWidget* list, int row) {
  QStringList cells;
  for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(row)->text(c);
  return cells;
}

// Marks items in list order, whatever the order of names, and ignores names that are not in the
// list. The old selection is cleared first, so nothing from an earlier step gets moved along.
void Select(QTreeWidget* list, const QStringList& names) {
  list->clearSelection();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (names.contains(list->topLevelItem(i)->text(0))) list->topLevelItem(i)->setSelected(true);
  }
}

// Composes a row of names with the threshold text through the buttons.
void Compose(SpecCombi& d, const QStringList& names, const QString& threshold) {
  // lstSelVar is not emptied first: names left there by a refused row would end up in the next
  // one.
  Select(d.lstAllVar, names);
  d.cmdMoveAtoB_Click();
  d.txtTresh->setText(threshold);
  d.cmdMoveBtoC_Click();
}

}  // namespace

class SpecCombiTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  // Used by the tests that open the dialog directly. The test through the main window uses the
  // fixture's own engine instead, so results set on this one have no effect there.
  FakeEngine engine_;

  // Metadata and settings must be in place before this call, because the lists and thresholds are
  // checked straight after it.
  std::unique_ptr<SpecCombi> Open() {
    auto d = std::make_unique<SpecCombi>(engine_);
    d->show();
    return d;
  }

 private slots:
  // Qt Test runs this before every test function and every data row, so recorded message boxes and
  // engine calls start empty each time.
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    engine_ = FakeEngine();
    AddVariables();
  }
  // Gives REGION 1, SEX 2, INCOME 3, AGE 4 and W 5. The tests rely on these numbers and on exactly
  // three variables being categorical. Numbering continues from NVar, so a second call needs NVar
  // set back to 0 first.
  static void AddVariables() {
    AddVar("REGION", 1);
    AddVar("SEX", 1);
    AddVar("INCOME", 0, false);
    AddVar("AGE", 2);
    const int32_t w = AddVar("W", 0, false);
    // Without a weight variable the table list refuses to mark a row for the risk model, so the
    // risk tests depend on W.
    State().Data.Metadata.Var[w].IsWeight = true;
  }
  void cleanup() { fx_.reset(); }

  void loadsTheListsAndTheThresholds() {
    fx_->settings.SaveSetting("Settings", "Tresh0", "4");
    // Text that is not a number must not end up as threshold 0: Tresh[3] is expected to be 1.
    fx_->settings.SaveSetting("settings", "Tresh3", "x");
    auto d = Open();
    QCOMPARE(d->windowTitle(), QStringLiteral("Select combinations"));
    // Of the five variables INCOME and W are left out as not categorical, which puts AGE at index
    // 2.
    QCOMPARE(d->lstAllVar->topLevelItemCount(), 3);
    QCOMPARE(d->lstAllVar->topLevelItem(2)->text(0), QStringLiteral("AGE"));
    QCOMPARE(d->lstTables->headerItem()->text(1), QStringLiteral("Thres."));
    QCOMPARE(d->Tresh[0], 4);
    QCOMPARE(d->Tresh[3], 1);
    QCOMPARE(d->txtTresh->text(), QStringLiteral("4"));
    QCOMPARE(d->WeightCount, 1);
    QVERIFY(d->cmdOK->isDefault());
    for (const char* name : {"cmdMoveAtoB", "cmdMoveBtoA", "cmdMoveAlltoA", "cmdMoveBtoC", "cmsMoveCtoB", "lblThres",
                             "cmdClear", "cmdGenerateTables", "cmdSetRisk", "lblProgress", "ProgressBar1",
                             "cmdCancel", "lstSelVar"}) {
      QVERIFY2(d->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr, name);
    }
    QVERIFY(fx_->messages.boxes.empty());
  }

  void withoutVariablesItSaysSoAndCloses() {
    State().Data.Metadata.NVar = 0;
    auto d = Open();
    // The dialog may close only once the event loop runs, so this polls instead of checking once.
    QTRY_VERIFY(!d->isVisible());
    QCOMPARE(fx_->messages.boxes.at(0).prompt, std::string("No metadata available"));
    QCOMPARE(fx_->messages.boxes.at(0).style, kMsgCritical);
  }

  void theArrowsComposeRows() {
    auto d = Open();
    Select(d->lstAllVar, {"SEX", "AGE"});
    d->cmdMoveAtoB_Click();
    QCOMPARE(d->lstSelVar->topLevelItemCount(), 2);
    QCOMPARE(d->lstAllVar->currentItem()->text(0), QStringLiteral("REGION"));  // after the last: the first
    // A name that is already in lstSelVar is not added twice, yet the current item still moves on,
    // here from SEX to AGE.
    Select(d->lstAllVar, {"SEX"});
    d->cmdMoveAtoB_Click();  // already there
    QCOMPARE(d->lstSelVar->topLevelItemCount(), 2);
    QCOMPARE(d->lstAllVar->currentItem()->text(0), QStringLiteral("AGE"));
    // The blanks are stripped before the threshold is judged, so the row shows "3".
    d->txtTresh->setText(QStringLiteral(" 3 "));
    d->cmdMoveBtoC_Click();
    QCOMPARE(d->lstTables->topLevelItemCount(), 1);
    QCOMPARE(Row(d->lstTables, 0), (QStringList{"", "3", "SEX", "AGE"}));
    QCOMPARE(d->lstSelVar->topLevelItemCount(), 0);
    // "<-" brings it back into the editor.
    d->lstTables->setCurrentItem(d->lstTables->topLevelItem(0));
    // Moves the row instead of copying it: the table leaves lstTables, and its names and threshold
    // return to the edit boxes.
    d->cmsMoveCtoB_Click();
    QCOMPARE(d->lstTables->topLevelItemCount(), 0);
    QCOMPARE(d->lstSelVar->topLevelItemCount(), 2);
    QCOMPARE(d->txtTresh->text(), QStringLiteral("3"));
    // "<" and "<<".
    Select(d->lstSelVar, {"SEX"});
    d->cmdMoveBtoA_Click();
    QCOMPARE(d->lstSelVar->topLevelItemCount(), 1);
    d->cmdMoveAlltoA_Click();
    QCOMPARE(d->lstSelVar->topLevelItemCount(), 0);
    QCOMPARE(d->lstAllVar->selectedItems().size(), 1);
    // "<-" and "Set table for Risk model" without a selected row do nothing.
    d->cmsMoveCtoB_Click();
    d->cmdSetRisk_Click();
    QVERIFY(fx_->messages.boxes.empty());
  }

  void anIllegalThresholdAddsNothing_data() {
    QTest::addColumn<QString>("text");
    // The texts fail in different ways: empty, no number, zero, negative, a fraction, a trailing
    // letter, too large for 32 bits, and an exponent. Each text is also the name of its data row.
    for (const char* t : {"", "abc", "0", "-3", "2.5", "4x", "99999999999", "1e999"}) QTest::newRow(t) << t;
  }
  void anIllegalThresholdAddsNothing() {
    QFETCH(QString, text);
    auto d = Open();
    Compose(*d, {"SEX"}, text);
    QCOMPARE(d->lstTables->topLevelItemCount(), 0);
    // The refused name stays in lstSelVar, so the user only has to correct the threshold.
    QCOMPARE(d->lstSelVar->topLevelItemCount(), 1);
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("Illegal treshold value"));
    // The automatic specification refuses it before anything else.
    d->cmdGenerateTables_Click();
    QCOMPARE(fx_->messages.boxes.size(), size_t{2});
    QCOMPARE(fx_->messages.boxes[1].prompt, std::string("Illegal treshold value"));
  }

  void elevenVariablesAreTooMany() {
    // Eight more categorical variables on top of REGION, SEX and AGE make 11, one above the limit.
    for (int i = 0; i < 8; ++i) AddVar("V" + std::to_string(i));
    auto d = Open();
    d->lstAllVar->selectAll();
    d->cmdMoveAtoB_Click();
    QCOMPARE(d->lstSelVar->topLevelItemCount(), 11);
    d->cmdMoveBtoC_Click();
    QCOMPARE(fx_->messages.boxes.at(0).prompt, std::string("Too many variables in one table ( max = 10)"));
    QCOMPARE(d->lstSelVar->topLevelItemCount(), 11);
    Select(d->lstSelVar, {"V7"});
    d->cmdMoveBtoA_Click();
    d->cmdMoveBtoC_Click();
    QCOMPARE(d->lstTables->topLevelItemCount(), 1);
    // Ten variable columns follow the mark and the threshold, which makes 12, so "var 10" sits at
    // index 11.
    QCOMPARE(d->lstTables->columnCount(), 12);
    QCOMPARE(d->lstTables->headerItem()->text(11), QStringLiteral("var 10"));
  }

  void theFocusLeavingTheBoxChecksItAfterwards() {
    auto d = Open();
    d->txtTresh->setText(QStringLiteral(" 2.5 "));
    d->txtTresh_LostFocus(d->lstAllVar);
    QCOMPARE(d->txtTresh->text(), QStringLiteral("2.5"));
    // The whole part is stored even though the text is illegal: "2.5" leaves 2 here, and "abc"
    // leaves 0 further down.
    QCOMPARE(d->Tresh[0], 2);
    QVERIFY(fx_->messages.boxes.empty());  // posted, not shown inside the handler
    QTRY_COMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("Illegal treshold value"));
    // Towards a push button it stays silent.
    d->txtTresh->setText(QStringLiteral("abc"));
    d->txtTresh_LostFocus(d->cmdCancel);
    // The message would be posted, so an immediate count would pass even if one were on its way.
    // The wait gives it time to arrive.
    QTest::qWait(20);
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(d->Tresh[0], 0);
  }

  void riskMarksAreRedAndAskAboutOverlaps() {
    auto d = Open();
    Compose(*d, {"SEX", "AGE"}, "3");
    Compose(*d, {"REGION", "AGE"}, "3");
    Compose(*d, {"AGE"}, "3");
    d->lstTables->setCurrentItem(d->lstTables->topLevelItem(2));
    // The answer has to be queued before the click, since the question comes up inside
    // cmdSetRisk_Click.
    fx_->messages.answers = {kAnswerYes};
    d->cmdSetRisk_Click();
    QCOMPARE(fx_->messages.boxes.back().prompt,
             std::string("Overlapping tables found with this risk table\r\ndo you want to remove them"));
    QCOMPARE(fx_->messages.boxes.back().style, kMsgYesNo);
    // Both other rows share AGE with the marked one, so Yes removes them and the marked row moves
    // from index 2 to 0.
    QCOMPARE(d->lstTables->topLevelItemCount(), 1);
    QCOMPARE(Row(d->lstTables, 0), (QStringList{"R", "3", "AGE", ""}));
    for (int c = 0; c < 3; ++c) QCOMPARE(d->lstTables->topLevelItem(0)->foreground(c).color(), QColor(Qt::red));
    // No row is selected again here: the marked row has to remain current after the removal for
    // this click to unmark it.
    d->cmdSetRisk_Click();
    QCOMPARE(Row(d->lstTables, 0), (QStringList{"", "3", "AGE", ""}));
    QVERIFY(d->lstTables->topLevelItem(0)->foreground(0).color() != QColor(Qt::red));
  }

  void sortingReordersTheTables() {
    auto d = Open();
    Compose(*d, {"SEX"}, "5");
    Compose(*d, {"AGE"}, "3");
    Compose(*d, {"REGION"}, "4");
    // The first click on a column sorts upwards (3, 4, 5) and the second downwards (5, 4, 3).
    // Tables() must follow the widget, because the rows go to the engine in that order.
    d->lstTables_ColumnClick(1);
    QCOMPARE(d->lstTables->topLevelItem(0)->text(2), QStringLiteral("AGE"));
    QCOMPARE(d->Tables().Rows()[0].Names[0], std::string("AGE"));
    d->lstTables_ColumnClick(1);
    QCOMPARE(d->Tables().Rows()[0].Names[0], std::string("SEX"));
    Compose(*d, {"REGION", "SEX"}, "2");  // appended after the sorted rows
    QCOMPARE(d->lstTables->topLevelItem(3)->text(1), QStringLiteral("2"));
    engine_.SucceedLoading();
    State().Kel.FileType = 1;
    d->cmdOK_Click();
    // After the call name come the table number, the threshold, the number of variables and their
    // metadata numbers: table 1 has threshold 5 and one variable, SEX (2).
    QCOMPARE(engine_.CallsOf("SetTable 1 ")[0], std::string("SetTable 1 5 1 2 0 5"));
    QCOMPARE(engine_.CallsOf("SetTable 4 ")[0], std::string("SetTable 4 2 2 1 2 0 5"));
    QCOMPARE(d->result(), int(QDialog::Accepted));
  }

  void allTablesThroughTheMethodDialogAndThePrompts() {
    auto d = Open();
    d->txtTresh->setText(QStringLiteral("2"));
    int prompts = 0;
    // Handlers stand in for the user while a dialog is open. A failed QCOMPARE or QVERIFY leaves
    // only the lambda, so the test itself runs on.
    fx_->modal.handlers["frmGenerate"] = [](QDialog& g) {
      auto& gen = static_cast<frmGenerate&>(g);
      QCOMPARE(gen.windowTitle(), QStringLiteral("Method for generating tables"));
      QVERIFY(gen.optIdentLevel->isChecked());
      gen.txtMaxDim_Click();
      QVERIFY(gen.optAllTables->isChecked());
      // Each of the four values must keep the dialog open and show one message, which is the 4
      // counted after the run. 11 is above the ten variables a table may have.
      for (const char* bad : {"", "0", "-1", "11"}) {
        gen.txtMaxDim->setText(QString::fromLatin1(bad));
        gen.btnOK_Click();
        QVERIFY(gen.isVisible());
      }
      gen.txtMaxDim->setText(QStringLiteral("2"));
      gen.btnOK_Click();
    };
    fx_->modal.handlers["dlgVirekInput"] = [&prompts](QDialog& i) {
      auto& input = static_cast<dlgVirekInput&>(i);
      ++prompts;
      QCOMPARE(input.lblInputdlg->text(), QStringLiteral("Treshold for dim  %1").arg(prompts));
      QCOMPARE(input.TxtInput->text(), QStringLiteral("2"));
      // Answers 5 for dimension 1 and 6 for dimension 2, so a mix-up of the two thresholds would
      // show in the rows.
      input.TxtInput->setText(QString::number(prompts + 4));
      input.OKButton_Click();
    };
    d->cmdGenerateTables_Click();
    QCOMPARE(std::count_if(fx_->messages.boxes.begin(), fx_->messages.boxes.end(),
                           [](const RecordedBox& b) { return b.prompt == "Illegal value for the dimension"; }),
             4);
    QCOMPARE(prompts, 2);
    QCOMPARE(d->Tresh[1], 5);
    QCOMPARE(d->Tresh[2], 6);
    QCOMPARE(d->lstTables->topLevelItemCount(), 6);  // three singles, three pairs
    QCOMPARE(Row(d->lstTables, 3), (QStringList{"", "6", "REGION", "SEX"}));
    // Dimension 4 with three identifying variables is refused before any prompt.
    fx_->modal.handlers["frmGenerate"] = [](QDialog& g) {
      auto& gen = static_cast<frmGenerate&>(g);
      gen.optAllTables->click();
      gen.txtMaxDim->setText(QStringLiteral("4"));
      gen.btnOK_Click();
    };
    fx_->messages.answers = {kAnswerNo};
    d->cmdGenerateTables_Click();
    QCOMPARE(fx_->messages.boxes.back().prompt, std::string("Not enough identifying variables for this request"));
    // The prompt handler is still installed and would have raised the count, so 2 proves that no
    // prompt appeared.
    QCOMPARE(prompts, 2);
    QCOMPARE(d->lstTables->topLevelItemCount(), 6);
  }

  void identificationLevelsShowThePromptedThreshold() {
    auto d = Open();
    fx_->modal.handlers["frmGenerate"] = [](QDialog& g) { static_cast<frmGenerate&>(g).btnOK_Click(); };
    fx_->modal.handlers["dlgVirekInput"] = [](QDialog& i) {
      auto& input = static_cast<dlgVirekInput&>(i);
      QCOMPARE(input.lblInputdlg->text(), QStringLiteral("Treshold "));
      input.TxtInput->setText(QStringLiteral("0"));  // below the box's 1: refused
      input.OKButton_Click();
      QVERIFY(input.isVisible());
      input.TxtInput->setText(QStringLiteral("7"));
      input.OKButton_Click();
    };
    d->cmdGenerateTables_Click();
    QCOMPARE(fx_->messages.boxes.at(0).prompt, std::string("illegal input value"));
    QCOMPARE(fx_->messages.boxes.at(0).title, std::string("Virek"));
    QCOMPARE(d->Tresh[0], 7);
    QCOMPARE(d->txtTresh->text(), QStringLiteral("7"));
    // Levels 1 (REGION, SEX) and 2 (AGE): one of each list.
    QCOMPARE(d->lstTables->topLevelItemCount(), 3);
    // Picking one from {REGION, SEX} and one from {REGION, SEX, AGE} gives six picks. Two take the
    // same variable twice and one repeats REGION with SEX, which leaves three rows.
    QCOMPARE(Row(d->lstTables, 0), (QStringList{"", "7", "REGION", "SEX"}));
    QCOMPARE(Row(d->lstTables, 2), (QStringList{"", "7", "SEX", "AGE"}));
    // Cancel keeps the list and prompts nothing.
    fx_->modal.handlers["frmGenerate"] = [](QDialog& g) { static_cast<frmGenerate&>(g).reject(); };
    fx_->messages.answers = {kAnswerNo};
    d->cmdGenerateTables_Click();
    QVERIFY(d->DoNotGenerate);
    QCOMPARE(d->lstTables->topLevelItemCount(), 3);
  }

  void calculateShowsProgressHoldsBackClicksAndKeepsTheRowsOnFailure() {
    auto w = std::make_unique<frmMain>();
    w->show();
    State().Data.Metadata.NVar = 0;  // the main window's load reset the state
    AddVariables();
    FakeEngine& engine = *fx_->engine;
    engine.SucceedLoading();
    engine.results["ComputeTables"] = false;
    engine.errorCodes["ComputeTables"] = 1008;
    engine.errorLine = 1;
    engine.progress = {10, 40, 80};
    State().Kel.FileType = 1;
    int shown = 0;
    int progressSeen = -1;
    fx_->modal.handlers["SpecCombi"] = [&](QDialog& dialog) {
      auto& d = static_cast<SpecCombi&>(dialog);
      // Counts the openings, as the same handler serves both: the first run builds the rows and
      // fails, the second only looks at them and cancels.
      ++shown;
      if (shown == 2) {
        // The failed run's rows are back, mark and threshold included.
        QCOMPARE(d.lstTables->topLevelItemCount(), 2);
        QCOMPARE(Row(d.lstTables, 1), (QStringList{"R", "5", "AGE", ""}));
        d.cmdCancel_Click();
        return;
      }
      Compose(d, {"REGION", "SEX"}, "3");
      Compose(d, {"AGE"}, "5");
      d.lstTables->setCurrentItem(d.lstTables->topLevelItem(1));
      d.cmdSetRisk_Click();
      // The hook refers to this dialog, so it may run only while cmdOK_Click below is at work. The
      // second opening never calculates and so does not reach it.
      engine.duringPass = [&](const std::string& pass) {
        if (pass != "ComputeTables") return;
        progressSeen = d.ProgressBar1->value();
        // A real mouse click, not a call of cmdCancel_Click, because the point is whether input
        // gets through during the calculation. If it did, the dialog would be hidden by the next
        // check.
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(d.isVisible());
      };
      d.cmdOK_Click();
    };
    w->mnuSpecifyCombinations_Click();
    // The last of the three progress reports, so the bar is already up to date when the hook runs.
    QCOMPARE(progressSeen, 80);
    // rfind with position 0 tests only how the text begins; what follows the prefix is left open.
    QCOMPARE(fx_->messages.boxes.back().prompt.rfind("Error Compute table; ", 0), size_t{0});
    QCOMPARE(State().Data.NTab, 0);
    QVERIFY(w->frm.isNull());
    w->mnuSpecifyCombinations_Click();
    // Proves that the dialog opened again; without it the checks in the second branch could be
    // skipped unnoticed.
    QCOMPARE(shown, 2);
  }
};

QTEST_MAIN(SpecCombiTest)
#include "spec_combi_qttest.moc"
