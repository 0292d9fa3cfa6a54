// The report viewer, headless with the service doubles: nothing to show,
// a report shown, its geometry in twips, the Print hint, the context menu's
// printing and the links it follows.
#include "gui/protect/frm_view_report.h"

#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "core/window_fixture.h"
#include "gui/core/dlg_virek_input.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

// The title tells which page is shown, and the two links, one relative and one to a web address,
// serve the test of followed links.
const char* kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
    "<title>Ze-VIREK report</title>\r\n</head>\r\n<body>\r\n<h1>Ze-VIREK Report </h1><p>\r\n"
    "<a href=\"other.html\">other</a> <a href=\"http://example.invalid/\">away</a>\r\n</body>\r\n</html>\r\n";

}  // namespace

class FrmViewReportTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;

  // Shows the viewer with handler as its modal run.
  int Show(std::function<void(frmViewReport&)> handler) {
    // The handler is stored under the window's name, and Modal().Show runs it in place of a user.
    // The cast relies on that name belonging to a frmViewReport. The viewer is built just below,
    // so a test must set ShowFile and any saved settings before it calls Show.
    fx_->modal.handlers["frmViewReport"] = [handler](QDialog& d) { handler(static_cast<frmViewReport&>(d)); };
    frmViewReport viewer;
    return Modal().Show(viewer);
  }

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale::c()); }
  void init() { fx_ = std::make_unique<WindowFixture>(); }
  void cleanup() { fx_.reset(); }

  void nothingToShowGivesTheMessageAndCloses_data() {
    QTest::addColumn<QString>("showFile");
    QTest::newRow("empty") << "";
    QTest::newRow("no such file") << "/no/such/report.html";
  }
  void nothingToShowGivesTheMessageAndCloses() {
    QFETCH(QString, showFile);
    State().Kel.ShowFile = showFile.toStdString();
    // Starts as true so that the check below also fails when the handler has not run.
    bool onScreen = true;
    const int result = Show([&](frmViewReport& v) {
      onScreen = !v.testAttribute(Qt::WA_DontShowOnScreen);
      QTRY_VERIFY(!v.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!onScreen);
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt, std::string("No report available yet"));
    QCOMPARE(fx_->messages.boxes[0].style, kMsgInformation);
  }

  void theReportIsShown() {
    State().Kel.ShowFile = fx_->Write("safe.html", kPage);
    Show([](frmViewReport& v) {
      QCOMPARE(v.windowTitle(), QStringLiteral("View Report"));
      QCOMPARE(v.WebReport->documentTitle(), QStringLiteral("Ze-VIREK report"));
      QVERIFY(v.cmdPrint->isVisible());
      QVERIFY(v.cmdOK->isDefault());
      v.cmdOK->click();
    });
    QVERIFY(fx_->messages.boxes.empty());
  }

  void geometryDefaultsSavedAndMinimum() {
    State().Kel.ShowFile = fx_->Write("safe.html", kPage);
    QWidget probe;
    auto px = [&](int twips) { return TwipsToPixels(twips, &probe); };
    Show([&](frmViewReport& v) {
      QCOMPARE(v.pos(), QPoint(px(1000), px(1000)));
      QCOMPARE(v.size(), QSize(px(9000), px(6200)));
      QCOMPARE(v.minimumSize(), QSize(px(4000), px(4000)));
      v.resize(10, 10);
      QCOMPARE(v.size(), QSize(px(4000), px(4000)));
      // These positions and sizes are multiples of 15, the twips in a pixel at 96 dpi, so there
      // they come back unchanged after the trip through pixels.
      v.move(px(1500), px(1200));
      v.resize(px(7050), px(4950));
      // OK sits at the middle near the bottom, Print left of it.
      QCOMPARE(v.cmdOK->x(), px(7050 / 2 + 60));
      // OK starts at 7050 / 2 + 60 = 3585 twips and Print 960 to its left, at 2625. Both follow
      // the new width, which shows that resizing moves the buttons.
      QCOMPARE(v.cmdPrint->x(), px(7050 / 2 + 60 - 960));
      v.cmdOK->click();
    });
    // Closing stores the place in twips, not in pixels, so the entries do not depend on the
    // screen's resolution.
    QCOMPARE(fx_->settings.GetSetting("Settings", "ReportLeft", ""), std::string("1500"));
    QCOMPARE(fx_->settings.GetSetting("Settings", "ReportTop", ""), std::string("1200"));
    QCOMPARE(fx_->settings.GetSetting("Settings", "ReportWidth", ""), std::string("7050"));
    QCOMPARE(fx_->settings.GetSetting("Settings", "ReportHeight", ""), std::string("4950"));
    // The second viewer has to open within the same test, as init builds a new fixture and with it
    // new settings.
    Show([&](frmViewReport& v) {
      QCOMPARE(v.pos(), QPoint(px(1500), px(1200)));
      QCOMPARE(v.size(), QSize(px(7050), px(4950)));
      v.reject();
    });
  }

  void aPositionOffTheScreenIsMovedOntoIt() {
    State().Kel.ShowFile = fx_->Write("safe.html", kPage);
    // One value lies far to the left and the other far below, so both directions need correcting
    // at once.
    fx_->settings.SaveSetting("Settings", "ReportLeft", "-900000");
    fx_->settings.SaveSetting("Settings", "ReportTop", "900000");
    Show([](frmViewReport& v) {
      const QRect screen = v.screen()->availableGeometry();
      QVERIFY(screen.contains(v.frameGeometry().topLeft()));
      v.cmdOK->click();
    });
  }

  void printGivesTheHintThenTheFocusToOK() {
    State().Kel.ShowFile = fx_->Write("safe.html", kPage);
    Show([&](frmViewReport& v) {
      // The focus starts on the report, so finding it on OK afterwards is the doing of the Print
      // click.
      v.WebReport->setFocus();
      v.cmdPrint->click();
      QCOMPARE(v.focusWidget(), static_cast<QWidget*>(v.cmdOK));
      v.cmdOK->click();
    });
    QCOMPARE(fx_->messages.boxes.size(), size_t{1});
    QCOMPARE(fx_->messages.boxes[0].prompt,
             std::string("To print the report give a right mouse click on the report and choose print"));
    QCOMPARE(fx_->messages.boxes[0].style, kMsgInformation);
  }

  void theContextMenuPrintsThroughThePrintDialog() {
    State().Kel.ShowFile = fx_->Write("safe.html", kPage);
    bool asked = false;
    // The print dialog goes through the same modal service while the viewer's own handler is still
    // running. Rejecting it keeps the test from printing.
    fx_->modal.handlers["dlgPrint"] = [&](QDialog& d) {
      asked = qobject_cast<QPrintDialog*>(&d) != nullptr;
      d.reject();
    };
    Show([](frmViewReport& v) {
      // The caller owns the menu. The action is found inside it, so the menu must live until
      // trigger() has returned.
      std::unique_ptr<QMenu> menu(v.ReportMenu(QPoint(5, 5)));
      QAction* print = menu->findChild<QAction*>(QStringLiteral("mnuReportPrint"));
      QVERIFY(print != nullptr);
      QCOMPARE(print->text(), QStringLiteral("Print…"));
      print->trigger();
      v.cmdOK->click();
    });
    QVERIFY(asked);
  }

  void onlyLocalLinksAreFollowed() {
    State().Kel.ShowFile = fx_->Write("safe.html", kPage);
    const std::string other = fx_->Write("other.html", "<html><head><title>Other</title></head></html>");
    Show([&](frmViewReport& v) {
      // Emitting the signal stands in for a mouse click on the link. The web address must leave
      // the page as it was.
      emit v.WebReport->anchorClicked(QUrl(QStringLiteral("http://example.invalid/")));
      QCOMPARE(v.WebReport->documentTitle(), QStringLiteral("Ze-VIREK report"));
      // The relative name is resolved against the folder of the report shown, so source() ends up
      // as the full path of the file written above.
      emit v.WebReport->anchorClicked(QUrl(QStringLiteral("other.html")));
      QCOMPARE(v.WebReport->documentTitle(), QStringLiteral("Other"));
      QCOMPARE(v.WebReport->source(), QUrl::fromLocalFile(QString::fromStdString(other)));
      v.cmdOK->click();
    });
  }
};

QTEST_MAIN(FrmViewReportTest)
#include "frm_view_report_qttest.moc"
