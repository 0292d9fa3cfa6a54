// The microaggregation window on the real engine and numerical library (AGE
// and INCOME of the protect fixture): the selection order makes the column
// order, the boxes' texts give their messages or the k and p passed, a run
// that takes one column of an earlier change file rewrites that file, and
// the protected file then takes each variable from its own file. With the
// fake library: a false call or a short change file registers nothing, and
// from the main window a run's progress repaints the bar at most once per
// value while posted clicks and closes are dropped.
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "engine/newzevir_ctrl.h"
#include "gui/core/frm_main.h"
#include "gui/core/metadata_file.h"
#include "gui/protect/change_file_records.h"
#include "gui/protect/frm_micro_aggregation.h"
#include "micro_aggregation_fixture.h"
#include "protect_fixture.h"
#include "tavelorn/tavelorn_ctrl.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

// Qt Test runs init and cleanup around each test function and around each row of a data table, so
// no row sees the engine, the library or the change files of the row before. The windows keep
// their results in the global State(), which is why the tests read State() after a run and not the
// window.
class MicroAggregationTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  // The windows are handed these two by reference, so both must outlive the window of a test. The
  // windows are locals of the test functions, gone before cleanup resets the pointers.
  std::unique_ptr<zev::NewZeVirCtrl> engine_;
  std::unique_ptr<zev::tavelorn::TavelornCtrl> library_;

  // Gives the prompt of the newest box, so a test has to compare it before the next run puts up
  // another one.
  std::string LastBox() const { return fx_->messages.LastPrompt(); }

 private slots:
  void init() {
    // The fixture comes first because its folder is where the data are loaded from. ResetGlobals
    // has to run before LoadProtectData, which fills the same global state that the windows read.
    fx_ = std::make_unique<WindowFixture>();
    ResetGlobals();
    engine_ = std::make_unique<zev::NewZeVirCtrl>();
    library_ = std::make_unique<zev::tavelorn::TavelornCtrl>();
    library_->SetTestSeed(11);
    // A failed check in init keeps the test function from running, so no test works on an engine
    // without data.
    QVERIFY(LoadProtectData(*engine_, fx_->Dir()));
  }
  void cleanup() {
    // Engine and library go before the fixture, the reverse of the order in init, so neither is
    // left alive after the fixture they were set up with.
    library_.reset();
    engine_.reset();
    fx_.reset();
  }

  // Creates one window for each of types 1, 2, 3 and 5 without showing any. isVisibleTo(&window)
  // tells whether a control would appear once its window is shown. Plain isVisible would be false
  // for the controls of all four and prove nothing.
  void theLayoutFollowsTheType() {
    frmMicroAggregation ma(*engine_, *library_, 1);
    QCOMPARE(ma.windowTitle(), QStringLiteral("Numerical Micro Aggregation"));
    QVERIFY(ma.frmMA->isVisibleTo(&ma));
    QVERIFY(!ma.frmRank->isVisibleTo(&ma));
    QVERIFY(ma.chkOptimal->isVisibleTo(&ma));
    QVERIFY(!ma.cmdSep->isVisibleTo(&ma));
    QCOMPARE(ma.ListAll->topLevelItemCount(), 2);  // AGE and INCOME
    // Go stays disabled while no variable is selected; editingTheSelection checks that it is
    // enabled after the first ones are moved.
    QVERIFY(!ma.cmdGo->isEnabled());
    frmMicroAggregation rs(*engine_, *library_, 2);
    QCOMPARE(rs.windowTitle(), QStringLiteral("Numerical Rank swapping"));
    QVERIFY(rs.frmRank->isVisibleTo(&rs));
    QVERIFY(!rs.chkOptimal->isVisibleTo(&rs));
    frmMicroAggregation qm(*engine_, *library_, 3);
    // The type decides which variables are offered: types 1 and 2 the numerical ones, type 3 the
    // categorical ones, and type 5 below all four of the fixture.
    QCOMPARE(qm.ListAll->topLevelItemCount(), 2);  // REGION and SEX
    QVERIFY(qm.frmMA->isVisibleTo(&qm));
    frmMicroAggregation su(*engine_, *library_, 5);
    QCOMPARE(su.windowTitle(), QStringLiteral("Sulivan's masking method"));
    QCOMPARE(su.ListAll->topLevelItemCount(), 4);
    QVERIFY(su.frmSullivan->isVisibleTo(&su));
    QVERIFY(!su.ProgressBar1->isVisibleTo(&su));
  }

  // Calls the button handlers directly and follows one selection through adding, inserting, moving
  // and removing. Each step starts from the order and the current item left by the step before, so
  // the steps cannot be rearranged.
  void editingTheSelection() {
    frmMicroAggregation w(*engine_, *library_, 5);
    // Two chosen at once keep their list order; ">" again adds nothing.
    w.ListAll->topLevelItem(0)->setSelected(true);
    // The list reads REGION, SEX, AGE, INCOME. Selecting rows 0 and 2 therefore moves REGION and
    // AGE, and the current item ends on row 3, INCOME.
    w.ListAll->topLevelItem(2)->setSelected(true);
    w.cmdMoveAToB_Click();
    QCOMPARE(w.listSel->topLevelItemCount(), 2);
    QCOMPARE(w.listSel->topLevelItem(0)->text(0), QStringLiteral("REGION"));
    QCOMPARE(w.listSel->topLevelItem(1)->text(0), QStringLiteral("AGE"));
    QCOMPARE(w.ListAll->currentItem()->text(0), QStringLiteral("INCOME"));  // after the last one handled
    // Two variables are selected now, and the optimal method is no longer offered.
    QVERIFY(!w.chkOptimal->isEnabled());
    QVERIFY(w.cmdGo->isEnabled());
    // A new name goes after the current item.
    w.listSel->setCurrentItem(w.listSel->topLevelItem(0));
    // With REGION current, the order becomes REGION, SEX, AGE. The new item is also the current
    // one, which is why the Down and Up calls that follow move SEX without selecting it again.
    w.VoegToe("SEX");
    QCOMPARE(w.listSel->topLevelItem(1)->text(0), QStringLiteral("SEX"));
    w.cmdDown_Click();
    QCOMPARE(w.listSel->topLevelItem(2)->text(0), QStringLiteral("SEX"));
    w.cmdDown_Click();  // at the bottom: nothing
    QCOMPARE(w.listSel->topLevelItem(2)->text(0), QStringLiteral("SEX"));
    w.cmdUp_Click();
    QCOMPARE(w.listSel->topLevelItem(1)->text(0), QStringLiteral("SEX"));
    Select(w.listSel, "SEX");
    // SEX and REGION are both selected, so one call removes two rows from different places and AGE
    // remains as the current item.
    w.listSel->topLevelItem(0)->setSelected(true);
    w.cmdMoveBToA_Click();
    QCOMPARE(w.listSel->topLevelItemCount(), 1);
    QCOMPARE(w.listSel->currentItem()->text(0), QStringLiteral("AGE"));
    // The full list still has four rows after variables went to the selection and back: names are
    // copied into the selection and stay in the list.
    QCOMPARE(w.ListAll->topLevelItemCount(), 4);
  }

  // AGE and INCOME plus ten added variables put twelve rows in the list. All twelve are selected,
  // the first ten are taken, and the box answers the rest.
  void moreThanTenVariablesAreRefused() {
    MetadataRec& m = State().Data.Metadata;
    for (int i = 0; i < 10; ++i) AddVar("N" + std::to_string(i), 1, 1, false, true);
    frmMicroAggregation w(*engine_, *library_, 1);
    for (int i = 0; i < w.ListAll->topLevelItemCount(); ++i) w.ListAll->topLevelItem(i)->setSelected(true);
    w.cmdMoveAToB_Click();
    QCOMPARE(w.listSel->topLevelItemCount(), 10);
    QCOMPARE(LastBox(), std::string("No more than 10 variables can be selected"));
    // Four fixture variables plus ten make 14. The refusal concerns the selection and leaves the
    // metadata as it was.
    QCOMPARE(m.NVar, 14);
  }

  // INCOME is chosen before AGE although AGE comes first in the metadata, so column numbers that
  // followed the metadata would fail here.
  void theSelectionOrderMakesTheColumns() {
    frmMicroAggregation w(*engine_, *library_, 1);
    Choose(w, {"INCOME", "AGE"});
    w.txtMinRec->setText(QStringLiteral("3"));
    w.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("Microaggregation successfully completed"));
    QCOMPARE(fx_->messages.boxes.back().style, kMsgInformation);
    const ZeVirekData& d = State().Data;
    QCOMPARE(d.NChangeFiles, 1);
    // Change files are numbered from 1, and the ChangeFileNo of a variable is the index into
    // ChangeFiles. The value 0 stands for a variable without a change file, as the refused runs
    // below check.
    QCOMPARE(d.Metadata.Var[kIncome].ChangeFileNo, 1);
    QCOMPARE(d.Metadata.Var[kIncome].ChangeColumn, 1);
    QCOMPARE(d.Metadata.Var[kAge].ChangeColumn, 2);
    QCOMPARE(d.Metadata.Var[kAge].ChangeMethod, 1);
    QCOMPARE(d.ChangeFiles[1].Method, 1);
    QCOMPARE(d.ChangeFiles[1].Param[1], 3.0);
    const std::string extract = fx_->Read(fx_->Dir() + "/virekMA1.tmp");
    // The extract given to the library already has the order of the selection: income 10000 first,
    // then age 20.
    QCOMPARE(Lines(extract).front(), std::string("10000,20"));
    const std::vector<std::string> changed = Lines(fx_->Read(fx_->Dir() + "/virekMA1out.tmp"));
    // The result must hold one line per record, since lines and records are matched by position.
    QCOMPARE(static_cast<int>(changed.size()), kProtectRecords);
    // After a run the bar is hidden again, Go can be clicked, and the window no longer counts as
    // running.
    QVERIFY(!w.ProgressBar1->isVisibleTo(&w));
    QVERIFY(w.cmdGo->isEnabled());
    QVERIFY(!w.Running());
  }

  // The column param is what must arrive as parameter 1 of the change file. Rows that must be
  // refused carry 0.0, which the test function uses to choose between its two sets of checks.
  void theBoxesGiveTheirMessagesOrTheNumberPassed_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("param");
    const QString groups = QStringLiteral("Illegal value for the number of groups per record");
    const QString minimum = QStringLiteral("Illegal value for Minimum Number of Records per Group");
    const QString perc = QStringLiteral("Illegal value for the RankSwap Percentage");
    const QString maOk = QStringLiteral("Microaggregation successfully completed");
    const QString rsOk = QStringLiteral("RankSwapping successfully completed");
    // The values 1 and 0 are refused with different texts: 1 is a number below the minimum of 2,
    // while 0 gets the message of text that is no number.
    QTest::newRow("k 1") << 1 << "1" << minimum << 0.0;
    QTest::newRow("k 0") << 1 << "0" << groups << 0.0;
    // A fraction is rounded to a whole k with halves going to the even number, so 2.5 gives 2 and
    // 3.5 gives 4. Rounding halves up would give 3 for the first.
    QTest::newRow("k 2.5") << 1 << "2.5" << maOk << 2.0;
    QTest::newRow("k 3.5") << 1 << "3.5" << maOk << 4.0;
    // The whole text has to be a number. A percent sign or a thousands comma is refused, not cut
    // off, so 1,000 never passes as 1.
    QTest::newRow("k 15%") << 1 << "15%" << groups << 0.0;
    QTest::newRow("k 1,000") << 1 << "1,000" << groups << 0.0;
    QTest::newRow("k blank") << 1 << " " << groups << 0.0;
    QTest::newRow("p 0") << 2 << "0" << perc << 0.0;
    QTest::newRow("p 101") << 2 << "101" << perc << 0.0;
    QTest::newRow("p 100") << 2 << "100" << rsOk << 100.0;
    QTest::newRow("p 15%") << 2 << "15%" << perc << 0.0;
    // Unlike k, the percentage is passed on unrounded. The rows around this one place the accepted
    // values from 1 to 100: 0.5 is too small and 101 too large.
    QTest::newRow("p 2.5") << 2 << "2.5" << rsOk << 2.5;
    QTest::newRow("p 0.5") << 2 << "0.5" << perc << 0.0;
  }
  void theBoxesGiveTheirMessagesOrTheNumberPassed() {
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(double, param);
    frmMicroAggregation w(*engine_, *library_, type);
    Choose(w, {"AGE"});
    (type == 1 ? w.txtMinRec : w.txtRankSwapPerc)->setText(text);
    w.cmdGo_Click();
    QCOMPARE(QString::fromStdString(LastBox()), message);
    const ZeVirekData& d = State().Data;
    // Zero works as the mark of a refused row because no accepted row expects 0. A refused run
    // must leave the count of change files and the file number of AGE at 0.
    if (param == 0) {
      QCOMPARE(d.NChangeFiles, 0);
      QCOMPARE(d.Metadata.Var[kAge].ChangeFileNo, 0);
    } else {
      QCOMPARE(d.NChangeFiles, 1);
      QCOMPARE(d.ChangeFiles[1].Param[1], param);
    }
  }

  // After the first run file 1 holds INCOME in column 1 and AGE in column 2. Rank swapping INCOME
  // gives it a file of its own, so its column has to leave file 1 and AGE moves up to column 1.
  void aPartialTakeoverRewritesTheEarlierFile() {
    {
      frmMicroAggregation ma(*engine_, *library_, 1);
      Choose(ma, {"INCOME", "AGE"});
      ma.txtMinRec->setText(QStringLiteral("3"));
      ma.cmdGo_Click();
    }
    // Read before the second run, because that run overwrites the file under the same name.
    const std::vector<std::string> before = Lines(fx_->Read(fx_->Dir() + "/virekMA1out.tmp"));
    {
      frmMicroAggregation rs(*engine_, *library_, 2);
      Choose(rs, {"INCOME"});
      rs.cmdGo_Click();
      QCOMPARE(LastBox(), std::string("RankSwapping successfully completed"));
    }
    const ZeVirekData& d = State().Data;
    QCOMPARE(d.NChangeFiles, 2);
    QCOMPARE(d.Metadata.Var[kAge].ChangeFileNo, 1);
    QCOMPARE(d.Metadata.Var[kAge].ChangeColumn, 1);
    QCOMPARE(d.Metadata.Var[kIncome].ChangeFileNo, 2);
    QCOMPARE(d.Metadata.Var[kIncome].ChangeColumn, 1);
    QCOMPARE(d.Metadata.Var[kIncome].ChangeMethod, 2);
    const std::vector<std::string> after = Lines(fx_->Read(fx_->Dir() + "/virekMA1out.tmp"));
    QCOMPARE(after.size(), before.size());
    // Cutting each old line after its first comma leaves what the new line must be: "x,y" becomes
    // "y". The values of AGE are thus carried over and not computed again.
    for (size_t i = 0; i < after.size(); ++i) QCOMPARE(after[i], before[i].substr(before[i].find(',') + 1));
    const std::vector<std::string> swapped = Lines(fx_->Read(fx_->Dir() + "/virekRS2out.tmp"));

    // Registered as Make protected file does, the protected file takes AGE
    // from file 1 and INCOME from file 2.
    const std::vector<ChangeFileEntry> files = ChangeFilesToRegister();
    QCOMPARE(static_cast<int>(files.size()), 2);
    QVERIFY(engine_->SetNumberOfChangeFiles(2));
    for (size_t f = 0; f < files.size(); ++f) {
      std::vector<int32_t> vars = files[f].vars;
      // The vector counts from 0 but the engine numbers change files from 1, hence f + 1. The
      // variables are passed in column order, which ties each column of the file to its variable.
      QVERIFY(engine_->SetChangeFile(static_cast<int32_t>(f + 1), files[f].path, static_cast<int32_t>(vars.size()),
                                     vars.data(), ","));
    }
    engine_->SetOutFileInfo(true, "", "", false);
    const std::string safe = fx_->Dir() + "/protect.saf";
    QVERIFY(engine_->MakeFileSafe(safe, false, false, 0, false, false));
    const std::vector<std::string> records = Lines(fx_->Read(safe));
    QCOMPARE(static_cast<int>(records.size()), kProtectRecords);
    // Line r of a change file belongs to record r. AGE stands in characters 4 to 6 of the
    // protected record and INCOME in 7 to 12; stod skips the blanks in front. The change files may
    // hold fractions, so they are rounded to whole numbers, halves to even, before comparing.
    for (int r = 0; r < kProtectRecords; ++r) {
      const double age = std::stod(after[static_cast<size_t>(r)]);
      const double income = std::stod(swapped[static_cast<size_t>(r)]);
      QCOMPARE(std::stod(records[static_cast<size_t>(r)].substr(3, 3)), std::nearbyint(age));
      QCOMPARE(std::stod(records[static_cast<size_t>(r)].substr(6, 6)), std::nearbyint(income));
    }
  }

  void aFalseCallOrAShortFileRegistersNothing() {
    FakeTavelorn fake;
    // The first pass has the library return false. The second has it return true but write one
    // line fewer than there are records, so the return value alone is not enough to register a
    // file.
    for (int lines : {-1, kProtectRecords - 1}) {
      fake.result = lines >= 0;
      fake.outputLines = lines;
      frmMicroAggregation w(*engine_, fake, 1);
      Choose(w, {"AGE"});
      w.cmdGo_Click();
      QCOMPARE(LastBox(), std::string("Microaggregation failed"));
      QCOMPARE(fx_->messages.boxes.back().style, kMsgCritical);
      QCOMPARE(State().Data.NChangeFiles, 0);
      QCOMPARE(State().Data.Metadata.Var[kAge].ChangeFileNo, 0);
    }
    fake.result = true;
    // One line too many is refused as well: the length has to match exactly.
    fake.outputLines = kProtectRecords + 1;
    fake.rankSwapErrorCode = -1;
    frmMicroAggregation rs(*engine_, fake, 2);
    Choose(rs, {"AGE"});
    rs.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("RankSwapping failed; errorcode( 0)"));
    QCOMPARE(State().Data.NChangeFiles, 0);
    // A file of the right length is registered.
    fake.outputLines = kProtectRecords;
    // The same window runs again after the refusal. The count reaches 1 and not 2, so the refused
    // run used up no number.
    rs.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("RankSwapping successfully completed"));
    QCOMPARE(State().Data.NChangeFiles, 1);
  }

  // Only the counter is set to the limit, no change files are made. The refusal depends on that
  // counter alone and must leave it unchanged.
  void theTwentyFirstRunIsRefused() {
    State().Data.NChangeFiles = kMaxChangeFiles;
    frmMicroAggregation w(*engine_, *library_, 2);
    Choose(w, {"AGE"});
    w.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("No more than 20 change files can be made; open the microdata file again"));
    QCOMPARE(State().Data.NChangeFiles, kMaxChangeFiles);
  }

  void anSpssFileIsReadThroughItsExport() {
    // The engine explored the export of the system file, not the file itself.
    State().Kel.FileType = 4;
    State().Kel.DataFile = fx_->Dir() + "/protect.sav";
    {
      // The export does not exist yet, so no extract can be made. The message ends in a file name,
      // and rfind with position 0 checks just its beginning.
      frmMicroAggregation w(*engine_, *library_, 1);
      Choose(w, {"INCOME", "AGE"});
      w.txtMinRec->setText(QStringLiteral("3"));
      w.cmdGo_Click();
      QVERIFY(LastBox().rfind("Error writing temporary file ", 0) == 0);
      QCOMPARE(State().Data.NChangeFiles, 0);
    }
    // The export receives the same records as the text file. The second run therefore gives the
    // same first extract line as the run on text, under number 1, which the failed run did not
    // keep.
    fx_->Write("SPSSTemp.dat", fx_->Read(fx_->Dir() + "/protect.asc"));
    frmMicroAggregation w(*engine_, *library_, 1);
    Choose(w, {"INCOME", "AGE"});
    w.txtMinRec->setText(QStringLiteral("3"));
    w.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("Microaggregation successfully completed"));
    QCOMPARE(State().Data.NChangeFiles, 1);
    QCOMPARE(Lines(fx_->Read(fx_->Dir() + "/virekMA1.tmp")).front(), std::string("10000,20"));
  }

  void anExtractThatCannotBeWrittenIsReported() {
    State().Fn.TempDir = fx_->Dir() + "/no such folder";
    frmMicroAggregation w(*engine_, *library_, 1);
    Choose(w, {"AGE"});
    w.cmdGo_Click();
    QVERIFY(LastBox().rfind("Error writing temporary file ", 0) == 0);
    QCOMPARE(State().Data.NChangeFiles, 0);
  }

  void progressFromTheMainWindowAndInputHeldBack() {
    // Through the main window with fake components: 10^5 events while the
    // library works, a click on Go and a close posted half-way.
    engine_.reset();
    // The window replaces the working state when it is built, so the data file and the variable
    // are set after it. Setting them earlier would lose them.
    frmMain main;  // starts from a fresh working state
    State().Kel.DataFile = fx_->Dir() + "/protect.asc";
    AddVar("AGE", 1, 3, false, true, "999");
    fx_->engine->writeVariablesOk = true;
    fx_->engine->numberOfRecords = 5;
    fx_->tavelorn->result = true;
    // Five lines for five records, so the length check lets the run through.
    fx_->tavelorn->outputLines = 5;
    fx_->tavelorn->progressEvents = 100000;
    int repaintsBefore = 0;
    int barAtEnd = -1;
    bool openAfter = false;
    // The handler stands in for the modal loop: the menu call further down returns after it has
    // run. That is why it may capture the locals by reference and why it must close the window
    // itself.
    fx_->modal.handlers["frmMicroAggregation"] = [&](QDialog& d) {
      auto& w = static_cast<frmMicroAggregation&>(d);
      QCOMPARE(main.frm.data(), static_cast<QWidget*>(&w));
      fx_->tavelorn->duringCall = [&w] {
        const QPoint centre = w.cmdGo->rect().center();
        const QPointF global = w.cmdGo->mapToGlobal(centre);
        // Press and release together make a click on Go. Posted events wait in the queue until
        // something processes events, as a user's input would during a long call. If they were
        // delivered, the click would start a second run and the close would end the window.
        QCoreApplication::postEvent(w.cmdGo, new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w.cmdGo, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(&w, new QCloseEvent);
      };
      Choose(w, {"AGE"});
      repaintsBefore = main.ProgressRepaints();
      w.cmdGo_Click();
      // Delivers whatever is still queued after the run. Input that had only been put off would
      // take effect here, and the checks on openAfter and on the number of calls would fail.
      QCoreApplication::processEvents();
      barAtEnd = w.ProgressBar1->value();
      openAfter = w.isVisible();
      w.cmdReady->click();
    };
    main.mnuModifyMicroaggregation_Click();
    QCOMPARE(barAtEnd, 100);
    // The bar has the values 0 to 100, so 101 repaints at most for 100000 progress events.
    QVERIFY(main.ProgressRepaints() - repaintsBefore <= 101);
    QVERIFY(openAfter);
    QCOMPARE(static_cast<int>(fx_->tavelorn->calls.size()), 1);
    QCOMPARE(fx_->tavelorn->calls.front(), std::string("DoMicroAggregation 1 , 5 1 0"));
    QCOMPARE(State().Data.NChangeFiles, 1);
  }
};

// QTEST_MAIN supplies main with the QApplication that widgets need. The class has Q_OBJECT inside
// a source file, so the generated moc file must be included below it.
QTEST_MAIN(MicroAggregationTest)
#include "frm_micro_aggregation_qttest.moc"
