// The recode window on the real engine (REGION and SEX of the protect
// fixture, one table) and, where a call must not happen or a way of closing
// is counted, on the fake engine: Apply, a failing Apply that leaves the
// variable unrecoded, Truncate and Undo, PRAM switched off by a recode, the
// risk state, saving the rules when leaving a variable, reading recode
// files, and ApplyRecode once whichever way the window closes.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <memory>

#include "engine/newzevir_ctrl.h"
#include "gui/core/dlg_virek_input.h"
#include "gui/core/frm_main.h"
#include "gui/protect/frm_global_recode.h"
#include "protect_fixture.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

// Each slot drives a recode window through its public controls and handlers, then checks what that
// leaves in the shared State(), in the engine, in the files written and in the boxes the fixture
// recorded. Handlers run to their end inside the call, so message answers, file names and dialog
// handlers have to be queued before the action that asks for them. The slots share no data,
// because init and cleanup rebuild the fixture, the globals and the loaded engine round each one.
class GlobalRecodeTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  // The windows take the engine by reference, so a window must be gone before cleanup resets this
  // pointer. The slots keep their windows as locals for that reason.
  std::unique_ptr<zev::NewZeVirCtrl> engine_;

  std::string LastBox() const { return fx_->messages.LastPrompt(); }
  // Gives a reference into the global metadata, so a slot can set up a state by hand, such as
  // Recoded without any recoding, and read what the window wrote.
  VarRec& Var(int32_t v) { return State().Data.Metadata.Var[v]; }
  // The truncation answer typed into the input dialog.
  void Answer(const QString& text) {
    // The handler stays installed until the next Answer replaces it. The text is captured by value
    // because the lambda runs later, when the truncation shows its dialog.
    fx_->modal.handlers["dlgVirekInput"] = [text](QDialog& d) {
      auto& input = static_cast<dlgVirekInput&>(d);
      input.TxtInput->setText(text);
      input.OKButton_Click();
    };
  }
  // Codes of a variable as the engine now counts them.
  int32_t EngineCodes(int32_t v) {
    // The engine is asked to prepare the variable only to obtain the count it writes to n. The
    // close that follows ends that prepare, so the helper can be called between other steps.
    int32_t n = 0;
    engine_->UnsafeVariablePrepare(v, n);
    engine_->UnsafeVariableClose(v);
    return n;
  }

 private slots:
  void init() {
    // The fixture comes first because loading needs its directory. The globals are reset before
    // the load, not after it, so that the reset cannot wipe what the load sets up.
    fx_ = std::make_unique<WindowFixture>();
    ResetGlobals();
    engine_ = std::make_unique<zev::NewZeVirCtrl>();
    QVERIFY(LoadProtectData(*engine_, fx_->Dir()));
  }
  void cleanup() {
    // The engine was loaded from the fixture's directory, so it is released before the fixture
    // goes.
    engine_.reset();
    fx_.reset();
  }

  void loadSelectsTheRowAndAnUnknownRowSelectsNothing() {
    // The second argument is a row of the list counted from 1, not a variable number. Row 2 of the
    // two rows is SEX.
    frmGlobalRecode w(*engine_, 2);
    QCOMPARE(w.lstVariables->topLevelItemCount(), 2);
    QCOMPARE(w.CurrentVar, kSex);
    QVERIFY(!w.cmdApply->isEnabled());
    QVERIFY(!w.cmdTruncate->isEnabled());  // SEX is not truncable
    // Row 7 does not exist in a list of two, and a CurrentVar of 0 stands for no variable. ZoekVar
    // still returns true then and leaves the 0 as it is.
    frmGlobalRecode none(*engine_, 7);
    QCOMPARE(none.CurrentVar, 0);
    QVERIFY(none.lstVariables->currentItem() == nullptr);
    QVERIFY(none.ZoekVar(false));
    QCOMPARE(none.CurrentVar, 0);
  }

  void applyMarksTheRowAndAFailureShowsItUnrecoded() {
    {
      frmGlobalRecode w(*engine_, 1);
      w.txtRecodeFile->setPlainText(QStringLiteral("   1: 1-2\n  2: 3-4"));
      QVERIFY(w.cmdApply->isEnabled());
      w.cmdApply_Click();
      QTreeWidgetItem* row = w.lstVariables->topLevelItem(0);
      QCOMPARE(row->text(0), QStringLiteral("R"));
      QCOMPARE(row->foreground(1).color(), QColor(Qt::red));
      QVERIFY(w.cmdUndo->isEnabled());
      QCOMPARE(w.txtWarning->toPlainText(), QStringLiteral("Recode OK"));
      QCOMPARE(w.txtRecodeFile->toPlainText(), QStringLiteral("1: 1-2\n2: 3-4"));  // sent without the blanks
      QVERIFY(Var(kRegion).Recoded);

      // A syntax error on line 2 drops the recoding in the engine: the
      // window shows the variable unrecoded and puts the caret on the fault.
      w.txtRecodeFile->setPlainText(QStringLiteral("1: 1-2\n2: 3 4"));
      w.cmdApply_Click();
      // A search that may only match at index 0 is a prefix test. The position that follows
      // depends on the engine, so it is not fixed here.
      QVERIFY(LastBox().rfind("Error in recoding; line 2 pos ", 0) == 0);
      QCOMPARE(fx_->messages.boxes.back().style, kMsgCritical);
      QVERIFY(w.txtWarning->toPlainText().startsWith(QStringLiteral("Hard error error in recoding; line 2 pos ")));
      QCOMPARE(row->text(0), QString());
      QVERIFY(!Var(kRegion).Recoded);
      QVERIFY(!w.cmdUndo->isEnabled());
      const QString text = w.txtWarning->toPlainText();
      const int pos = text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1).toInt();
      const QTextCursor caret = w.txtRecodeFile->textCursor();
      QCOMPARE(caret.blockNumber(), 1);
      QCOMPARE(caret.positionInBlock(), pos - 1);
      QCOMPARE(w.txtRecodeFile->toPlainText(), QStringLiteral("1: 1-2\n2: 3 4"));  // the text stays
      fx_->messages.answers.push_back(kAnswerNo);  // the rules changed since the start
      w.cmdClose_Click();
    }
    // After closing, the tables count the unrecoded codes (4 and missing).
    QCOMPARE(EngineCodes(kRegion), 5);
  }

  void theCaretFindsTheCharacterHoldingTheFaultyByte() {
    FakeEngine fake;
    fake.doRecodeLine = 2;
    fake.doRecodePos = 5;  // the byte after the two bytes of "é"
    frmGlobalRecode w(fake, 1);
    w.txtRecodeFile->setPlainText(QString::fromUtf8("1: 1\n\xC3\xA9: 3 4"));
    w.cmdApply_Click();
    const QTextCursor caret = w.txtRecodeFile->textCursor();
    QCOMPARE(caret.blockNumber(), 1);
    // The four bytes before the digit decode to three characters where the local encoding is
    // UTF-8, and to four where it takes one character per byte. The expected caret column follows
    // the encoding the test runs under.
    QCOMPARE(caret.positionInBlock(), QString::fromLocal8Bit("\xC3\xA9: ").size() == 3 ? 3 : 4);
    // The box separates its lines with LF, but the engine is handed CR LF between them and none at
    // the end.
    QCOMPARE(fake.calls.front(), std::string("DoRecode 1 [1: 1\r\n\xC3\xA9: 3 4] [] []"));
  }

  void truncateAndUndo() {
    frmGlobalRecode w(*engine_, 1);
    QVERIFY(w.cmdTruncate->isEnabled());
    // The digits cut off must be fewer than the field's width, so 2 of 2 is refused and 1 of 2 is
    // accepted further down.
    Answer(QStringLiteral("2"));  // the width of REGION
    w.cmdTruncate_Click();
    QCOMPARE(LastBox(), std::string("You cannot truncate more digits that the width of the field.\r\nNo truncation"));
    QVERIFY(!Var(kRegion).Recoded);
    // A number with a comma is not a whole number of digits, so it gets the other refusal, shown
    // as information.
    Answer(QStringLiteral("1,5"));
    w.cmdTruncate_Click();
    QCOMPARE(LastBox(), std::string("Illegal input! No truncation"));
    QCOMPARE(fx_->messages.boxes.back().style, kMsgInformation);
    // This edit gives the truncation something to save and to clear: after it succeeds, both this
    // box and the rules box must be empty.
    w.txtMiss1->setText(QStringLiteral("9"));
    fx_->messages.answers.push_back(kAnswerNo);  // the boxes changed: saved silently
    Answer(QStringLiteral("1"));
    w.cmdTruncate_Click();
    QCOMPARE(w.lstVariables->topLevelItem(0)->text(0), QStringLiteral("T"));
    QCOMPARE(Var(kRegion).TruncDigits, 1);
    QVERIFY(w.txtMiss1->text().isEmpty());
    QVERIFY(w.txtRecodeFile->toPlainText().isEmpty());
    QVERIFY(w.cmdUndo->isEnabled());
    // Undo has to clear both traces of the truncation, the mark in the row and TruncDigits, and
    // then disable its own button.
    w.cmdUndo_Click();
    QCOMPARE(w.lstVariables->topLevelItem(0)->text(0), QString());
    QVERIFY(!Var(kRegion).Recoded);
    QCOMPARE(Var(kRegion).TruncDigits, 0);
    QVERIFY(!w.cmdUndo->isEnabled());
  }

  void theWidthRefusalMakesNoEngineCall() {
    FakeEngine fake;
    frmGlobalRecode w(fake, 1);
    // Five digits exceed the width of 2. The empty call list also shows that opening the window
    // recorded no engine call.
    Answer(QStringLiteral("5"));
    w.cmdTruncate_Click();
    QVERIFY(fake.calls.empty());
    // A failing truncation shows the variable unrecoded.
    Var(kRegion).Recoded = true;
    // Set by hand so that the failing call has something to clear; without it the zero checked
    // below would prove nothing.
    Var(kRegion).TruncDigits = 1;
    Answer(QStringLiteral("1"));
    w.cmdTruncate_Click();
    QCOMPARE(fake.calls, std::vector<std::string>({"DoTruncate 1 1"}));
    QCOMPARE(LastBox(), std::string("Truncate failed\r\nNo truncation"));
    QVERIFY(!Var(kRegion).Recoded);
    QCOMPARE(Var(kRegion).TruncDigits, 0);
  }

  void recodingAPramVariableSwitchesItsPramOff() {
    // The engine takes PRAM settings between opening and closing the variable: first the variable,
    // then a value of 80 for codes 1 to 4, then the close.
    QVERIFY(engine_->SetPramVar(kRegion, -1, false));
    for (int k = 1; k <= 4; ++k) QVERIFY(engine_->SetPramValue(k, 80));
    QVERIFY(engine_->ClosePramVar(kRegion));
    // The metadata keeps its own PRAM fields beside the engine's. They are set here so that both
    // sides have PRAM on before the recode, and both are checked after it.
    Var(kRegion).PramOption = 1;
    Var(kRegion).PramBandwidth = -1;
    frmGlobalRecode w(*engine_, 1);
    w.txtRecodeFile->setPlainText(QStringLiteral("1: 1-2"));
    w.cmdApply_Click();
    QCOMPARE(LastBox(), std::string("PRAM of REGION has been switched off; specify it again for its new codes"));
    QCOMPARE(Var(kRegion).PramOption, 0);
    QCOMPARE(Var(kRegion).PramBandwidth, 0);
    std::string code;
    int32_t perc = 0;
    // perc starts at 0, so the -1 must come from the engine and shows that the 80 set above is
    // gone.
    QVERIFY(engine_->GetVarCode(kRegion, 1, code, perc));
    QCOMPARE(perc, -1);
  }

  void applyAndTruncateResetTheRiskStateUndoDoesNot() {
    ZeVirekData& d = State().Data;
    // Fills two risk tables with values that differ from the reset ones, 10 against 50 and true
    // against false, so that a reset can be told from no change.
    auto spoil = [&d] {
      d.NRiskTables = 2;
      d.HHRiskValid = true;
      for (int t = 1; t <= 2; ++t) d.RiskTables[t].IndSliderPos = d.RiskTables[t].HHSliderPos = 10;
    };
    // Looks at the individual slider of table 1 and the household slider of table 2, which covers
    // both tables and both kinds of slider with two checks.
    auto reset = [&d] {
      return !d.HHRiskValid && d.RiskTables[1].IndSliderPos == 50 && d.RiskTables[2].HHSliderPos == 50;
    };
    FakeEngine fake;  // every call fails: the reset happens before it
    frmGlobalRecode w(fake, 1);
    spoil();
    w.txtRecodeFile->setPlainText(QStringLiteral("1: 1"));
    w.cmdApply_Click();
    QVERIFY(reset());
    spoil();
    // 9 is more than the width, so this truncation is refused before any engine call. The risk
    // state is reset all the same, which puts the reset ahead of the width check.
    Answer(QStringLiteral("9"));
    w.cmdTruncate_Click();
    QVERIFY(reset());
    spoil();
    w.cmdUndo_Click();
    QVERIFY(d.HHRiskValid);
    QCOMPARE(d.RiskTables[1].IndSliderPos, 10);
  }

  void leavingAVariableKeepsItsRules() {
    frmGlobalRecode w(*engine_, 1);
    w.txtRecodeFile->setPlainText(QStringLiteral("1: 1-2\n2: 3-4"));
    w.txtMiss2->setText(QStringLiteral("98"));
    fx_->messages.answers.push_back(kAnswerNo);
    // Moving the selection is what triggers the question and the save, both for the variable being
    // left. Only then does CurrentVar move on to SEX.
    w.lstVariables->setCurrentItem(w.lstVariables->topLevelItem(1));
    QCOMPARE(w.CurrentVar, kSex);
    const std::string ze = fx_->Dir() + "/ZE1.grc";
    QCOMPARE(Var(kRegion).RecodeFile, ze);
    // The rules go out one per line with CR LF, and the second missing code is written even though
    // the first box is empty.
    QCOMPARE(fx_->Read(ze), std::string("1: 1-2\r\n2: 3-4\r\n<MISSING>  98\r\n"));
    // Remembered so that the way back can be shown to add no box.
    const size_t boxes = fx_->messages.boxes.size();
    QCOMPARE(fx_->messages.boxes.back().title, std::string("VIREK-recodefiles"));
    QCOMPARE(fx_->messages.boxes.back().style, kMsgYesNo);
    // Back to REGION: nothing was changed on SEX, so nothing is asked.
    w.lstVariables->setCurrentItem(w.lstVariables->topLevelItem(0));
    QCOMPARE(fx_->messages.boxes.size(), boxes);

    // Yes with the dialog cancelled writes the fixed file as well.
    w.txtRecodeFile->setPlainText(QStringLiteral("1: 1"));
    // No file name is queued, so the save dialog counts as cancelled.
    fx_->messages.answers.push_back(kAnswerYes);
    w.lstVariables->setCurrentItem(w.lstVariables->topLevelItem(1));
    QCOMPARE(fx_->dialogs.requests.back().title, std::string("Save global recode file"));
    QVERIFY(!fx_->dialogs.requests.back().open);
    QCOMPARE(Var(kRegion).RecodeFile, ze);
    // The 98 typed earlier is not written again: the missing-code box was emptied on the way to
    // SEX and back, as REGION was never recoded.
    QCOMPARE(fx_->Read(ze), std::string("1: 1\r\n"));

    // Yes with a name writes there.
    w.lstVariables->setCurrentItem(w.lstVariables->topLevelItem(0));
    w.txtRecodeFile->setPlainText(QStringLiteral("1: 2"));
    const std::string chosen = fx_->Dir() + "/region.grc";
    fx_->dialogs.names.push_back(chosen);
    fx_->messages.answers.push_back(kAnswerYes);
    w.lstVariables->setCurrentItem(w.lstVariables->topLevelItem(1));
    QCOMPARE(Var(kRegion).RecodeFile, chosen);
    QCOMPARE(fx_->Read(chosen), std::string("1: 2\r\n"));
  }

  void aFailedSaveKeepsTheUserOnTheVariable() {
    frmGlobalRecode w(*engine_, 1);
    Var(kRegion).RecodeFile = "kept.grc";
    // The folder does not exist, so the fixed file cannot be written. RecodeFile gets a value
    // beforehand to show that a failed save does not replace it.
    State().Fn.TempDir = fx_->Dir() + "/no such folder";
    w.txtRecodeFile->setPlainText(QStringLiteral("1: 1"));
    fx_->messages.answers.push_back(kAnswerNo);
    // The list has already moved to SEX when the save fails, so the window must put the selection
    // back on REGION as well as keep CurrentVar.
    w.lstVariables->setCurrentItem(w.lstVariables->topLevelItem(1));
    QCOMPARE(LastBox(), "Unable to write recode file " + State().Fn.TempDir + "/ZE1.grc");
    QCOMPARE(w.CurrentVar, kRegion);
    QCOMPARE(w.lstVariables->currentItem()->text(1), QStringLiteral("REGION"));
    QCOMPARE(Var(kRegion).RecodeFile, std::string("kept.grc"));
    QCOMPARE(w.txtRecodeFile->toPlainText(), QStringLiteral("1: 1"));
    // Close asks again and stays as well.
    fx_->messages.answers.push_back(kAnswerNo);
    w.cmdClose_Click();
    QCOMPARE(w.result(), 0);
    QCOMPARE(w.CurrentVar, kRegion);
  }

  void readingRecodeFiles() {
    // One file covers an indented rule, an empty line, a keyword in lower case without any code,
    // and a codelist.
    const std::string file =
        fx_->Write("r.grc", "1: 1-2\n  2: 3-4  \n\n<missing>\n<CODELIST>    " + fx_->Dir() + "/r.cdl\n");
    frmGlobalRecode w(*engine_, 1);
    fx_->dialogs.names.push_back(file);
    w.cmdRead_Click();
    QCOMPARE(fx_->dialogs.requests.back().title, std::string("Recode files"));
    // The rules are trimmed and the empty line is dropped, while the line end after the last rule
    // stays.
    QCOMPARE(w.txtRecodeFile->toPlainText(), QStringLiteral("1: 1-2\n2: 3-4\n"));
    QCOMPARE(w.txtCodelist->text(), QString::fromStdString(fx_->Dir() + "/r.cdl"));
    // A missing keyword without codes only draws this note. The rules and the codelist are taken
    // over regardless.
    QCOMPARE(LastBox(), std::string("No Missing Values found after <MISSING>"));
    QCOMPARE(w.lblFileName->text(), QString::fromStdString(file));
    QCOMPARE(Var(kRegion).RecodeFile, file);
    // An unreadable file changes nothing.
    const std::string gone = fx_->Dir() + "/gone.grc";
    fx_->dialogs.names.push_back(gone);
    w.cmdRead_Click();
    QCOMPARE(LastBox(), "Unable to read recode file " + gone);
    QCOMPARE(w.txtRecodeFile->toPlainText(), QStringLiteral("1: 1-2\n2: 3-4\n"));
    QCOMPARE(Var(kRegion).RecodeFile, file);
    // Cancelling empties the boxes and the file name.
    w.cmdRead_Click();
    QVERIFY(w.txtRecodeFile->toPlainText().isEmpty());
    QVERIFY(Var(kRegion).RecodeFile.empty());
    // A recoded variable shows its file again; its codelist is no edit.
    w.txtRecodeFile->setPlainText(QStringLiteral("1: 1-2\n2: 3-4"));
    w.txtCodelist->setText(QStringLiteral("r.cdl"));
    w.cmdApply_Click();
    Var(kRegion).RecodeFile = file;
    Var(kRegion).RecodeCodelist = "other.cdl";
    fx_->messages.answers.push_back(kAnswerNo);
    w.lstVariables->setCurrentItem(w.lstVariables->topLevelItem(1));
    const size_t boxes = fx_->messages.boxes.size();
    w.lstVariables->setCurrentItem(w.lstVariables->topLevelItem(0));
    // The codelist box is filled from RecodeCodelist and not from the recode file, whose codelist
    // line names r.cdl.
    QCOMPARE(w.txtCodelist->text(), QStringLiteral("other.cdl"));
    // The text typed above had no final line end, so the one here shows that the rules were read
    // back from a file.
    QCOMPARE(w.txtRecodeFile->toPlainText(), QStringLiteral("1: 1-2\n2: 3-4\n"));
    fx_->messages.boxes.resize(boxes + 1);  // the missing-code note of the file
    w.lstVariables->setCurrentItem(w.lstVariables->topLevelItem(1));
    QCOMPARE(fx_->messages.boxes.size(), boxes + 1);  // no question
  }

  void everyWayOfClosingAppliesOnce() {
    for (int way = 0; way < 3; ++way) {
      // A new fake for each way starts the call list empty, so the count below belongs to one
      // closing.
      FakeEngine fake;
      int32_t handedBack = 0;
      {
        frmGlobalRecode w(fake, 2);
        w.show();
        if (way == 0) {
          w.cmdClose_Click();
        } else if (way == 1) {
          w.close();  // the close box
        } else {
          QTest::keyClick(&w, Qt::Key_Escape);
        }
        QVERIFY(!w.isVisible());
        // Read after closing but before the window is destroyed: a caller learns from CurrentVar
        // which variable was last selected.
        handedBack = w.CurrentVar;
      }
      // Counted after the window's scope has ended, so a second call made on destruction would
      // show up too. The 1L matches the signed type std::count returns, as QCOMPARE wants equal
      // types.
      QCOMPARE(std::count(fake.calls.begin(), fake.calls.end(), std::string("ApplyRecode")), 1L);
      QCOMPARE(handedBack, kSex);
    }
  }

  void theMainWindowPassesTheRowAndRefreshesThePanes() {
    // The main window is tested against the fixture's fake engine, so the loaded one is released
    // first.
    engine_.reset();
    frmMain main;
    ResetGlobals();
    AddVar("A", 1, 1, true, false, "9").InTable = true;
    // N differs from A and B in its two flags and gets no row in the recode window. That makes
    // rows and variable numbers differ, which the translation of variable 3 to row 2 depends on.
    AddVar("N", 2, 1, false, true, "9").InTable = true;
    AddVar("B", 3, 1, true, false, "9").InTable = true;
    State().Kel.DataFile = fx_->Dir() + "/x.asc";
    State().Data.NTab = 1;
    fx_->engine->unsafe[1] = {1};
    fx_->engine->unsafe[2] = {1};
    fx_->engine->unsafe[3] = {2};
    fx_->engine->codes[3] = {{"1", 3, 0, {1}}};
    main.RefreshLeftPane(3);
    // Stays -1 if the window is never shown, which no row or variable number could be mistaken
    // for.
    int32_t entry = -1;
    // Runs inside the menu call below, so the reference to entry is still valid. It must close the
    // window, or the modal call has no end to return from.
    fx_->modal.handlers["frmGlobalRecode"] = [&entry](QDialog& d) {
      auto& w = static_cast<frmGlobalRecode&>(d);
      entry = w.CurrentVar;
      w.cmdClose_Click();
    };
    main.mnuModifyGlobalRecode_Click();
    QCOMPARE(entry, 3);  // B is the second row of the window, variable 3
    // The current row after the call must be the variable the recode window was left on.
    QCOMPARE(main.ListView1->currentItem()->text(0), QStringLiteral("B"));
    QCOMPARE(main.ListView2->topLevelItemCount(), 1);
    main.ListView1_DblClick();
    // Qt gives focus only within an active window. Where the platform does not activate the main
    // window, the second half lets the check hold.
    QVERIFY(main.ListView1->hasFocus() || !main.isActiveWindow());
  }
};

// QTEST_MAIN supplies the application object and runs the private slots. The class is declared in
// a source file, so its moc output has to be included after it.
QTEST_MAIN(GlobalRecodeTest)
#include "frm_global_recode_qttest.moc"
