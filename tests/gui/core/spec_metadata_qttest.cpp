// The metadata editor and the open road: check messages, storing keeps the
// fields the window does not show, Cancel restores the backup with the file
// kind, Generate, the 450 limit, saving; the open dialog's guess and hint,
// and Open Microdata with a good and a bad metadata file.
#include "gui/core/spec_metadata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "gui/core/dlg_open_file.h"
#include "gui/core/frm_generate_param.h"
#include "gui/core/frm_main.h"
#include "gui/core/metadata_file.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

// AGE takes columns 1 to 3 and has three missing codes, SEX takes column 4 and has one. The data
// line "1239" therefore reads as AGE 123 and SEX 9.
const char* kFixed = "AGE 1 3 \"999\" \"998\" \"997\"\r\n  <RECODABLE>\r\nSEX 4 1 \"9\"\r\n  <RECODABLE>\r\n";

// The index counts from 1, as the metadata does. The reference points into the shared working
// state, so a test sees at once what the editor has stored there.
VarRec& Var(int i) { return State().Data.Metadata.Var[i]; }

}  // namespace

class SpecMetadataTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;

  // LeesRDX takes no arguments: the paths, the file kind and the chosen flag must be in the state
  // before it reads the metadata.
  void Open(const std::string& meta, int32_t fileType = 1) {
    State().Kel.DataFile = fx_->Write("d.asc", "1239\r\n");
    State().Kel.MetaFile = fx_->Write("d.rdx", meta);
    State().Kel.FileType = fileType;
    State().Kel.FilesChosen = 1;
    ResetGlobals();
    QVERIFY(LeesRDX());
  }

 private slots:
  // Qt Test runs this before each test function and again for each data row, so queued answers,
  // recorded messages and written files do not carry over from one to the next.
  void init() { fx_ = std::make_unique<WindowFixture>(); }
  void cleanup() { fx_.reset(); }

  void lookingAtAVariableKeepsWhatTheWindowDoesNotShow() {
    Open(kFixed);
    // These three values are not in kFixed. They go straight into the state before the editor is
    // built, so a later loss can only come from the editor storing the variable.
    Var(1).RoundingBase = 5;
    Var(1).PramOption = 1;
    Var(1).ChangeFileNo = 2;
    Specmetadata editor;
    editor.show();
    // The editor starts on the first variable. Variables count from 1 here, while the rows of the
    // list count from 0.
    QCOMPARE(editor.CurrentVariable(), 1);
    editor.lstVariables->setCurrentRow(1);  // stores AGE unchanged
    QCOMPARE(Var(1).Missing3, std::string("997"));
    QCOMPARE(Var(1).RoundingBase, 5.0);
    QCOMPARE(Var(1).ChangeFileNo, 2);
    // Storing on a row change must not count as an edit when the boxes still hold what was loaded.
    QVERIFY(!editor.Changed());
    editor.lstVariables->setCurrentRow(0);
    // A new name has nothing to do with the missing codes, so the third code, 997, has to survive
    // this store.
    editor.VarName->setText(QStringLiteral("AGE2"));
    editor.lstVariables->setCurrentRow(1);
    QCOMPARE(Var(1).Name, std::string("AGE2"));
    QCOMPARE(Var(1).Missing3, std::string("997"));
    QCOMPARE(Var(1).PramOption, 1);
    QVERIFY(editor.Changed());
    editor.lstVariables->setCurrentRow(0);
    // Editing a missing code the window does show is the other case: after 999 becomes 990, the
    // old third code is dropped. RoundingBase still stays, so only the missing codes are affected.
    editor.txtMiss1->setText(QStringLiteral("990"));
    editor.lstVariables->setCurrentRow(1);
    QCOMPARE(Var(1).Missing3, std::string(""));
    QCOMPARE(Var(1).RoundingBase, 5.0);
  }

  // Each row gives a metadata text, its file kind, the message expected when the editor opens
  // (empty for none), the style of that box and the variable the editor should stand on
  // afterwards.
  void checkMessages_data() {
    QTest::addColumn<QString>("meta");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("current");
    // A covers columns 1 to 3 and B columns 3 to 4, so they share column 3.
    QTest::newRow("overlap") << "A 1 3 \"9\"\r\nB 3 2 \"9\"\r\n" << 1 << "Variable A and variable B overlap" << 16 << 1;
    // The lengths are those of the row above, 3 and 2, but kind 2 gives no start positions, so
    // there is nothing that could overlap.
    QTest::newRow("no overlap when free") << "A 3 \"9\"\r\nB 2 \"9\"\r\n" << 2 << "" << 0 << 1;
    // The related variable is written as "b" while the variable is called B, so the names are
    // compared with their case.
    QTest::newRow("related unknown by case")
        << "A 1 1 \"9\"\r\n  <RELATED> \"b\"\r\nB 2 1 \"9\"\r\n" << 1 << "Incorrect related variable for variable A" << 16 << 1;
    // This text is valid as it stands. The test puts the bad name in after reading, and the editor
    // is expected to move to variable 2, where the fault lies.
    QTest::newRow("illegal name") << "A 1 1 \"9\"\r\nB 2 1 \"9\"\r\n" << 1 << "Illegal name for variable 2" << 0 << 2;
  }
  void checkMessages() {
    QFETCH(QString, meta);
    QFETCH(int, fileType);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(int, current);
    Open(meta.toStdString(), fileType);
    // The name is set in the state and not in the file, so that the editor's own check meets it
    // and not the reader of the metadata.
    if (message.startsWith(QStringLiteral("Illegal name"))) Var(2).Name = "<B>";
    Specmetadata editor;
    // No button is clicked in this test: opening the editor is enough to run the check.
    editor.show();
    if (message.isEmpty()) {
      QVERIFY(fx_->messages.boxes.empty());
      return;
    }
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(QString::fromStdString(fx_->messages.boxes[0].prompt), message);
    QCOMPARE(fx_->messages.boxes[0].style, style);
    QCOMPARE(editor.CurrentVariable(), current);
    // Reporting a fault and moving to its variable is not an edit.
    QVERIFY(!editor.Changed());
  }

  void aQuoteInAMissingCodeIsRefusedOnOk() {
    Open(kFixed);
    Specmetadata editor;
    editor.show();
    // Missing codes stand between double quotes in the metadata file, so a code that holds a quote
    // could not be read back. No row change precedes OK, which means OK must look at the boxes of
    // the current variable itself.
    editor.txtMiss2->setText(QStringLiteral("9\"8"));
    editor.OKButton_Click();
    QCOMPARE(fx_->messages.boxes.back().prompt, std::string("Illegal missing value for variable AGE"));
    QVERIFY(editor.isVisible());
  }

  void cancelRestoresVariablesAndTheFileKind() {
    Open(kFixed);
    Specmetadata editor;
    editor.show();
    // Deleting works on the shared state at once, not on a private copy. That is why Cancel needs
    // a backup to put back.
    editor.cmdDelete_Click();
    QCOMPARE(State().Data.Metadata.NVar, 1);
    editor.cmbFileType->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it. Index 1 stands for file kind 2.
    editor.cmbFileType->activated(1);
    QCOMPARE(State().Kel.FileType, 2);
    QVERIFY(editor.txtSeparator->isVisible());
    editor.CancelButton_Click();
    QCOMPARE(fx_->messages.boxes.back().prompt, std::string("All changes have been removed"));
    QCOMPARE(State().Data.Metadata.NVar, 2);
    QCOMPARE(Var(1).Name, std::string("AGE"));
    // The file kind lives in Kel and not in the metadata record, so restoring the variables alone
    // would leave it at 2.
    QCOMPARE(State().Kel.FileType, 1);
  }

  void typeOptionsSetTheCheckBoxes() {
    Open(kFixed);
    Specmetadata editor;
    editor.show();
    // Real clicks are used so that the buttons' own signals do the work. Option 2 leaves a
    // numerical variable that is not categorical, and without categories the identification level
    // is closed.
    QTest::mouseClick(editor.optStatus[2], Qt::LeftButton);
    QVERIFY(!editor.chkCategorical->isChecked());
    QVERIFY(editor.chkNumerical->isChecked());
    QVERIFY(!editor.cmbIdLevel->isEnabled());
    QTest::mouseClick(editor.optStatus[0], Qt::LeftButton);
    QVERIFY(!editor.chkCategorical->isChecked());
    QVERIFY(!editor.chkNumerical->isChecked());
    // The check is on the widget around the box: disabling a parent in Qt also disables the boxes
    // within it.
    QVERIFY(!editor.txtMiss1->parentWidget()->isEnabled());
  }

  void newVariablesStopAt450() {
    Open(kFixed);
    Specmetadata editor;
    editor.show();
    editor.cmdNew_Click();
    QCOMPARE(State().Data.Metadata.NVar, 3);
    // AGE was current, so the new variable lands directly behind it at 2 and not at the end of the
    // list, and becomes the current one.
    QCOMPARE(Var(2).Name, std::string("New"));
    QCOMPARE(Var(2).SuppressWeight, 50);
    QCOMPARE(editor.CurrentVariable(), 2);
    // Only the count is raised to the limit, which spares adding variables one by one. The refused
    // click must leave it unchanged.
    State().Data.Metadata.NVar = kMaxVars;
    editor.cmdNew_Click();
    QCOMPARE(State().Data.Metadata.NVar, kMaxVars);
    QCOMPARE(fx_->messages.boxes.back().prompt, std::string("No more than 450 variables are allowed"));
  }

  void generateMakesVariablesFromTheHeaderLine() {
    // No metadata is written or read here, unlike in Open: the variables have to come from the
    // header line of the data file.
    State().Kel.DataFile = fx_->Write("p.csv", "a,\"b\",c\r\n1,2,3\r\n");
    State().Kel.FileType = 3;
    State().Kel.FilesChosen = 1;
    ResetGlobals();
    // The handler plays the user while the parameter dialog is open. It must be registered before
    // cmdGenerate_Click, because that call opens the dialog and returns only after it is closed.
    fx_->modal.handlers["frmGenerateParam"] = [](QDialog& d) {
      auto& p = static_cast<frmGenerateParam&>(d);
      // A field length of 0 must be refused with the dialog still open, so that the second try
      // with 5 happens in the same dialog.
      p.txtFieldLength->setText(QStringLiteral("0"));
      p.OKButton_Click();  // refused
      QVERIFY(p.isVisible());
      p.txtFieldLength->setText(QStringLiteral("5"));
      QTest::mouseClick(p.OKButton, Qt::LeftButton);
    };
    Specmetadata editor;
    editor.show();
    QVERIFY(editor.cmdGenerate->isEnabled());
    editor.cmdGenerate_Click();
    QCOMPARE(State().Data.Metadata.NVar, 3);
    // The quotes around b in the header are not part of the name.
    QCOMPARE(Var(2).Name, std::string("b"));
    QCOMPARE(Var(3).Length, 5);
    QCOMPARE(Var(1).Missing1, std::string("."));
    QVERIFY(Var(1).IsCategorical);
    // This is still the message of the refused length 0, so neither the second try nor the
    // generating raised another one.
    QCOMPARE(fx_->messages.boxes.back().prompt, std::string("illegal input value"));
    // One field too many on the data line.
    fx_->Write("p.csv", "a,\"b\",c\r\n1,2,3,4\r\n");
    // Three variables now face the four fields 1,2,3,4. The data file was rewritten after
    // Generate, so OK has to read it again to notice.
    editor.OKButton_Click();
    QCOMPARE(fx_->messages.boxes.back().prompt,
             std::string("Number of fields does not correspond to the metadata description"));
    QVERIFY(editor.isVisible());
  }

  void savingWritesTheFileOrKeepsTheName() {
    Open(kFixed);
    const std::string oldMeta = State().Kel.MetaFile;
    {
      Specmetadata editor;
      editor.show();
      // Moving AGE below SEX is the change that makes OK ask whether to save.
      editor.cmdDown_Click();
      // Answers must be queued before the click that uses them. No file name is queued, so the
      // save dialog ends without one; the editor closes all the same and the metadata name stays
      // as it was.
      fx_->messages.answers.push_back(kAnswerYes);
      editor.OKButton_Click();  // the save dialog is dismissed
      QVERIFY(!editor.isVisible());
      QCOMPARE(State().Kel.MetaFile, oldMeta);
      QCOMPARE(fx_->dialogs.requests.back().title, std::string("Save VIREK metadata"));
      // The request must be for a save dialog, not an open dialog.
      QVERIFY(!fx_->dialogs.requests.back().open);
    }
    {
      Specmetadata editor;
      editor.show();
      // The first editor left SEX above AGE in the state, so this one starts on SEX.
      editor.cmdUp_Click();  // at the top: nothing changes
      QVERIFY(!editor.Changed());
      // Moving SEX down brings back the order AGE, SEX, which is why the saved file is expected to
      // begin with AGE.
      editor.cmdDown_Click();
      fx_->messages.answers.push_back(kAnswerYes);
      // The folder "missing" is never made, so writing there fails.
      const std::string bad = fx_->Dir() + "/missing/x.rdx";
      fx_->dialogs.names.push_back(bad);
      editor.OKButton_Click();
      QCOMPARE(fx_->messages.boxes.back().prompt, "Unable to write metadata file " + bad);
      // After a failed write the editor stays open with its changes still marked, so that OK can
      // be tried again under another name.
      QVERIFY(editor.isVisible());
      QVERIFY(editor.Changed());
      // Every OK with changes asks again, so each attempt needs its own answer and its own file
      // name in the queues.
      fx_->messages.answers.push_back(kAnswerYes);
      const std::string good = fx_->Dir() + "/new.rdx";
      fx_->dialogs.names.push_back(good);
      editor.OKButton_Click();
      QCOMPARE(State().Kel.MetaFile, good);
      // A search from position 0 that returns 0 means "starts with". On failure the whole file is
      // printed.
      QVERIFY2(fx_->Read(good).rfind("AGE 1  3 ", 0) == 0, fx_->Read(good).c_str());
    }
  }

  void theOpenDialogGuessesTheMetadata() {
    const std::string data = fx_->Write("data.text", "1\r\n");
    // The extension is in capitals on purpose: the guess must return the name as it stands on
    // disk.
    const std::string meta = fx_->Write("data.RDX", "A 1 1 \"9\"\r\n");
    QCOMPARE(GuessMetadataName(data), meta);
    // data.RDX lies beside it with the same stem, yet this name gets an empty guess.
    QCOMPARE(GuessMetadataName(fx_->Dir() + "/data.longer"), std::string());
    dlgOpenFile dialog;
    dialog.show();
    QVERIFY(!dialog.lblInfo->isVisible());
    fx_->dialogs.names.push_back(data);
    // Choosing the microdata also fills in the guessed metadata and makes OK the default button.
    dialog.btnOpenMicrodata_Click();
    QCOMPARE(dialog.txtMetaData->text().toStdString(), meta);
    QVERIFY(dialog.OKButton->isDefault());
    QVERIFY(dialog.lblInfo->text().startsWith(QStringLiteral("For changing/inspecting the metadata")));
    // The hint follows the text of the box itself: clearing it is enough to change the hint,
    // without any click.
    dialog.txtMetaData->clear();
    QVERIFY(dialog.lblInfo->text().startsWith(QStringLiteral("As no metadata file has been specified")));
    dialog.txtMicrodata->clear();
    // Without a microdata name OK must not close the dialog.
    dialog.OKButton_Click();
    QVERIFY(dialog.isVisible());
  }

  void openMicrodataWithGoodAndBadMetadata() {
    frmMain w;
    const std::string data = fx_->Write("m.asc", "1239\r\n");
    const std::string good = fx_->Write("m.rdx", kFixed);
    const std::string bad = fx_->Write("bad.rdx", "AGE 1 x\r\n");
    // The inner handler keeps copies of both names, because it runs later, when the menu opens the
    // dialog and choose has long returned.
    auto choose = [this](const std::string& d, const std::string& m) {
      fx_->modal.handlers["dlgOpenFile"] = [d, m](QDialog& dlg) {
        auto& o = static_cast<dlgOpenFile&>(dlg);
        o.txtMicrodata->setText(QString::fromStdString(d));
        o.txtMetaData->setText(QString::fromStdString(m));
        o.OKButton_Click();
      };
    };
    choose(data, good);
    w.mnuFileOpenMicrodata_Click();
    QCOMPARE(State().Data.Metadata.NVar, 2);
    QCOMPARE(w.windowTitle().toStdString(), "ZE-VIREK : " + data);
    // The extension is kept without its dot. The next open dialog puts it first in its filter,
    // which is checked below as "(*.asc)|*.asc|".
    QCOMPARE(State().Kel.MicroExt, std::string("asc"));
    QVERIFY(w.mnuSpecifyCombinations->isEnabled());
    QCOMPARE(fx_->settings.GetSetting("tib", "Datafile", ""), data);
    // Pretend tables were computed and shown.
    State().Data.NTab = 1;
    // With a table count of 1 the recode menu opens. The list item added next gives the second
    // open something visible to clear away.
    w.ActivateMenus();
    new QTreeWidgetItem(w.ListView1, QStringList{QStringLiteral("AGE")});
    QVERIFY(w.mnuModifyGlobalRecode->isEnabled());

    choose(data, bad);
    w.mnuFileOpenMicrodata_Click();
    QCOMPARE(State().Kel.OpenDlgSpec.Filter1.rfind("(*.asc)|*.asc|", 0), size_t{0});
    QCOMPARE(fx_->messages.boxes.back().prompt,
             std::string("The metadata file is not correct\r\nPlease correct it first or specify the correct file"));
    // The failed open has already ended the earlier session: its list is empty and its menus are
    // closed, while the data file name remains.
    QCOMPARE(w.ListView1->topLevelItemCount(), 0);
    QVERIFY(!w.mnuModifyGlobalRecode->isEnabled());
    QCOMPARE(State().Kel.DataFile, data);
    // The engine is cleaned once for each open, the failing one included.
    QCOMPARE(fx_->engine->cleanAllCalls, 2);
  }

  void invalidMetadataOpensTheEditorAndIsDroppedWhenNotMended() {
    frmMain w;
    const std::string data = fx_->Write("o.asc", "1239\r\n");
    // The file can be read, but A and B share column 3, so it fails the check and not the reading.
    const std::string meta = fx_->Write("o.rdx", "A 1 3 \"9\"\r\nB 3 2 \"9\"\r\n");
    fx_->modal.handlers["dlgOpenFile"] = [data, meta](QDialog& dlg) {
      auto& o = static_cast<dlgOpenFile&>(dlg);
      o.txtMicrodata->setText(QString::fromStdString(data));
      o.txtMetaData->setText(QString::fromStdString(meta));
      o.OKButton_Click();
    };
    bool editorShown = false;
    // The flag is captured by reference, which works because the handler runs inside the menu call
    // below, while this test function is still active.
    fx_->modal.handlers["Specmetadata"] = [&editorShown](QDialog& d) {
      editorShown = true;
      static_cast<Specmetadata&>(d).CancelButton_Click();
    };
    w.mnuFileOpenMicrodata_Click();
    QVERIFY(editorShown);
    // The main window speaks first, then the editor gives its own message as it opens.
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("Errors in metadata specification\r\ncorrect them first"));
    QCOMPARE(fx_->messages.boxes[1].prompt, std::string("Variable A and variable B overlap"));
    // Cancel leaves the overlap in place, so the variables are dropped. Metadata can still be
    // specified, but combinations cannot without variables.
    QCOMPARE(State().Data.Metadata.NVar, 0);
    QVERIFY(w.mnuSpecifyMetafile->isEnabled());
    QVERIFY(!w.mnuSpecifyCombinations->isEnabled());
  }

  // The labels "1:" and "2:" read like their boxes whichever variable came
  // before: a household identifier, a weight or another variable.
  void theMissingsLabelsFollowTheirBoxes() {
    Open("HHID 1 2\r\n  <HOUSE_ID>\r\nAGE 3 3 \"999\"\r\n  <RECODABLE>\r\nW 6 2\r\n  <WEIGHT>\r\n"
         "SEX 8 1 \"9\"\r\n  <RECODABLE>\r\n");
    Specmetadata editor;
    editor.show();
    // The order reaches row 0 from AGE and from W, row 1 from HHID and from W, and row 2 from SEX
    // and from AGE, so a label left over from the previous variable would show.
    for (int row : {0, 1, 0, 3, 2, 1, 2, 0}) {
      editor.lstVariables->setCurrentRow(row);
      // Rows count from 0: row 1 is AGE and row 3 is SEX, the two variables that have missing
      // codes.
      const bool open = row == 1 || row == 3;
      QCOMPARE(editor.txtMiss1->isEnabled(), open);
      QCOMPARE(editor.lblMiss1->isEnabled(), open);
      QCOMPARE(editor.lblMiss2->isEnabled(), editor.txtMiss2->isEnabled());
    }
  }

  void theEditorRendersWithoutOverlap() {
    Open(kFixed);
    Specmetadata editor;
    editor.show();
    // The frames are found by object name. Renaming one means changing it here too, as findChild
    // returns null for a name it does not know.
    const QList<QWidget*> tops = {editor.lstVariables, editor.findChild<QWidget*>(QStringLiteral("fraAttributes")),
                                  editor.findChild<QWidget*>(QStringLiteral("fraOptions")),
                                  editor.findChild<QWidget*>(QStringLiteral("fraType")),
                                  editor.findChild<QWidget*>(QStringLiteral("fraCategories")),
                                  editor.findChild<QWidget*>(QStringLiteral("fraMissings")), editor.OKButton,
                                  editor.CancelButton, editor.cmdNew, editor.cmdGenerate};
    for (int i = 0; i < tops.size(); ++i) {
      // A widget's geometry is relative to its parent, so the list may hold only direct children
      // of the editor; otherwise neither this check nor the next would mean anything.
      QVERIFY(editor.rect().contains(tops[i]->geometry()));
      // Starting at i + 1 compares each pair once: ten widgets give 45 pairs.
      for (int j = i + 1; j < tops.size(); ++j) {
        QVERIFY2(!tops[i]->geometry().intersects(tops[j]->geometry()),
                 qPrintable(tops[i]->objectName() + QStringLiteral(" / ") + tops[j]->objectName()));
      }
    }
    // The picture is optional: without the variable nothing is written and the test is the same.
    const QByteArray shots = qgetenv("ZEV_SCREENSHOTS");
    if (!shots.isEmpty()) editor.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/Specmetadata.png"));
  }
};

QTEST_MAIN(SpecMetadataTest)
#include "spec_metadata_qttest.moc"
