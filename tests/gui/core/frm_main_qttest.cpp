// The main window: menus and toolbar by menu level, dispatch by key, the
// guards of the commands, progress to the busy window, the test mode
// through the About window, load and unload with the settings, the first
// activation's batch and data runs, the quick start and the splash.
#include "gui/core/frm_main.h"

#include <QAction>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

#include "gui/core/frm_about.h"
#include "gui/core/frm_splash.h"
#include "gui/core/widget_helpers.h"
#include "gui/tables/frm_risk_chart.h"
#include "gui/tables/spec_combi.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

// Two variables, AGE and SEX, with CRLF line ends. The quick-start test stores a file with this
// content and expects NVar to be 2 once the pair has been opened.
const char* kMeta = "AGE 1 2 \"99\"\r\n  <IDLEVEL> 1\r\nSEX 3 1 \"9\"\r\n";

// The Enabled value of an action, also of a hidden one (which Qt reports as
// disabled while it is hidden).
bool EnabledValue(QAction* action) {
  if (action->isVisible()) return action->isEnabled();
  // The action is shown just long enough to read the value and then hidden again. Leaving it
  // visible would spoil later checks of which items the test mode shows.
  action->setVisible(true);
  const bool enabled = action->isEnabled();
  action->setVisible(false);
  return enabled;
}

}  // namespace

// QtTest calls init before and cleanup after each test function, and again for each row of a _data
// function, so no test inherits the fixture of the one before. A test usually prepares settings,
// command line or factories, builds the window with Make, drives it by calling its handlers
// directly, and then reads the state, the recorded boxes and the settings.
class FrmMainTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;

  // The constructor already reads the settings and the command line and creates the components, so
  // whatever a test wants the load to see must be in place before this call. State that is changed
  // afterwards needs an explicit call such as ActivateMenus.
  std::unique_ptr<frmMain> Make() { return std::make_unique<frmMain>(); }

 private slots:
  void init() { fx_ = std::make_unique<WindowFixture>(); }
  // Runs after the test function has returned, so the window, a local there, is destroyed while
  // the services of the fixture still exist.
  void cleanup() { fx_.reset(); }

  void menusFollowTheLevel_data() {
    QTest::addColumn<QString>("dataFile");
    QTest::addColumn<int>("nvar");
    QTest::addColumn<int>("ntab");
    QTest::addColumn<int>("level");
    // A level counts only if the ones below it are met: this row has 3 variables and 2 tables, yet
    // an empty data file name keeps it at level 1.
    QTest::newRow("no data") << "" << 3 << 2 << 1;
    QTest::newRow("data, no variables") << "a.asc" << 0 << 2 << 2;
    QTest::newRow("variables, no tables") << "a.asc" << 3 << 0 << 3;
    QTest::newRow("tables") << "a.asc" << 3 << 2 << 4;
  }
  void menusFollowTheLevel() {
    QFETCH(QString, dataFile);
    QFETCH(int, nvar);
    QFETCH(int, ntab);
    QFETCH(int, level);
    auto w = Make();
    State().Kel.DataFile = dataFile.toStdString();
    State().Data.Metadata.NVar = nvar;
    State().Data.NTab = ntab;
    // The state was changed without the window knowing, so the menus follow only after this call.
    w->ActivateMenus();
    QCOMPARE(w->mnuSpecifyMetafile->isEnabled(), level >= 2);
    QCOMPARE(w->mnuSpecifyCombinations->isEnabled(), level >= 3);
    for (QMenu* m : {w->mnuModify, w->mnuOutput}) {
      for (QAction* a : m->actions()) {
        // Some entries of these menus are hidden outside the test mode, so isEnabled alone would
        // report them as disabled even at level 4.
        if (!a->isSeparator()) QCOMPARE(EnabledValue(a), level == 4);
      }
    }
    QCOMPARE(EnabledValue(w->tbButton[6]), level >= 2);
    QCOMPARE(EnabledValue(w->tbButton[7]), level >= 3);
    // Buttons 5 and 8 are missing from these checks because they are separators. The buttons in
    // the next line must be enabled at all four levels, also 2 and 3, which are hidden.
    for (int i = 9; i <= 19; ++i) QCOMPARE(EnabledValue(w->tbButton[i]), level == 4);
    for (int i : {1, 2, 3, 4, 20, 21}) QVERIFY(EnabledValue(w->tbButton[i]));
    for (QAction* a : {w->mnuFileOpenMicrodata, w->mnuFileExit, w->mnuHelpContents, w->mnuHelpNews, w->mnuHelpAbout}) {
      QVERIFY(a->isEnabled());
    }
  }

  void controlsCarryTheirNames() {
    auto w = Make();
    QCOMPARE(w->objectName(), QStringLiteral("frmMain"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ZE-Virek"));
    QVERIFY(w->findChild<QMenu*>(QStringLiteral("mnuModify")));
    QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuOutputMakeProtectedFile")));
    QVERIFY(w->findChild<QTreeWidget*>(QStringLiteral("ListView1")));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("sbStatusBar_1"))->text(), QStringLiteral("Status"));
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("sbStatusBar_3")));
    // The buttons count from 1 up to and including kToolbarButtons, and the number in the object
    // name is the same index.
    for (int i = 1; i <= kToolbarButtons; ++i) {
      QCOMPARE(w->tbButton[i]->objectName(), QStringLiteral("tbToolBar_%1").arg(i));
    }
    QVERIFY(w->tbButton[5]->isSeparator());
    QVERIFY(w->tbButton[8]->isSeparator());
    QCOMPARE(w->tbButton[10]->data().toString(), QStringLiteral("Recode"));
    QCOMPARE(w->tbButton[12]->toolTip(), QStringLiteral("Risk models"));
    // For an action isVisible is its own flag and does not depend on the window, which this test
    // never shows. For a widget such as cmdTib the window has to be shown first.
    QVERIFY(!w->tbButton[2]->isVisible());
    QVERIFY(!w->tbButton[3]->isVisible());
    QVERIFY(w->tbButton[14]->isVisible());
    QVERIFY(!w->mnuFileOpenProject->isVisible());
    QVERIFY(!EnabledValue(w->mnuFileOpenProject));
    QVERIFY(!w->mnuModifyQualRankSwap->isVisible());
  }

  void toolbarDispatchesByKey() {
    auto w = Make();
    // Three calls but one box: the key is compared with its case, and an empty or unknown key is
    // dropped silently.
    w->tbToolBar_ButtonClick("OpenProject");
    w->tbToolBar_ButtonClick("");
    w->tbToolBar_ButtonClick("openproject");
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("to be implemented"));
    QCOMPARE(fx_->messages.boxes[0].style, kMsgInformation);
    // The exit service of the tests throws ProgramEnded instead of ending the process, so the line
    // after the call is reached only when the command failed to end the program.
    try {
      w->tbToolBar_ButtonClick("Exit");
      QFAIL("Exit did not end the program");
    } catch (const ProgramEnded& end) {
      QCOMPARE(end.code, 0);
    }
    // Exit has to save the settings before it ends the program. Key folds ASCII case, so the entry
    // looked for is SETTINGS/MAINWIDTH.
    QVERIFY(fx_->settings.values.count(MemorySettingsStore::Key("Settings", "MainWidth")) == 1);
  }

  // Both commands need a risk table. Beyond that they are opposites: the individual one refuses
  // when a household identifier is present, the household one refuses when it is absent.
  void riskCommandsAreGuarded_data() {
    QTest::addColumn<bool>("household");
    QTest::addColumn<bool>("hasRisk");
    QTest::addColumn<bool>("hhIdent");
    QTest::addColumn<QString>("message");
    QTest::newRow("individual, no risk table") << false << false << false << "No risk combination has been specified";
    QTest::newRow("individual, household identifier")
        << false << true << true << "No individual risk combination has been specified";
    QTest::newRow("individual, fine") << false << true << false << "";
    QTest::newRow("household, no risk table") << true << false << true << "No risk combination has been specified";
    QTest::newRow("household, no identifier")
        << true << true << false << "No household risk combination has been specified";
    QTest::newRow("household, fine") << true << true << true << "";
  }
  void riskCommandsAreGuarded() {
    QFETCH(bool, household);
    QFETCH(bool, hasRisk);
    QFETCH(bool, hhIdent);
    QFETCH(QString, message);
    auto w = Make();
    State().Data.HasRiskTable = hasRisk;
    State().Data.HHIdentPresent = hhIdent;
    int opened = 0;  // 1 individual chart, 2 household chart
    // The handler runs inside the menu call below, while opened is still in scope. It notes which
    // kind of chart came up and closes it, so that the call can return.
    fx_->modal.handlers["frmRiskChart"] = [&opened](QDialog& d) {
      opened = static_cast<frmRiskChart&>(d).HouseholdRiskChart ? 2 : 1;
      d.reject();
    };
    household ? w->mnuModifyHHRiskSpecification_Click() : w->mnuModifyRiskSpecification_Click();
    if (message.isEmpty()) {
      QCOMPARE(opened, household ? 2 : 1);
      // Without risk tables in the state the chart itself says so.
      QCOMPARE(fx_->messages.boxes.size(), size_t{1});
      QCOMPARE(fx_->messages.boxes[0].prompt, std::string("No table for the risk-model has been selected"));
    } else {
      // A refused command must stop before the chart: opened stays 0 and the only box is the
      // refusal.
      QCOMPARE(opened, 0);
      QCOMPARE(fx_->messages.boxes.size(), size_t{1});
      QCOMPARE(QString::fromStdString(fx_->messages.boxes[0].prompt), message);
    }
  }

  void aFailingHouseholdRiskShowsTheEngineText() {
    auto w = Make();
    State().Data.HasRiskTable = true;
    State().Data.HHIdentPresent = true;
    // Both guards are met, so the command gets as far as the engine, which is told to fail. The
    // code 4711 must turn up in the text of the box. No handler for the chart is registered, as it
    // must not open after a failure.
    fx_->engine->householdRiskOk = false;
    fx_->engine->householdRiskError = 4711;
    w->mnuModifyHHRiskSpecification_Click();
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("Error calculating the household risk\r\n UnKnown Error ( 4711)"));
    QCOMPARE(fx_->messages.boxes[0].style, kMsgCritical);
  }

  void answeringNoToQualitativeMicroaggregationOpensNothing() {
    auto w = Make();
    // The box offers a choice, and FakeMessageService throws when such a box finds no queued
    // answer, so the answer has to be queued before the click.
    fx_->messages.answers.push_back(kAnswerNo);
    w->tbToolBar_ButtonClick("Tirbex");
    // That nothing opens is checked indirectly: no window handler is registered, and
    // FakeModalService throws for a window without one.
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("Not yet fully tested. Continue"));
    QCOMPARE(fx_->messages.boxes[0].style, kMsgYesNo);
  }

  void helpWithoutItsPageSaysSo() {
    auto w = Make();
    // Set after the load, so it replaces whatever the window had chosen. The name points into the
    // fixture's folder, where no such file has been written.
    w->HelpFile = fx_->Dir() + "/none.html";
    w->mnuHelpContents_Click();
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt,
             std::string("Unable to display Help Contents. There is no Help associated with this project."));
    QCOMPARE(fx_->messages.boxes[0].title, std::string("ZE-Virek"));
  }

  void theAboutSwitchShowsTheTestItemsWithoutRestart() {
    auto w = Make();
    QVERIFY(!w->mnuModifySullivan->isVisible());
    // QVERIFY and QCOMPARE return only from the lambda here. A failure is still recorded, but the
    // rest of the handler is skipped and the test goes on after the menu call.
    fx_->modal.handlers["frmAbout"] = [](QDialog& d) {
      auto& about = static_cast<frmAbout&>(d);
      QVERIFY(about.lblTest->text().isEmpty());
      QTest::mouseClick(about.lblTest, Qt::LeftButton);
      QCOMPARE(about.lblTest->text(), QStringLiteral("Pell"));
      QTest::mouseClick(about.cmdOK, Qt::LeftButton);
    };
    w->mnuHelpAbout_Click();
    QVERIFY(State().Kel.TestMode);
    QVERIFY(w->mnuModifySullivan->isVisible());
    QVERIFY(w->mnuModifyQualAgg->isVisible());
    // Section and key are written in lower case here and in mixed case further down. Both reach
    // the same entry, because the store folds the case.
    QCOMPARE(fx_->settings.GetSetting("settings", "pell", ""), std::string("True"));
    // Replaces the first handler. The test mode is now on, so the label starts out filled, and one
    // more click has to switch it off again.
    fx_->modal.handlers["frmAbout"] = [](QDialog& d) {
      auto& about = static_cast<frmAbout&>(d);
      QCOMPARE(about.lblTest->text(), QStringLiteral("Pell"));
      about.lblTest_Click();
      about.cmdSysInfo_Click();
      about.accept();
    };
    w->mnuHelpAbout_Click();
    QVERIFY(!w->mnuModifySullivan->isVisible());
    QCOMPARE(fx_->settings.GetSetting("Settings", "Pell", ""), std::string("False"));
    QCOMPARE(fx_->messages.boxes.back().prompt, std::string("System Information Is Unavailable At This Time"));
  }

  void aboutShowsVersionAndBuild() {
    frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About VIREK"));
    QVERIFY(about.lblVersion->text().startsWith(QStringLiteral("Version ")));
    // Two dots mean a version of three parts, as in 1.2.3.
    QCOMPARE(about.lblVersion->text().count(QLatin1Char('.')), 2);
    QCOMPARE(about.lblBuild->text(), QStringLiteral("build: 1"));
    QVERIFY(about.cmdOK->isDefault());
  }

  void progressReachesOnlyAnOpenBusyWindow() {
    auto w = Make();
    // Building the window must have connected both components to a progress sink. The test then
    // plays the component by calling the sinks itself.
    QVERIFY(fx_->engine->sink != nullptr);
    QVERIFY(fx_->tavelorn->sink != nullptr);
    fx_->engine->sink->UpdateProgress(50);  // no busy window yet: dropped
    QDialog busy;
    auto* bar = new QProgressBar(&busy);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setRange(0, 100);
    bar->setValue(0);
    // The window is handed only the dialog, so it has to find the bar among the dialog's children.
    w->frm = &busy;
    fx_->engine->sink->UpdateProgress(40);
    QCOMPARE(bar->value(), 0);  // not open
    busy.show();
    fx_->engine->sink->UpdateProgress(40);
    QCOMPARE(bar->value(), 40);
    // 101 and -1 lie outside the bar's range of 0 to 100 and must leave it at 40 rather than move
    // it to an end.
    fx_->engine->sink->UpdateProgress(101);
    fx_->engine->sink->UpdateProgress(-1);
    QCOMPARE(bar->value(), 40);
    fx_->tavelorn->sink->UpdateProgress(70);
    QCOMPARE(bar->value(), 70);
    busy.hide();
    fx_->engine->sink->UpdateProgress(90);
    QCOMPARE(bar->value(), 70);
    {
      // Destroyed at the end of the block while w->frm still refers to it. The reference must turn
      // null by itself, or the next progress call would reach a dead dialog.
      QDialog gone;
      w->frm = &gone;
    }
    QVERIFY(w->frm.isNull());
    fx_->engine->sink->UpdateProgress(10);  // a deleted busy window drops it
  }

  void aComponentThatCannotBeCreatedEndsTheProgram() {
    // The factory hands back a null pointer. It has to be replaced before the window is built,
    // since the constructor creates the components and is the place that reports the failure and
    // ends with code 1.
    Factories().tavelorn = [] { return std::unique_ptr<ITavelornCtrl>(); };
    try {
      frmMain w;
      QFAIL("the load went on without a component");
    } catch (const ProgramEnded& end) {
      QCOMPARE(end.code, 1);
    }
    QCOMPARE(fx_->messages.boxes.back().prompt, std::string("Unable to create component TavelornCtrl"));
    QCOMPARE(fx_->messages.boxes.back().style, kMsgCritical);
    QCOMPARE(fx_->messages.boxes.back().title, std::string("ZEVirek"));
  }

  void aBatchRunEndsWithItsResult_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("code");
    QTest::newRow("read whole") << "<DATAFILE> a.asc\r\n<END>\r\n" << 0;
    QTest::newRow("unknown keyword") << "<NOSUCH> x\r\n" << 2;
  }
  void aBatchRunEndsWithItsResult() {
    QFETCH(QString, content);
    QFETCH(int, code);
    const std::string batch = fx_->Write("run.vbc", content.toStdString());
    // The tokens must be set before Make: the load takes BatchMode from them, while the batch file
    // itself is run only by Form_Activate.
    CommandLineTokens() = {batch, "/b"};
    auto w = Make();
    QVERIFY(State().Kel.BatchMode);
    try {
      w->Form_Activate();
      QFAIL("the batch run did not end the program");
    } catch (const ProgramEnded& end) {
      QCOMPARE(end.code, code);
    }
    // Unlike the toolbar's Exit, the end of a batch run must not write the window's geometry.
    QVERIFY(fx_->settings.values.count(MemorySettingsStore::Key("Settings", "MainLeft")) == 0);
  }

  void aDataRunOpensThePairOnce() {
    // The extension is in upper case, and DataFile is expected to keep the name exactly as it was
    // given.
    const std::string data = fx_->Write("persons.CSV", "1;2\r\n");
    const std::string meta = fx_->Write("persons.rdx", "AGE 2 \"99\"\r\nSEX 1 \"9\"\r\n");
    CommandLineTokens() = {data, meta};
    int combinations = 0;
    fx_->modal.handlers["SpecCombi"] = [&combinations](QDialog& d) {
      ++combinations;
      // The list is empty because neither variable of this metadata is categorical. The counter
      // outside the handler shows that the dialog opens just once.
      QCOMPARE(d.findChild<QTreeWidget*>(QStringLiteral("lstAllVar"))->topLevelItemCount(), 0);
      static_cast<SpecCombi&>(d).cmdCancel_Click();
    };
    auto w = Make();
    QVERIFY(State().Kel.BatchMode);
    QVERIFY(w->FirstActivation());
    w->Form_Activate();
    QCOMPARE(State().Kel.DataFile, data);
    QCOMPARE(State().Kel.MetaFile, meta);
    QCOMPARE(State().Kel.FileType, 2);
    // The save dialogs (protected file, recode files) start beside the data,
    // as after File, Open Microdata.
    QCOMPARE(QString::fromStdString(State().Kel.DataDir).chopped(1), QString::fromStdString(fx_->Dir()));
    QCOMPARE(State().Data.Metadata.NVar, 2);
    QCOMPARE(fx_->engine->cleanAllCalls, 1);
    QVERIFY(!w->cmdTib->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("ZE-Virek"));
    QCOMPARE(combinations, 1);
    // Neither variable is categorical: the dialog says so and closes.
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("No categorical variables"));
    // A window can be activated many times. The second activation must not open the pair again, so
    // both counters stay at 1.
    w->Form_Activate();
    QCOMPARE(fx_->engine->cleanAllCalls, 1);
    QCOMPARE(combinations, 1);
  }

  void aDataRunWithUnreadableMetadataSaysSoOnScreen() {
    const std::string data = fx_->Write("d.asc", "1\r\n");
    const std::string meta = fx_->Write("d.rdx", "AGE x\r\n");
    CommandLineTokens() = {data, meta};
    auto w = Make();
    // The variable line cannot be read, but the program goes on: a ProgramEnded thrown here would
    // escape and fail the test. The quick start below treats the same metadata differently and
    // ends with code 1.
    w->Form_Activate();
    QCOMPARE(fx_->messages.boxes.back().prompt,
             "Unable to process Datafile " + data + "\r\nand MetadataFile " + meta + "\r\nPLease find the datafile yourself");
    QCOMPARE(fx_->messages.boxes.back().style, kMsgInformation);
  }

  void aFailingQuickStartEndsTheProgram() {
    fx_->settings.SaveSetting("tib", "Datafile", fx_->Write("q.asc", "1\r\n"));
    fx_->settings.SaveSetting("tib", "MetaDatafile", fx_->Write("q.rdx", "AGE x\r\n"));
    auto w = Make();
    try {
      // TibKnop is not stored in this test. The handler is called directly, so it does not matter
      // whether the button is visible.
      w->cmdTib_Click();
      QFAIL("the quick start went on");
    } catch (const ProgramEnded& end) {
      QCOMPARE(end.code, 1);
    }
  }

  void theQuickStartOpensTheStoredPair() {
    // The value is accepted in lower case here and as True in another test. The sections Tib and
    // tib name the same entries.
    fx_->settings.SaveSetting("Tib", "TibKnop", "true");
    fx_->settings.SaveSetting("tib", "Datafile", fx_->Write("q.asc", "1\r\n"));
    fx_->settings.SaveSetting("tib", "MetaDatafile", fx_->Write("q.rdx", kMeta));
    fx_->modal.handlers["SpecCombi"] = [](QDialog& d) { static_cast<SpecCombi&>(d).cmdCancel_Click(); };
    auto w = Make();
    // A widget reports itself visible only when its window is shown, so the check of the button
    // needs this first.
    w->show();
    QVERIFY(w->cmdTib->isVisible());
    w->cmdTib_Click();
    QCOMPARE(State().Data.Metadata.NVar, 2);
    QVERIFY(!w->cmdTib->isVisible());
    QVERIFY(w->mnuSpecifyCombinations->isEnabled());
  }

  void loadTakesStoredValuesOrDefaults_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("pell");
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<bool>("testMode");
    QTest::newRow("stored") << "9000" << "TRUE" << 9000 << true;
    // Only a whole number is taken as a width: 9000.5 falls back to the default of 6500 instead of
    // being cut to 9000. Likewise yes does not switch the test mode on, while TRUE in any case
    // does.
    QTest::newRow("not a number") << "9000.5" << "yes" << 6500 << false;
    QTest::newRow("text") << "wide" << "false" << 6500 << false;
  }
  void loadTakesStoredValuesOrDefaults() {
    QFETCH(QString, width);
    QFETCH(QString, pell);
    QFETCH(int, expectedWidth);
    QFETCH(bool, testMode);
    fx_->settings.SaveSetting("Settings", "MainWidth", width.toStdString());
    fx_->settings.SaveSetting("Settings", "Pell", pell.toStdString());
    auto w = Make();
    // The width went from twips to whole pixels, so it cannot come back exactly, and nearly two
    // pixels of difference are allowed. At 15 twips per pixel, 9000 twips are 600 pixels and the
    // limit is 30 twips.
    QVERIFY(std::abs(w->width() * w->TwipsPerPixel() - expectedWidth) < 2 * w->TwipsPerPixel());
    QCOMPARE(State().Kel.TestMode, testMode);
  }

  void unloadSavesGeometryUnlessMinimised() {
    auto w = Make();
    w->show();
    State().Kel.MicroExt = "asc";
    w->Unload();
    QCOMPARE(fx_->settings.GetSetting("Settings", "PicSplitter", ""), std::string("3000"));
    QCOMPARE(fx_->settings.GetSetting("Settings", "MainLeft", "").empty(), false);
    QCOMPARE(fx_->settings.GetSetting("Files", "MicroExt", ""), std::string("asc"));

    // Emptied before the second window is built, so that it loads defaults and any entry found
    // later was written by its own Unload.
    fx_->settings.values.clear();
    auto small = Make();
    small->showMinimized();
    if (!small->isMinimized()) QSKIP("the platform does not minimise windows");
    small->Unload();
    // The default none tells a missing entry from an empty one: the place was not written at all,
    // whereas MetaExt was written with an empty value.
    QCOMPARE(fx_->settings.GetSetting("Settings", "MainLeft", "none"), std::string("none"));
    QCOMPARE(fx_->settings.GetSetting("Files", "MetaExt", "none"), std::string(""));
  }

  void toolbarButtonsHintInTheStatusBar() {
    auto w = Make();
    w->show();
    QWidget* button = w->tbToolBar->widgetForAction(w->tbButton[12]);
    QVERIFY(button != nullptr);
    QTest::mouseMove(button);
    QCOMPARE(w->sbPanel[1]->text(), QStringLiteral("Risk models"));
    QTest::mouseMove(w->centralWidget());
    QCOMPARE(w->sbPanel[1]->text(), QString());
  }

  // Enter, then moves over the same button: its hint stays (a move the
  // button does not take reaches the toolbar too). The bare toolbar empties
  // the panel.
  void aToolbarHintStaysWhileThePointerMovesOverItsButton() {
    auto w = Make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QWidget* button = w->tbToolBar->widgetForAction(w->tbButton[12]);
    QVERIFY(button != nullptr);
    // The event carries the same point in the coordinates of the button, of the window and of the
    // screen. sendEvent delivers it at once, so the panel can be read without running the event
    // loop.
    QEnterEvent enter(QPointF(2, 2), button->mapTo(w.get(), QPointF(2, 2)), button->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(button, &enter);
    QCOMPARE(w->sbPanel[1]->text(), QStringLiteral("Risk models"));
    for (const QPoint& at : {QPoint(3, 3), QPoint(5, 4), button->rect().center()}) {
      QTest::mouseMove(button, at);
      QCOMPARE(w->sbPanel[1]->text(), QStringLiteral("Risk models"));
      // The same move as the toolbar gets it when the button passes it on.
      const QPointF onBar = button->mapToParent(QPointF(at));
      // Built by hand in the toolbar's coordinates and sent straight to it, so this path is tested
      // whether or not the button itself passes a move on.
      QMouseEvent passedOn(QEvent::MouseMove, onBar, w->tbToolBar->mapToGlobal(onBar), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
      QCoreApplication::sendEvent(w->tbToolBar, &passedOn);
      QCOMPARE(w->sbPanel[1]->text(), QStringLiteral("Risk models"));
    }
    // A point of the toolbar outside its buttons: its margin below the
    // last button.
    QWidget* last = w->tbToolBar->widgetForAction(w->tbButton[kToolbarButtons]);
    const QPoint bare(last->geometry().center().x(), last->geometry().bottom() + 2);
    // This and the next check secure the premise: the point must lie inside the toolbar and hit no
    // child, or an emptied panel would prove nothing about the bare toolbar.
    QVERIFY(w->tbToolBar->rect().contains(bare));
    QVERIFY(w->tbToolBar->childAt(bare) == nullptr);
    QTest::mouseMove(w->tbToolBar, bare);
    QCOMPARE(w->sbPanel[1]->text(), QString());
  }

  // Values the user did not change come back exactly as they were read;
  // a moved or resized window writes its new place or size.
  void theGeometryIsWrittenBackWithoutDrift_data() {
    QTest::addColumn<QRect>("stored");  // left, top, width, height in twips; null: nothing stored
    QTest::newRow("defaults") << QRect();
    QTest::newRow("odd values") << QRect(1007, 999, 7001, 5003);
    QTest::newRow("narrower than the toolbar") << QRect(15, 30, 6500, 4500);
  }
  // Pixels alone cannot return the stored twips: at 96 dpi a left of 1007 becomes pixel 67, and 67
  // times 15 gives 1005. An unchanged value therefore has to be written back from what was read,
  // not from the window.
  void theGeometryIsWrittenBackWithoutDrift() {
    QFETCH(QRect, stored);
    if (!stored.isNull()) {
      fx_->settings.SaveSetting("Settings", "MainLeft", std::to_string(stored.x()));
      fx_->settings.SaveSetting("Settings", "MainTop", std::to_string(stored.y()));
      fx_->settings.SaveSetting("Settings", "MainWidth", std::to_string(stored.width()));
      fx_->settings.SaveSetting("Settings", "MainHeight", std::to_string(stored.height()));
    }
    const QRect expected = stored.isNull() ? QRect(1000, 1000, 6500, 6500) : stored;
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    auto setting = [this](const char* key) { return QString::fromStdString(fx_->settings.GetSetting("Settings", key, "")); };
    {
      auto w = Make();
      w->show();
      // The place on the screen takes no font factor; the size does.
      QCOMPARE(w->pos().x(), qRound(expected.x() * dpi / 1440));
      // At least, not equal, because the toolbar can force the window wider than stored; one pixel
      // is left for rounding. Even then MainWidth must be saved as it was read.
      QVERIFY(w->width() >= qRound(expected.width() * dpi / 1440 * FontFactor(w.get())) - 1);
      w->Unload();
      QCOMPARE(setting("MainLeft").toInt(), expected.x());
      QCOMPARE(setting("MainTop").toInt(), expected.y());
      QCOMPARE(setting("MainWidth").toInt(), expected.width());
      QCOMPARE(setting("MainHeight").toInt(), expected.height());
    }
    auto moved = Make();
    moved->show();
    // Only the left edge and the height change, so only these two may be computed anew. At 96 dpi
    // a stored left of 1000 is pixel 67; moved by 30 it is 97, which is saved as 1455. Top and
    // width must still equal the stored values.
    moved->move(moved->pos() + QPoint(30, 0));
    moved->resize(moved->width(), moved->height() + 40);
    moved->Unload();
    QCOMPARE(setting("MainLeft").toInt(), qRound(moved->pos().x() * 1440.0 / moved->screen()->logicalDotsPerInch()));
    QCOMPARE(setting("MainTop").toInt(), expected.y());
    QCOMPARE(setting("MainWidth").toInt(), expected.width());
    QCOMPARE(setting("MainHeight").toInt(), qRound(moved->height() * moved->TwipsPerPixel()));
  }

  // The font factor comes from the window's design, not from where the
  // user left the splitter or how small the window was made.
  void theFontFactorIgnoresTheStoredLayout() {
    double designFactor = 0;
    {
      auto w = Make();
      designFactor = FontFactor(w.get());
      w->Unload();
    }
    // Stored after the first window's Unload, which writes the same keys and would otherwise
    // overwrite these values.
    fx_->settings.SaveSetting("Settings", "PicSplitter", "1500");
    fx_->settings.SaveSetting("Settings", "MainWidth", "3000");
    auto narrow = Make();
    QCOMPARE(FontFactor(narrow.get()), designFactor);
    QCOMPARE(narrow->SplitterLeft(), 1500.0f);
    // The stored 3000 twips are too narrow to be honoured, so the width is the larger of the
    // window's minimum and what the toolbar needs.
    QCOMPARE(narrow->width(), std::max(narrow->minimumWidth(), narrow->tbToolBar->sizeHint().width()));
  }

  // The quick-start button sits at the right end of the label row, over
  // neither pane, and the right label makes room for it.
  void theQuickStartButtonCoversNothing() {
    fx_->settings.SaveSetting("Tib", "TibKnop", "True");
    auto w = Make();
    w->show();
    QVERIFY(w->cmdTib->isVisible());
    for (QWidget* other : {static_cast<QWidget*>(w->ListView1), static_cast<QWidget*>(w->ListView2),
                           static_cast<QWidget*>(w->lblLeft), static_cast<QWidget*>(w->lblRight)}) {
      // The geometries can be compared directly because these widgets lie in the same central
      // widget. The object name in the message tells which one is covered.
      QVERIFY2(!w->cmdTib->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
    }
    // QRect::right is the last column inside the rectangle, one less than left plus width: in a
    // central widget 600 wide, the button must end at 599.
    QCOMPARE(w->cmdTib->geometry().right(), w->centralWidget()->width() - 1);
    // The edge while the button still takes up its room. Hiding the button must lay the row out
    // again at once and let the label grow past it.
    const int fullRight = w->lblRight->geometry().right();
    w->cmdTib->hide();
    QVERIFY(w->lblRight->geometry().right() > fullRight);
  }

  void theSplashClosesAtTheTwentiethTick() {
    frmSplash splash;
    // The real timer is stopped so that no tick of its own adds to the count; the test supplies
    // the ticks by hand.
    splash.Timer1->stop();
    splash.show();
    for (int i = 0; i < 19; ++i) splash.Timer1_Timer();
    QVERIFY(splash.isVisible());
    splash.Timer1_Timer();
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.result(), int(QDialog::Accepted));
    QCOMPARE(splash.lblBuild->text(), QStringLiteral("build: 1"));

    // A second splash, with its timer left alone: a key press must close it early and also stop
    // the timer, so that no tick arrives for a closed window.
    frmSplash early;
    early.show();
    QTest::keyClick(&early, Qt::Key_A);
    QVERIFY(!early.isVisible());
    QVERIFY(!early.Timer1->isActive());
  }

  void theWindowRendersWithoutWarnings() {
    // Static because a message handler is a plain function pointer and its lambda can capture
    // nothing. The list outlives the call, hence the clear.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type != QtDebugMsg && type != QtInfoMsg) warnings << text;
    });
    auto w = Make();
    w->show();
    const QImage image = w->grab().toImage();
    frmAbout about(w.get());
    about.show();
    const QImage aboutImage = about.grab().toImage();
    // Put back before the checks, since a failing check returns at once and would leave the
    // collecting handler installed for the tests that follow.
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QVERIFY(!image.isNull());
    // The variable names a folder for the two pictures. When it is unset or empty, no file is
    // written.
    const QByteArray shots = qgetenv("ZEV_SCREENSHOTS");
    if (!shots.isEmpty()) {
      image.save(QString::fromLocal8Bit(shots) + QStringLiteral("/frmMain.png"));
      aboutImage.save(QString::fromLocal8Bit(shots) + QStringLiteral("/frmAbout.png"));
    }
    // Nothing overlaps: the panes sit side by side below their labels.
    QVERIFY(w->ListView1->geometry().right() < w->ListView2->geometry().left());
    QVERIFY(w->lblLeft->geometry().bottom() < w->ListView1->geometry().top());
  }
};

// Supplies main, with the application object that widgets need, and runs the private slots as
// tests. The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(FrmMainTest)
#include "frm_main_qttest.moc"
