// The main window's Output and Help commands open the output windows: Make
// protected file shows frmOutput as the busy window with the engine, View
// report, News and Contents show their page in frmViewReport and empty
// ShowFile afterwards.
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/window_fixture.h"
#include "gui/core/frm_main.h"
#include "gui/core/open_microdata.h"
#include "gui/protect/frm_output.h"
#include "gui/protect/frm_view_report.h"

using namespace zev::gui;
using namespace zev::gui::test;

// Each test gets its own WindowFixture. A handler stored under a window's name plays the user
// while that window is open: it looks at the window and sees it closed, so that the menu command
// can return.
class OutputCommandsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  // ShowFile at each showing of the viewer, kept because the command has emptied it by the time it
  // returns.
  std::vector<std::string> shown_;

  void RecordViewer() {
    fx_->modal.handlers["frmViewReport"] = [this](QDialog& d) {
      shown_.push_back(State().Kel.ShowFile);
      auto& viewer = static_cast<frmViewReport&>(d);
      if (viewer.testAttribute(Qt::WA_DontShowOnScreen)) {
        // Waits with the event loop running, since the window need not be closed yet when the
        // handler starts.
        QTRY_VERIFY(!viewer.isVisible());  // nothing to show: it closes itself
      } else {
        viewer.cmdOK->click();
      }
    };
  }

 private slots:
  // Qt Test runs this before each test function on the same object, so shown_ has to be emptied by
  // hand.
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    shown_.clear();
  }
  void cleanup() { fx_.reset(); }

  void makeProtectedFileShowsTheWindowAsTheBusyWindow() {
    frmMain w;
    MetadataRec& m = State().Data.Metadata;
    m.NVar = 1;
    m.Var[1].Name = "AGE";
    m.Var[1].IsCategorical = true;
    m.Var[1].InTable = true;
    QPointer<QWidget> busy;
    INewZeVirCtrl* engine = nullptr;
    int progress = -1;
    fx_->modal.handlers["frmOutput"] = [&](QDialog& d) {
      auto& out = static_cast<frmOutput&>(d);
      busy = w.frm;
      engine = out.VirOcx;
      // The engine's report goes through its sink to the bar of the open window, so it is sent
      // before the Cancel click ends the showing.
      fx_->engine->sink->UpdateProgress(40);
      progress = out.ProgressBar1->value();
      out.cmdCancel->click();
    };
    w.mnuOutputMakeProtectedFile_Click();
    QVERIFY(engine == w.VirOcx.get());
    QCOMPARE(progress, 40);
    QVERIFY(w.frm.isNull());
  }

  void viewReportShowsTheLastReport() {
    frmMain w;
    RecordViewer();
    // No protected file is set yet, so the viewer opens with an empty ShowFile and gives the
    // message checked at the end.
    w.mnuOutputViewReport_Click();
    // The two dots matter: the report for my.data.saf is my.html, so the name is cut at the first
    // dot, not the last.
    const std::string safe = fx_->Write("my.data.saf", "x\r\n");
    fx_->Write("my.html", "<html><head><title>Ze-VIREK report</title></head></html>");
    State().Kel.SafeFileName = safe;
    w.mnuOutputViewReport_Click();
    QCOMPARE(shown_, (std::vector<std::string>{"", fx_->Dir() + "/my.html"}));
    QVERIFY(State().Kel.ShowFile.empty());
    // The first showing had nothing to show.
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("No report available yet"));
  }

  void newsAndContentsShowTheirPages() {
    frmMain w;
    RecordViewer();
    w.HelpFile = fx_->Write("help.html", "<html><head><title>Help</title></head></html>");
    w.mnuHelpContents_Click();
    w.mnuHelpNews_Click();
    QCOMPARE(shown_, (std::vector<std::string>{w.HelpFile, ProgramFolder() + "/zenews.html"}));
    QVERIFY(State().Kel.ShowFile.empty());
  }
};

QTEST_MAIN(OutputCommandsTest)
#include "output_commands_qttest.moc"
