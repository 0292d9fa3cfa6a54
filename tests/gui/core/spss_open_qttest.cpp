// SPSS system files on the windows: Open Microdata on a .sav with good and
// bad metadata, the data run with an SPSS pair, the metadata editor's picker
// and the file kind of ".zsav". The fixtures are made by PSPP.
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "gui/core/dlg_open_file.h"
#include "gui/core/frm_main.h"
#include "gui/core/metadata_file.h"
#include "gui/core/open_microdata.h"
#include "gui/core/spec_metadata.h"
#include "gui/core/spss_bridge.h"
#include "gui/tables/spec_combi.h"
#include "pspp_fixture.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

// Drives the application's windows against fixture system files and checks the shared State()
// afterwards. Before a test, init builds the window fixture, swaps in an empty SPSS module state
// and makes a plain .sav; cleanup puts the earlier state back. Dialogs are answered by handlers
// stored in the fixture under the dialog's name, so a handler has to be in place before the call
// that opens its dialog. Variables are numbered from 1, and Var refers to the current metadata, so
// its result follows whatever the last open or edit left there.
VarRec& Var(int i) { return State().Data.Metadata.Var[i]; }

}  // namespace

class SpssOpenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  // Owns the module state that was active before the test, until cleanup hands it back.
  std::unique_ptr<SpssModuleState> previousSpss_;
  std::string sav_;

  // Sets the answer for later openings of the file dialog; a second call replaces the first. The
  // paths are captured by value because the handler runs after Choose has returned.
  void Choose(const std::string& data, const std::string& meta) {
    fx_->modal.handlers["dlgOpenFile"] = [data, meta](QDialog& dlg) {
      auto& o = static_cast<dlgOpenFile&>(dlg);
      o.txtMicrodata->setText(QString::fromStdString(data));
      o.txtMetaData->setText(QString::fromStdString(meta));
      o.OKButton_Click();
    };
  }

 private slots:
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    previousSpss_ = ReplaceSpssState(std::make_unique<SpssModuleState>());
    sav_ = MakeSavFixture(fx_->Dir(), SavVariant::kPlain);
    QVERIFY2(!sav_.empty(), "pspp could not make the fixture (test.sh installs pspp)");
  }
  void cleanup() {
    ReplaceSpssState(std::move(previousSpss_));
    fx_.reset();
  }

  // Case is ignored and only the last extension counts: "persons.zsav.asc" gives 1, and so does
  // "sav", which has no dot and therefore no extension.
  void theFileKindOfSystemFiles() {
    QCOMPARE(FileTypeFromName("/d/persons.sav"), 4);
    QCOMPARE(FileTypeFromName("/d/persons.ZSAV"), 4);
    QCOMPARE(FileTypeFromName("/d/persons.zsav.asc"), 1);
    QCOMPARE(FileTypeFromName("sav"), 1);
  }

  // One window goes through three opens in a row. The message list is not emptied in between, so
  // the expected count grows from 0 to 1 to 2.
  void openMicrodataOnASystemFileWithGoodAndBadMetadata() {
    frmMain w;
    const std::string good = fx_->Write("good.rdx", "<SPSS>\r\nAGE\r\n  <RECODABLE>\r\nSEX\r\n  <RECODABLE>\r\nWGT\r\n  <WEIGHT>\r\n");
    Choose(sav_, good);
    w.mnuFileOpenMicrodata_Click();
    QVERIFY(State().Kel.OpenDlgSpec.Filter1.find("|SPSS compressed file (*.zsav)|*.zsav") != std::string::npos);
    QVERIFY2(fx_->messages.boxes.empty(), fx_->messages.boxes.empty() ? "" : fx_->messages.boxes[0].prompt.c_str());
    QCOMPARE(State().Kel.FileType, 4);
    QCOMPARE(State().Data.Metadata.NVar, 3);
    QCOMPARE(Var(1).Length, 3);
    // Missing codes are fitted to the variable's width: the number 98 is right-aligned in 3
    // places, while the string XX below is padded on the right. WGT has no missing code and keeps
    // an empty string.
    QCOMPARE(Var(1).Missing1, std::string(" 98"));
    QCOMPARE(Var(2).Missing1, std::string("XX "));
    QCOMPARE(Var(3).Length, 8);
    QCOMPARE(Var(3).Missing1, std::string());
    QCOMPARE(w.windowTitle().toStdString(), "ZE-VIREK : " + sav_);
    QVERIFY(!w.ListView1->isHidden());
    QVERIFY(w.mnuSpecifyCombinations->isEnabled());

    const std::string unknown = fx_->Write("unknown.rdx", "<SPSS>\r\nAGE\r\nFOO\r\n");
    Choose(sav_, unknown);
    w.mnuFileOpenMicrodata_Click();
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("Variable FOO not found in the system file"));
    // The failed open leaves the list of the earlier one on screen.
    QVERIFY(!w.ListView1->isHidden());

    const std::string broken = fx_->Write("broken.sav", "not a system file at all");
    Choose(broken, good);
    w.mnuFileOpenMicrodata_Click();
    QCOMPARE(fx_->messages.boxes.size(), size_t{2});
    // rfind with position 0 tests for a prefix, so the detail after the first line of the message
    // is left open.
    QVERIFY(fx_->messages.boxes[1].prompt.rfind("Error reading the SPSS-system file  0\r\n", 0) == 0);
    QCOMPARE(fx_->messages.boxes[1].style, kMsgCritical);
  }

  void theDataRunReadsTheDictionaryOfAnSpssPair() {
    const std::string meta = fx_->Write("pair.rdx", "<SPSS>\r\nAGE\r\n  <RECODABLE>\r\nNOTE\r\n");
    // The tokens have to be set before Form_Activate, which starts the data run from them.
    CommandLineTokens() = {sav_, meta};
    // The data run goes on to Combinations, whose Calculate exports the
    // cases for the engine to explore.
    fx_->modal.handlers["SpecCombi"] = [this](QDialog& d) {
      auto& combinations = static_cast<SpecCombi&>(d);
      QCOMPARE(Var(1).Length, 3);
      QCOMPARE(Var(2).Length, 300);
      combinations.lstAllVar->topLevelItem(0)->setSelected(true);
      combinations.cmdMoveAtoB_Click();
      combinations.cmdMoveBtoC_Click();
      // The engine's answers must be ready before cmdOK_Click, because that click makes it explore
      // the exported file.
      fx_->engine->SucceedLoading();
      fx_->engine->unsafe[1] = {0};
      fx_->engine->codes[1] = {};
      combinations.cmdOK_Click();
    };
    frmMain w;
    w.Form_Activate();
    QCOMPARE(State().Kel.FileType, 4);
    QCOMPARE(State().Data.Metadata.NVar, 2);
    QVERIFY(fx_->messages.boxes.empty());
    const std::string exported = State().Fn.TempDir + "/SPSSTemp.dat";
    QCOMPARE(fx_->engine->CallsOf("ExploreFile").at(0), "ExploreFile \"" + exported + "\"");
    QVERIFY(QFile::exists(QString::fromStdString(exported)));
    // AGE fills columns 1 to 3 of the export, so NOTE starts at 4.
    QCOMPARE(Var(2).StartPos, 4);
    QCOMPARE(State().Data.NTab, 1);
  }

  void thePickerOffersOnlyUnlistedVariablesWithTheirAttributes() {
    State().Kel.DataFile = sav_;
    State().Kel.MetaFile = fx_->Write("p.rdx", "<SPSS>\r\nAGE\r\n  <RECODABLE>\r\n");
    State().Kel.FilesChosen = 1;
    ResetGlobals();
    QVERIFY(LeesRDX());
    QVERIFY(OpenSpssFile(sav_));
    Specmetadata editor;
    editor.show();
    editor.cmdNew_Click();
    // AGE is already in the metadata, so the picker offers every variable of the file but that
    // one.
    QCOMPARE(editor.lstSPSSVar->count(), 13);
    QVERIFY(editor.lstSPSSVar->findItems(QStringLiteral("AGE"), Qt::MatchExactly).isEmpty());
    for (const char* name : {"SEX", "WGT", "INCOME", "HHID"}) {
      editor.lstSPSSVar->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0)->setSelected(true);
    }
    editor.cmdSPSSOK_Click();
    // AGE from the metadata file plus the four picked ones.
    QCOMPARE(State().Data.Metadata.NVar, 5);
    struct Expected {
      const char* name;
      int32_t length;
      int32_t decimals;
      const char* missing1;
      bool categorical;
      bool numeric;
      bool weight;
    };
    // Missing codes appear at full field width: -1 with 2 decimals in 8 places is "   -1.00", and
    // the blank code of HHID is five spaces. The order of the rows does not matter, as the loop
    // looks variables up by name.
    const Expected expected[] = {
        {"INCOME", 8, 2, "   -1.00", true, true, false},
        {"HHID", 5, 0, "     ", false, true, false},
        {"SEX", 3, 0, "XX ", true, false, false},
        {"WGT", 8, 2, "", false, true, true},
    };
    for (const Expected& e : expected) {
      // Stays 0 when the name is not found. The check for more than 1 also makes sure that AGE has
      // kept the first place.
      int32_t at = 0;
      for (int32_t i = 1; i <= State().Data.Metadata.NVar; ++i) {
        if (Var(i).Name == e.name) at = i;
      }
      QVERIFY2(at > 1, e.name);
      QCOMPARE(Var(at).Length, e.length);
      QCOMPARE(Var(at).Decimals, e.decimals);
      QCOMPARE(Var(at).Missing1, std::string(e.missing1));
      QCOMPARE(Var(at).IsCategorical, e.categorical);
      QCOMPARE(Var(at).IsNumeric, e.numeric);
      QCOMPARE(Var(at).IsWeight, e.weight);
      QCOMPARE(Var(at).SuppressWeight, 50);
    }
    editor.cmdNew_Click();
    // The four variables just added are no longer on offer: 13 - 4 = 9.
    QCOMPARE(editor.lstSPSSVar->count(), 9);
    QVERIFY(editor.lstSPSSVar->findItems(QStringLiteral("SEX"), Qt::MatchExactly).isEmpty());
    editor.cmdSPSSCancel_Click();
    QCOMPARE(State().Data.Metadata.NVar, 5);
  }

  void thePickerStopsAt450Variables() {
    State().Kel.DataFile = sav_;
    State().Kel.MetaFile = fx_->Write("p.rdx", "<SPSS>\r\nAGE\r\n  <RECODABLE>\r\n");
    State().Kel.FilesChosen = 1;
    ResetGlobals();
    QVERIFY(LeesRDX());
    QVERIFY(OpenSpssFile(sav_));
    Specmetadata editor;
    editor.show();
    // Leaves room for exactly one more variable, so a selection of several rows has to run into
    // the limit.
    State().Data.Metadata.NVar = kMaxVars - 1;
    editor.cmdNew_Click();
    for (int row = 0; row < editor.lstSPSSVar->count(); ++row) editor.lstSPSSVar->item(row)->setSelected(true);
    editor.cmdSPSSOK_Click();
    QCOMPARE(State().Data.Metadata.NVar, kMaxVars);
    // One message covers the whole selection, however many rows found no room.
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("No more than 450 variables are allowed"));
  }
};

QTEST_MAIN(SpssOpenTest)
#include "spss_open_qttest.moc"
