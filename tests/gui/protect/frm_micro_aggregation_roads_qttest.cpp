// The microaggregation window's roads through outside programs, on the real
// engine with the built tirbex and gsrun (seed fixed): qualitative
// microaggregation registers its change file or gives the run back; Sullivan
// masking finds gsrun and copies its step files at the first show, shows
// every batch for inspection through the modal service, registers an
// accepted run (binary variables first, parameters 1 to 7) and nothing after
// a rejected batch, a failed step or a step that leaves stale results; and
// the main window's two commands open the window with their types.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

#include "engine/newzevir_ctrl.h"
#include "gui/core/frm_main.h"
#include "gui/core/open_microdata.h"
#include "gui/protect/change_file_records.h"
#include "gui/protect/frm_inspect_sull.h"
#include "gui/protect/frm_micro_aggregation.h"
#include "gui/protect/sullivan_road.h"
#include "micro_aggregation_fixture.h"
#include "protect_fixture.h"
#include "tavelorn/tavelorn_ctrl.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

// A folder holding a gsrun that ends well and writes nothing.
std::string SilentGauss(const std::string& dir) {
  // Returns the folder and not the program, because the setting GAUSSDir names a folder. The
  // unnamed stream closes at the end of its statement, so the script is complete before chmod
  // makes it executable.
  const std::string folder = dir + "/silent";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/gsrun") << "#!/bin/sh\nexit 0\n";
  ::chmod((folder + "/gsrun").c_str(), 0700);
  return folder;
}

}  // namespace

// Works like a user on the real engine, while the modal, message and dialog doubles of the fixture
// answer for the windows that open on the way. Engine, library and global state are made anew for
// each test; the settings and the step folder belong to the fixture or to the window.
class RoadsWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  std::unique_ptr<zev::NewZeVirCtrl> engine_;
  std::unique_ptr<zev::tavelorn::TavelornCtrl> library_;
  int inspections_ = 0;

  std::string LastBox() const { return fx_->messages.LastPrompt(); }
  // The inspection answered with button (cmdAccept or cmdReject).
  void Answer(const char* button) {
    // The handler outlives this call and keeps the bare pointer, so button must point to text that
    // lasts, such as the literals passed here. The button is found by its object name; renaming it
    // in the dialog would break the lookup.
    fx_->modal.handlers["frmInspectSull"] = [this, button](QDialog& d) {
      ++inspections_;
      d.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
  }

 private slots:
  // Child processes inherit the environment, so the seed has to be set before the first program
  // starts. Once is enough for the whole run.
  void initTestCase() { qputenv("ZEV_TEST_SEED", "4711"); }
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    ResetGlobals();
    engine_ = std::make_unique<zev::NewZeVirCtrl>();
    library_ = std::make_unique<zev::tavelorn::TavelornCtrl>();
    QVERIFY(LoadProtectData(*engine_, fx_->Dir()));
    inspections_ = 0;
  }
  void cleanup() {
    library_.reset();
    engine_.reset();
    fx_.reset();
  }

  // SEX is chosen before REGION and must become column 1, although REGION comes first in the
  // metadata.
  void qualitativeRunIsRegistered() {
    frmMicroAggregation w(*engine_, *library_, 3);
    Choose(w, {"SEX", "REGION"});
    w.txtMinRec->setText(QStringLiteral("3"));
    w.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("Qual. microaggregation successfully completed"));
    const ZeVirekData& d = State().Data;
    QCOMPARE(d.NChangeFiles, 1);
    QCOMPARE(d.ChangeFiles[1].Method, 3);
    QCOMPARE(d.Metadata.Var[kSex].ChangeColumn, 1);
    QCOMPARE(d.Metadata.Var[kRegion].ChangeColumn, 2);
    QCOMPARE(d.Metadata.Var[kRegion].ChangeMethod, 3);
    const std::vector<std::string> lines = Lines(fx_->Read(ChangeFilePath(3, 1)));
    QCOMPARE(static_cast<int>(lines.size()), kProtectRecords);
    for (const std::string& line : lines) QCOMPARE(line.size(), size_t{4});  // S,RR
    // Only the change file joined TempDir.
    for (const auto& e : std::filesystem::directory_iterator(fx_->Dir())) {
      // The run works in a folder whose name begins with zevirek-, which has to be gone once the
      // run has ended.
      QVERIFY2(e.path().filename().string().rfind("zevirek-", 0) != 0, "a work folder was left behind");
    }
  }

  void qualitativeRefusalGivesTheRunBack() {
    frmMicroAggregation w(*engine_, *library_, 3);
    Choose(w, {"REGION"});
    // The first two values are too small for a group and 13 is larger than the 12 records. After
    // each refusal the count is 0 and file 1 does not exist, so the number is free for the next
    // run.
    for (const char* text : {"1", "0.4", "13"}) {
      w.txtMinRec->setText(QString::fromLatin1(text));
      w.cmdGo_Click();
      QCOMPARE(LastBox(), std::string("Illegal value for Minimum Number of Records per Group"));
      QCOMPARE(State().Data.NChangeFiles, 0);
      QVERIFY(!std::filesystem::exists(ChangeFilePath(3, 1)));
    }
  }

  void sullivanAcceptedRunIsRegistered() {
    Answer("cmdAccept");
    frmMicroAggregation w(*engine_, *library_, 5);
    // The window must be shown before the run, since the step folder comes into being at the first
    // show.
    w.show();
    QVERIFY(!w.SullivanFolder().empty());
    for (const char* step : kGsrunStepFiles) {
      QVERIFY(std::filesystem::exists(w.SullivanFolder() + "/" + step));
    }
    Choose(w, {"AGE", "SEX", "INCOME"});
    w.txtMaxBatch->setText(QStringLiteral("5"));  // 12 records: 3 batches of 4
    w.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("Sullivan/GAUSS-run completed"));
    // Twelve records with at most five in a batch need three batches, as two would hold only ten.
    // Each batch asks for one inspection.
    QCOMPARE(inspections_, 3);
    const ZeVirekData& d = State().Data;
    QCOMPARE(d.NChangeFiles, 1);
    QCOMPARE(d.ChangeFiles[1].Method, 5);
    // Index 0 is not used. Parameters 1 to 5 come from the boxes' starting values, and parameter 6
    // is the batch limit of 5 typed above.
    const std::array<double, 8> params = {0, 0.5, 0.5, 0.5, 0.1, 0.1, 5, 0};
    QVERIFY(d.ChangeFiles[1].Param == params);
    QCOMPARE(d.Metadata.Var[kSex].ChangeColumn, 1);  // the binary block first
    QCOMPARE(d.Metadata.Var[kAge].ChangeColumn, 2);
    QCOMPARE(d.Metadata.Var[kIncome].ChangeColumn, 3);
    QCOMPARE(d.Metadata.Var[kAge].ChangeMethod, 5);
    // SEX is the one binary variable, AGE and INCOME are the two continuous ones. The columns are
    // numbered block by block, so AGE gets 2 although it was chosen first.
    QCOMPARE(w.NBin, 1);
    QCOMPARE(w.NCont, 2);
    const std::vector<std::string> lines = Lines(fx_->Read(ChangeFilePath(5, 1)));
    QCOMPARE(static_cast<int>(lines.size()), kProtectRecords);
    const std::string records = ProtectRecords();
    const std::vector<std::string> rows = Lines(records);
    for (size_t r = 0; r < lines.size(); ++r) {
      // SEX is the third character of a record. Each line of the change file has to begin with
      // that character and a comma, which also shows that the records kept their order.
      QCOMPARE(lines[r].substr(0, 2), rows[r].substr(2, 1) + ",");  // SEX unchanged
    }
    // Copied while the window is open, so that the path can still be checked after Ready has
    // removed the folder.
    const std::string folder = w.SullivanFolder();
    w.cmdReady->click();
    QVERIFY(!std::filesystem::exists(folder));  // SulDir goes with the window
  }

  void sullivanRejectedOrFailedRegistersNothing() {
    struct Case {
      const char* label;
      const char* button;
      const char* maxBatch;
      const char* message;
      // A rejected run puts up no further box, so the last prompt is still the announcement: 3
      // batches with 3 steps each. The count of 1 shows that the run stopped at the first rejected
      // batch.
      int inspections;
    } cases[] = {
        {"rejected", "cmdReject", "5", "Sullivan's masking algorithm will be executed by a GAUSS-program\r\n"
                                       "3 x 3 GAUSS steps will be executed\r\nClose each Gauss run when ready", 1},
        {"a failed step", "cmdAccept", "1", "Sullivan/GAUSS failed  3", 1},  // batches of one record
    };
    for (const Case& c : cases) {
      // init does not run between the cases of this loop, so boxes and count are cleared here;
      // otherwise a case could pass on the messages of the one before.
      fx_->messages.boxes.clear();
      inspections_ = 0;
      Answer(c.button);
      frmMicroAggregation w(*engine_, *library_, 5);
      w.show();
      Choose(w, {"SEX", "AGE", "INCOME"});
      w.txtMaxBatch->setText(QString::fromLatin1(c.maxBatch));
      w.cmdGo_Click();
      QVERIFY2(LastBox() == c.message, c.label);
      QCOMPARE(inspections_, c.inspections);
      QCOMPARE(State().Data.NChangeFiles, 0);
      QCOMPARE(State().Data.Metadata.Var[kAge].ChangeFileNo, 0);
      QVERIFY(!std::filesystem::exists(ChangeFilePath(5, 1)));
    }
  }

  void sullivanNeverTakesStaleResults() {
    Answer("cmdAccept");
    // Stored before the window is shown, because that is when gsrun is looked up.
    fx_->settings.SaveSetting("Settings", "GAUSSDir", SilentGauss(fx_->Dir()));
    frmMicroAggregation w(*engine_, *library_, 5);
    w.show();
    // A batch's results as gsrun leaves them, from an earlier run.
    std::string dat, bin;
    for (int r = 1; r <= 12; ++r) {
      // The record number is right-aligned in 16 characters: 15 blanks and "1" for record 1, 14
      // blanks and "12" for record 12. Twelve rows match the number of records, so the count of
      // lines would not give these results away as old.
      dat += std::string(16 - std::to_string(r).size(), ' ') + std::to_string(r) + "  30.0 20000.0\r\n";
      bin += "0\r\n";
    }
    // Write takes a name relative to the fixture folder, so the folder and the slash after it are
    // cut off, hence size() + 1. The program ends well without writing, which leaves these planted
    // files as the only results the run could find.
    fx_->Write(w.SullivanFolder().substr(fx_->Dir().size() + 1) + "/datstern.txt", dat);
    fx_->Write(w.SullivanFolder().substr(fx_->Dir().size() + 1) + "/BinMask.txt", bin);
    Choose(w, {"SEX", "AGE", "INCOME"});
    w.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("Sullivan/GAUSS results incomplete"));
    QCOMPARE(State().Data.NChangeFiles, 0);
  }

  void sullivanLocatesGsrunOrCloses() {
    // A setting that names a folder without gsrun: the dialog is asked, and
    // its cancel closes the window.
    fx_->settings.SaveSetting("Settings", "GAUSSDir", fx_->Dir() + "/nowhere");
    {
      frmMicroAggregation w(*engine_, *library_, 5);
      w.show();
      // Lets queued events run before the window is looked at, so that a close requested during
      // the show has taken effect.
      QCoreApplication::processEvents();
      QVERIFY(!w.isVisible());
      QCOMPARE(fx_->messages.boxes.size(), size_t{2});
      QCOMPARE(fx_->messages.boxes[0].prompt,
               std::string("The GAUSS system could not be found\r\nplease locate the GAUSS (gsrun) system"));
      QCOMPARE(fx_->messages.boxes[1].prompt, "unable to locate the GAUSS system at " + fx_->Dir() +
                                                  "/nowhere/gsrun\r\nSullivan cannot be started");
      QCOMPARE(fx_->dialogs.requests.size(), size_t{1});
      QCOMPARE(fx_->dialogs.requests[0].filter, std::string("gsrun|gsrun"));
      QCOMPARE(fx_->dialogs.requests[0].title, std::string("Find GAUSS Runtime version"));
    }
    // The chosen file's folder becomes GAUSSDir and is kept.
    const std::string silent = SilentGauss(fx_->Dir());
    // The refused search stored no new folder, so the second window asks again. This queued name
    // answers its dialog.
    fx_->dialogs.names.push_back(silent + "/gsrun");
    frmMicroAggregation w(*engine_, *library_, 5);
    w.show();
    QCoreApplication::processEvents();
    QVERIFY(w.isVisible());
    QCOMPARE(State().Data.GAUSSDir, silent);
    QCOMPARE(fx_->settings.GetSetting("settings", "GAUSSDir", ""), silent);
  }

  void sullivanParametersAreChecked() {
    frmMicroAggregation w(*engine_, *library_, 5);
    QCOMPARE(w.lblParam[0]->text(), QStringLiteral("Relative amount of noise (normal data)"));
    QCOMPARE(w.txtParam[3]->text(), QStringLiteral("0.1"));
    QCOMPARE(w.txtMaxBatch->text(), QStringLiteral("1000"));
    QVERIFY(!w.chkMaskBin->isVisibleTo(&w));
    Choose(w, {"SEX", "AGE", "INCOME"});
    // One box is made wrong at a time and put right before the next, so each message can come only
    // from the box under test. The message repeats the text of the parameter's label.
    w.txtParam[3]->setText(QStringLiteral("1"));
    w.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("Illegal value for parameter: Similarity of masking for all variables"));
    w.txtParam[3]->setText(QStringLiteral("0.1"));
    w.txtParam[0]->setText(QStringLiteral("0"));
    w.cmdGo_Click();
    QCOMPARE(LastBox(), std::string("Illegal value for parameter: Relative amount of noise (normal data)"));
    QCOMPARE(State().Data.NChangeFiles, 0);
  }

  // Answering No opens no window and adds no type, so three commands leave the two types 3 and 5.
  // Answers are used up in the order they were queued.
  void mainWindowCommandsOpenTheirTypes() {
    engine_.reset();
    frmMain main;
    std::vector<int32_t> types;
    fx_->modal.handlers["frmMicroAggregation"] = [&](QDialog& d) {
      auto& w = static_cast<frmMicroAggregation&>(d);
      QCOMPARE(main.frm.data(), static_cast<QWidget*>(&w));
      types.push_back(w.MAType);
      w.cmdReady->click();
    };
    fx_->messages.answers.push_back(kAnswerNo);
    main.mnuModifyQualAgg_Click();  // "Not yet fully tested. Continue": No
    fx_->messages.answers.push_back(kAnswerYes);
    main.mnuModifyQualAgg_Click();
    main.mnuModifySullivan_Click();
    QCOMPARE(types, (std::vector<int32_t>{3, 5}));
  }
};

QTEST_MAIN(RoadsWindowTest)
#include "frm_micro_aggregation_roads_qttest.moc"
