// The window "Make the protected file", headless with the service doubles:
// activation, the weight list and slider, Make file against the recording
// engine (the calls in order, the stops, the files written) and, where the
// engine is built, one Make file with the real engine.
#include "gui/protect/frm_output.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "core/window_fixture.h"
#include "gui/core/busy_guard.h"
#include "gui/protect/frm_view_report.h"
#ifdef ZEV_HAVE_ENGINE
#include "engine/newzevir_ctrl.h"
#endif

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

using Calls = std::vector<std::string>;

// Variables are numbered from 1, so the count is raised first and the new entry stands at that
// index. The entry is cleared before it is filled, which matters when NVar was set back and an old
// one is still there. The reference lets a test set further fields.
VarRec& Add(const std::string& name, bool categorical, bool inTable, int32_t weight = 50) {
  MetadataRec& m = State().Data.Metadata;
  VarRec& v = m.Var[static_cast<size_t>(++m.NVar)];
  v = VarRec{};
  v.Name = name;
  v.IsCategorical = categorical;
  v.InTable = inTable;
  v.IsNumeric = !categorical;
  v.SuppressWeight = weight;
  v.PramBandwidth = -1;
  return v;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace

// A test prepares the state and the queued answers, lets Show run the window with a handler that
// acts as the user, and then looks at the recorded calls, the boxes and the files. The order
// matters: names and answers must be queued before Make file is clicked.
class FrmOutputTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  RecordingEngine engine_;

  // Shows the window with handler as its modal run; returns the result.
  int Show(frmOutput& w, std::function<void(frmOutput&)> handler) {
    // The handler is captured by value, so it stays valid inside the stored function. The cast
    // holds because the key frmOutput is the name under which this window is shown.
    fx_->modal.handlers["frmOutput"] = [handler](QDialog& d) { handler(static_cast<frmOutput&>(d)); };
    return Modal().Show(w);
  }

  // The viewer just closes, remembering what it showed.
  std::string shown_;
  QString title_;
  void CloseViewer() {
    fx_->modal.handlers["frmViewReport"] = [this](QDialog& d) {
      auto& v = static_cast<frmViewReport&>(d);
      // Noted while the viewer is open, because the window empties ShowFile after the viewer has
      // closed.
      shown_ = State().Kel.ShowFile;
      title_ = v.WebReport->documentTitle();
      v.cmdOK->click();
    };
  }

  std::string Safe(const std::string& name) const { return fx_->Dir() + "/" + name; }

 private slots:
  // Numbers are written in the C locale, so the expected texts do not depend on the machine.
  void initTestCase() { QLocale::setDefault(QLocale::c()); }
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    engine_ = RecordingEngine{};
    // The engine writes the file it is asked for.
    engine_.onWrite = [this](const std::string& name) { fx_->Write(name.substr(fx_->Dir().size() + 1), "x\r\n"); };
    shown_.clear();
    WorkingState& s = State();
    // The method number is the index into this list: method 1 gives MA, which appears in the file
    // name virekMA1out.tmp.
    s.Data.MethodCodes = {"XX", "MA", "RS", "QM", "QR", "SU"};
    s.Kel.FileType = 1;
    s.Kel.DataFile = fx_->Write("census.asc", "11\r\n");
    s.Kel.MetaFile = fx_->Write("census.rdx", "");
    // AGE and SEX, variables 1 and 2, are the ones used in a table and so the ones with a row in
    // the weight list. INCOME and REGION are not listed.
    Add("AGE", true, true, 50);
    Add("SEX", true, true, 30);
    Add("INCOME", false, false);
    Add("REGION", true, false);
  }
  void cleanup() { fx_.reset(); }

  void withoutIdentifyingVariablesTheWindowClosesUnseen() {
    State().Data.Metadata.Var[1].InTable = false;
    State().Data.Metadata.Var[2].InTable = false;
    frmOutput w(&engine_);
    bool visibleOnScreen = true;
    const int result = Show(w, [&](frmOutput& d) {
      // Read inside the modal run, while the window is open. The attribute lets it be active
      // without being drawn, so the user sees the box and no window flashing by.
      visibleOnScreen = !d.testAttribute(Qt::WA_DontShowOnScreen);
      // Processes events until the window has closed or the wait runs out, since the close comes
      // after the activation.
      QTRY_VERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!visibleOnScreen);
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("Making output not yet possible"));
    QCOMPARE(fx_->messages.boxes[0].style, kMsgInformation);
  }

  // No choice of weights has been stored in the settings, so entropy is preselected. Weights have
  // no effect then, which is why the list and the slider are disabled and the list is coloured as
  // such.
  void activationFillsTheListAndPreselectsEntropy() {
    State().Data.HasRiskTable = true;
    frmOutput w(&engine_);
    Show(w, [&](frmOutput& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Make the protected file"));
      QCOMPARE(d.lstVariables->topLevelItemCount(), 2);
      QCOMPARE(d.lstVariables->topLevelItem(0)->text(0), QStringLiteral("AGE"));
      QCOMPARE(d.lstVariables->topLevelItem(0)->text(1), QStringLiteral(" 50"));
      QCOMPARE(d.lstVariables->topLevelItem(1)->text(1), QStringLiteral(" 30"));
      QCOMPARE(d.lstVariables->headerItem()->text(1), QStringLiteral("Prior."));
      QVERIFY(d.OptSuppress[2]->isChecked());
      QVERIFY(!d.lstVariables->isEnabled());
      QVERIFY(!d.sldSuppress->isEnabled());
      QCOMPARE(d.sldSuppress->value(), 50);
      QVERIFY(d.chkRandomOutput->isEnabled());
      QVERIFY(!d.chkRandomOutput->isChecked());
      QVERIFY(!d.frmHouseHoldID->isEnabled());
      QVERIFY(d.optHHIdent[0]->isChecked());
      QVERIFY(!d.chkRisk->isVisible());  // not in test mode
      QVERIFY(d.cmdMakeFile->isDefault());
      QCOMPARE(d.ProgressBar1->value(), 0);
      QCOMPARE(d.lstVariables->palette().color(QPalette::Base),
               QApplication::palette().color(QPalette::Disabled, QPalette::Text));
      d.cmdCancel->click();
    });
    QVERIFY(fx_->messages.boxes.empty());
  }

  void theLastChoiceOfWeightsIsPreselected() {
    // The stored text False brings back the choice of own weights, and with it the list and the
    // slider.
    fx_->settings.SaveSetting("Settings", "UseEntropy", "False");
    State().Kel.FileType = 2;
    State().Data.HHIdentPresent = true;
    State().Data.HasRiskTable = true;
    State().Kel.TestMode = true;
    frmOutput w(&engine_);
    Show(w, [&](frmOutput& d) {
      QVERIFY(d.OptSuppress[1]->isChecked());
      QVERIFY(d.lstVariables->isEnabled());
      QCOMPARE(d.lstVariables->palette().color(QPalette::Base),
               QApplication::palette().color(QPalette::Active, QPalette::Base));
      QVERIFY(!d.chkRandomOutput->isEnabled());
      QVERIFY(d.frmHouseHoldID->isEnabled());
      QVERIFY(d.chkRisk->isVisible());
      // Choosing another way of suppressing disables the list at once, not just at the next
      // activation.
      d.OptSuppress[0]->click();
      QVERIFY(!d.lstVariables->isEnabled());
      d.cmdCancel->click();
    });
  }

  void theSliderWritesTheCurrentRow() {
    fx_->settings.SaveSetting("Settings", "UseEntropy", "False");
    frmOutput w(&engine_);
    Show(w, [&](frmOutput& d) {
      d.sldSuppress->setValue(70);
      QCOMPARE(d.lstVariables->topLevelItem(0)->text(1), QStringLiteral(" 70"));
      // Moving to a row loads its weight into the slider. That change of the slider must not reach
      // the row left behind, so AGE still has 70 after SEX was set to 10.
      d.lstVariables_Click(1);
      QCOMPARE(d.sldSuppress->value(), 30);
      d.sldSuppress->setValue(10);
      QCOMPARE(d.lstVariables->topLevelItem(1)->text(1), QStringLiteral(" 10"));
      QCOMPARE(d.lstVariables->topLevelItem(0)->text(1), QStringLiteral(" 70"));
      // Keys move the current row as a click does.
      d.lstVariables->setCurrentItem(d.lstVariables->topLevelItem(0));
      QCOMPARE(d.sldSuppress->value(), 70);
      d.cmdCancel->click();
    });
    // Cancel keeps no weight.
    QCOMPARE(State().Data.Metadata.Var[1].SuppressWeight, 50);
  }

  void riskColumnsTakeRandomOrderAway() {
    State().Data.HasRiskTable = true;
    State().Kel.TestMode = true;
    frmOutput w(&engine_);
    Show(w, [&](frmOutput& d) {
      d.chkRandomOutput->setChecked(true);
      // A click on the risk columns both clears and disables the random order, so a choice made
      // before cannot stay in force unseen. The second click enables the box again.
      d.chkRisk->click();
      QVERIFY(!d.chkRandomOutput->isChecked());
      QVERIFY(!d.chkRandomOutput->isEnabled());
      d.chkRisk->click();
      QVERIFY(d.chkRandomOutput->isEnabled());
      d.cmdCancel->click();
    });
  }

  void makeFileCallsTheEngineInOrderAndShowsTheReport() {
    WorkingState& s = State();
    s.Data.HHIdentPresent = true;
    VarRec& hh = Add("HH", false, false);
    hh.IsHHIdent = true;
    VarRec& income = s.Data.Metadata.Var[3];
    income.TopValue = 1000;
    income.TopReplacement = "1000+";
    // AGE is column 1 and INCOME column 2 of change file 1, so the engine must receive the
    // variables as 1,3, in column order.
    income.ChangeFileNo = 1;
    income.ChangeColumn = 2;
    s.Data.Metadata.Var[1].ChangeFileNo = 1;
    s.Data.Metadata.Var[1].ChangeColumn = 1;
    s.Data.NChangeFiles = 1;
    s.Data.ChangeFiles[1].Method = 1;
    fx_->settings.SaveSetting("Settings", "UseEntropy", "False");
    // The companions take the name up to its first dot: my.data.saf goes with my.rds and my.html.
    fx_->dialogs.names = {Safe("my.data.saf")};
    CloseViewer();
    frmOutput w(&engine_);
    const int result = Show(w, [&](frmOutput& d) {
      d.sldSuppress->setValue(70);
      // The third choice for the household identifier, index 2, reaches the engine as 3. Without
      // an identifier the value is 0, as other tests show.
      d.optHHIdent[2]->setChecked(true);
      d.cmdMakeFile->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Change files come first, then the old options are cleared before the new ones are set;
    // clearing later would wipe them. The layout follows, and the write comes last. The flags T F
    // after the name go with own weights, F T with entropy.
    QCOMPARE(engine_.calls, (Calls{"SetNumberOfChangeFiles 1",
                                   "SetChangeFile 1 " + fx_->Dir() + "/virekMA1out.tmp 1,3 ,",
                                   "MakeFileSafeClearOptions", "SetSuppressPrior 1 70", "SetSuppressPrior 2 30",
                                   "SetCodingTop 3 1000 1000+ F", "SetOutFileInfo T [] [] T",
                                   "MakeFileSafe " + Safe("my.data.saf") + " T F 3 F F"}));
    // Unlike Cancel, Make file keeps the weight from the slider in the metadata.
    QCOMPARE(s.Data.Metadata.Var[1].SuppressWeight, 70);
    QCOMPARE(s.Kel.SafeFileName, Safe("my.data.saf"));
    QCOMPARE(fx_->settings.GetSetting("Settings", "UseEntropy", ""), std::string("False"));
    QCOMPARE(fx_->dialogs.requests.size(), size_t{1});
    QCOMPARE(fx_->dialogs.requests[0].title, std::string("Make safe micro file"));
    QVERIFY(!fx_->dialogs.requests[0].open);
    QVERIFY(Exists(Safe("my.rds")));
    QVERIFY(Exists(Safe("my.html")));
    QCOMPARE(shown_, Safe("my.html"));
    QCOMPARE(title_, QStringLiteral("Ze-VIREK report"));
    QVERIFY(s.Kel.ShowFile.empty());
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, "A safe file (" + Safe("my.data.saf") + ") has been created");
    QCOMPARE(fx_->messages.boxes[0].style, kMsgInformation);
    QCOMPARE(fx_->messages.boxes[0].title, std::string(kAppTitle));
  }

  void theWriteRunsBusyAndTheBoxesComeAfter() {
    fx_->dialogs.names = {Safe("busy.saf")};
    bool busyWhileWriting = false;
    // Starts as true so that the check also fails if the viewer does not open at all.
    bool busyWhileViewing = true;
    QString label;
    frmOutput w(&engine_);
    // Replaces the function set in init, so it has to create the file as well. It runs inside the
    // engine's write call, the one moment at which the busy state and the label can be observed.
    engine_.onWrite = [&](const std::string& name) {
      busyWhileWriting = WorkbenchBusyScope::Active();
      label = w.lblWriteFile->text();
      fx_->Write(name.substr(fx_->Dir().size() + 1), "x\r\n");
    };
    fx_->modal.handlers["frmViewReport"] = [&](QDialog& d) {
      busyWhileViewing = WorkbenchBusyScope::Active();
      static_cast<frmViewReport&>(d).cmdOK->click();
    };
    Show(w, [](frmOutput& d) { d.cmdMakeFile->click(); });
    QVERIFY(busyWhileWriting);
    QCOMPARE(label, QStringLiteral("Writing safe file"));
    QVERIFY(!busyWhileViewing);
    // Once the window is done no busy scope may be left, or the workbench would go on counting as
    // busy.
    QVERIFY(!WorkbenchBusyScope::Active());
    QVERIFY(w.lblWriteFile->text().isEmpty());
  }

  void outFileInfoForEachFileType_data() {
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("outInfo");
    QTest::newRow("fixed") << 1 << "SetOutFileInfo T [,] [] T";
    QTest::newRow("separated") << 2 << "SetOutFileInfo F [,] [] T";
    // The names go in front of the data for this type alone, and all four variables are listed,
    // not just those used in tables.
    QTest::newRow("names in front") << 3 << "SetOutFileInfo F [,] [AGE,SEX,INCOME,REGION] T";
  }
  void outFileInfoForEachFileType() {
    QFETCH(int, fileType);
    QFETCH(QString, outInfo);
    State().Kel.FileType = fileType;
    State().Kel.Separator = ",";
    fx_->dialogs.names = {Safe("out.saf")};
    CloseViewer();
    frmOutput w(&engine_);
    Show(w, [](frmOutput& d) { d.cmdMakeFile->click(); });
    QVERIFY(engine_.calls.size() >= 2);
    // The layout is the last call before the write, hence the second from the end.
    QCOMPARE(QString::fromStdString(engine_.calls[engine_.calls.size() - 2]), outInfo);
    QCOMPARE(engine_.calls.back(), "MakeFileSafe " + Safe("out.saf") + " F T 0 F F");
  }

  void theRiskCheckClosesTheWindow() {
    State().Data.NRiskTables = 2;
    // Table 1 has a threshold and table 2 has none, so the message must name table 2.
    State().Data.RiskTables[1].BIRThreshold = 0.3;
    frmOutput w(&engine_);
    const int result = Show(w, [](frmOutput& d) { d.cmdMakeFile->click(); });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt,
             std::string("No risk value has been specified for risktable 2\r\nGo back to risk-specification"));
    QCOMPARE(fx_->messages.boxes[0].style, kMsgCritical);
    // The check comes before the file dialog and before any engine call, so a missing threshold
    // costs the user no choice of name.
    QVERIFY(fx_->dialogs.requests.empty());
    QVERIFY(engine_.calls.empty());
  }

  void stopsLeaveTheWindowOpenAndWriteNothing_data() {
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<bool>("badColumns");
    QTest::addColumn<QString>("message");
    // Each row makes one step fail. The first two have the engine refuse a call, the third gives
    // columns that do not run from 1 to k, and the last lets the write itself fail.
    QTest::newRow("option") << "SetSuppressPrior" << false << "Error with priorities";
    QTest::newRow("change file") << "SetChangeFile" << false << "error setting replacefile 1";
    QTest::newRow("columns not 1 to k") << "" << true << "error setting replacefile 1";
    QTest::newRow("write") << "MakeFileSafe" << false << "MakeSafeFile ging de mist in";
  }
  void stopsLeaveTheWindowOpenAndWriteNothing() {
    QFETCH(QString, refuse);
    QFETCH(bool, badColumns);
    QFETCH(QString, message);
    WorkingState& s = State();
    s.Data.NChangeFiles = 1;
    s.Data.Metadata.Var[3].ChangeFileNo = 1;
    // The file has a single column, so its number must be 1. With 2 the numbering has a gap and
    // the run stops.
    s.Data.Metadata.Var[3].ChangeColumn = badColumns ? 2 : 1;
    engine_.refuse = {refuse.toStdString()};
    engine_.writeOk = refuse != QStringLiteral("MakeFileSafe");
    // Without this function the fake creates no file, so a file found afterwards could come only
    // from the window.
    engine_.onWrite = nullptr;
    fx_->dialogs.names = {Safe("safe.saf")};
    frmOutput w(&engine_);
    bool open = false;
    Show(w, [&](frmOutput& d) {
      d.cmdMakeFile->click();
      open = d.isVisible();
      QVERIFY(d.lblWriteFile->text().isEmpty());
      d.cmdCancel->click();
    });
    QVERIFY(open);
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(QString::fromStdString(fx_->messages.boxes[0].prompt), message);
    QCOMPARE(fx_->messages.boxes[0].style, kMsgCritical);
    for (const char* name : {"safe.saf", "safe.rds", "safe.html"}) QVERIFY(!Exists(Safe(name)));
    const bool wrote = std::find_if(engine_.calls.begin(), engine_.calls.end(), [](const std::string& c) {
                         // The blank after the name matters: without it MakeFileSafeClearOptions
                         // would count as a write.
                         return c.rfind("MakeFileSafe ", 0) == 0;
                       }) != engine_.calls.end();
    QCOMPARE(wrote, refuse == QStringLiteral("MakeFileSafe"));
  }

  void aNameThatWouldReplaceAnInputIsAskedAgain() {
    // The metadata file census.rdx is what census.saf's ".rds" would not be,
    // but census.asc is the microdata itself.
    fx_->dialogs.names = {State().Kel.DataFile, Safe("census.x.saf"), Safe("ok.saf")};
    const std::string meta = fx_->Write("census.rds", "");
    State().Kel.MetaFile = meta;
    fx_->messages.answers = {kAnswerYes};
    CloseViewer();
    frmOutput w(&engine_);
    Show(w, [](frmOutput& d) { d.cmdMakeFile->click(); });
    QCOMPARE(fx_->dialogs.requests.size(), size_t{3});
    QCOMPARE(fx_->messages.boxes.size(), size_t{4});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("File exists already\r\nOverwrite?"));
    QCOMPARE(fx_->messages.boxes[0].style, kMsgYesNoCancel);
    QCOMPARE(fx_->messages.boxes[1].prompt,
             "The protected file, its metadata or its report would replace " + State().Kel.DataFile);
    QCOMPARE(fx_->messages.boxes[1].style, kMsgCritical);
    QCOMPARE(fx_->messages.boxes[2].prompt, "The protected file, its metadata or its report would replace " + meta);
    QCOMPARE(engine_.calls.back(), "MakeFileSafe " + Safe("ok.saf") + " F T 0 F F");
    // The microdata are unchanged after the attempt to overwrite them.
    QCOMPARE(fx_->Read(State().Kel.DataFile), std::string("11\r\n"));
  }

  void overwriteNoAsksAgainAndCancelStops() {
    const std::string existing = fx_->Write("old.saf", "old\r\n");
    // The same existing name is given twice. No leads back to the dialog, Cancel ends the run with
    // the window still open.
    fx_->dialogs.names = {existing, existing};
    fx_->messages.answers = {kAnswerNo, kAnswerCancel};
    fx_->settings.SaveSetting("Settings", "UseEntropy", "False");
    frmOutput w(&engine_);
    bool open = false;
    Show(w, [&](frmOutput& d) {
      d.sldSuppress->setValue(80);
      d.cmdMakeFile->click();
      open = d.isVisible();
      d.cmdCancel->click();
    });
    QVERIFY(open);
    QCOMPARE(fx_->dialogs.requests.size(), size_t{2});
    QVERIFY(engine_.calls.empty());
    QCOMPARE(fx_->Read(existing), std::string("old\r\n"));
    // The weights were stored before the dialog.
    QCOMPARE(State().Data.Metadata.Var[1].SuppressWeight, 80);
  }

  void theOutputNamesFileNamesTheCompanions() {
    // With a path in this argument the window writes the three names there, one to a line: the
    // protected file, its metadata and its report.
    State().Kel.CmdArgs[3] = fx_->Dir() + "/names.txt";
    fx_->dialogs.names = {Safe("my.data.saf")};
    CloseViewer();
    frmOutput w(&engine_);
    Show(w, [](frmOutput& d) { d.cmdMakeFile->click(); });
    QCOMPARE(fx_->Read(fx_->Dir() + "/names.txt"),
             Safe("my.data.saf") + "\r\n" + Safe("my.rds") + "\r\n" + Safe("my.html") + "\r\n");
  }

  void aReportThatCannotBeWrittenIsReportedAndNotShown() {
    // A folder in the way of the report.
    std::filesystem::create_directories(Safe("safe.html"));
    fx_->dialogs.names = {Safe("safe.saf")};
    frmOutput w(&engine_);
    const int result = Show(w, [](frmOutput& d) { d.cmdMakeFile->click(); });
    // The run counts as a success because the protected file exists. Its message comes first and
    // the report's failure second, and no viewer handler is needed as none is opened.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(fx_->messages.boxes.size(), size_t{2});
    QCOMPARE(fx_->messages.boxes[0].prompt, "A safe file (" + Safe("safe.saf") + ") has been created");
    QCOMPARE(fx_->messages.boxes[1].prompt, "Unable to write file " + Safe("safe.html"));
    QCOMPARE(fx_->messages.boxes[1].style, kMsgCritical);
  }

#ifdef ZEV_HAVE_ENGINE
  void makeFileWithTheRealEngine() {
    WorkingState& s = State();
    // Drops the four variables from init, so that A and B become variables 1 and 2 as in the
    // engine below.
    s.Data.Metadata.NVar = 0;
    Add("A", true, true);
    Add("B", true, true);
    s.Data.Metadata.Var[2].StartPos = 2;
    s.Data.Metadata.Var[1].Missing1 = "9";
    s.Data.Metadata.Var[2].Missing1 = "9";
    // The pairs 11 and 21 occur twice, 12 and 22 once. These last two are the ones the protection
    // has to change.
    s.Kel.DataFile = fx_->Write("small.asc", "11\r\n11\r\n12\r\n21\r\n21\r\n22\r\n");
    s.Data.NTab = 1;
    s.Data.MaxDim = 3;
    s.Data.TableVars = {{}, {0, 1}, {0, 1}, {0, 2}, {0, 0}};
    zev::NewZeVirCtrl real;
    real.SetTestSeed(4711);
    // The engine gets the same variables, positions and missing values as the state above. The two
    // descriptions have to agree, since the window takes its settings from the state and the
    // engine reads the data by its own.
    QVERIFY(real.SetNumberVar(2));
    QVERIFY(real.SetVariable(1, 1, 1, 0, "9", "", false, false, true, false, false, 0));
    QVERIFY(real.SetVariable(2, 2, 1, 0, "9", "", false, false, true, false, false, 0));
    real.SetInFileInfo(true, "", false);
    int32_t code = 0, line = 0, var = 0;
    // The order is fixed by what each call needs: variables and layout before the file is
    // explored, and the tables defined before they are computed.
    QVERIFY(real.ExploreFile(s.Kel.DataFile, code, line, var));
    QVERIFY(real.SetNumberTab(1));
    const int32_t vars[2] = {1, 2};
    QVERIFY(real.SetTable(1, 1, 2, vars, false, 0));
    QVERIFY(real.ComputeTables(code, line));
    fx_->dialogs.names = {Safe("real.saf")};
    fx_->settings.SaveSetting("Settings", "UseEntropy", "False");
    CloseViewer();
    frmOutput w(&real);
    const int result = Show(w, [](frmOutput& d) { d.cmdMakeFile->click(); });
    QCOMPARE(result, int(QDialog::Accepted));
    // Records 3 and 6 have A replaced by its missing value 9, so 12 and 22 both become 92. The
    // other four records stay as they were.
    QCOMPARE(QString::fromStdString(fx_->Read(Safe("real.saf"))), QStringLiteral("11\r\n11\r\n92\r\n21\r\n21\r\n92\r\n"));
    QCOMPARE(QString::fromStdString(fx_->Read(Safe("real.rds"))),
             QStringLiteral("A     1   1  9  \r\n  <RECODABLE>\r\nB     2   1  9  \r\n  <RECODABLE>\r\n"));
    QCOMPARE(title_, QStringLiteral("Ze-VIREK report"));
  }
#endif
};

QTEST_MAIN(FrmOutputTest)
#include "frm_output_qttest.moc"
