// The inspection window of Sullivan masking: its controls and texts, the
// answer of each way of closing it, and its layout on resizing.
#include "gui/protect/frm_inspect_sull.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "gui/core/widget_helpers.h"
#include "tests/gui/core/fake_modal_service.h"

using namespace zev::gui;

// Opens the inspection window directly for its texts and geometry, and through a fake modal
// service for its answers. The service calls a handler that acts as the user would, and the slot
// then compares both the dialog's result and AcceptSullivan. Sizes are given in twips and
// converted for the window at hand, so the checks do not depend on one screen resolution.
class InspectSullTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndText() {
    frmInspectSull window("gsrun, Sullivan's masking: step 3 (tosvik)\r\nCriteria met yes\r\n");
    QCOMPARE(window.objectName(), QStringLiteral("frmInspectSull"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Inspect Sullivan's results"));
    QCOMPARE(window.txtsull->objectName(), QStringLiteral("txtsull"));
    QCOMPARE(window.cmdAccept->objectName(), QStringLiteral("cmdAccept"));
    QCOMPARE(window.cmdReject->objectName(), QStringLiteral("cmdReject"));
    QCOMPARE(window.cmdAccept->text(), QStringLiteral("&Accept"));
    QCOMPARE(window.cmdReject->text(), QStringLiteral("&Reject"));
    QVERIFY(window.cmdAccept->isDefault());
    QVERIFY(window.txtsull->isReadOnly());
    // The text goes in with CR LF, but the box gives it back with LF alone.
    QCOMPARE(window.txtsull->toPlainText(),
             QStringLiteral("gsrun, Sullivan's masking: step 3 (tosvik)\nCriteria met yes\n"));
    // The flag starts false, so a way of closing that never touches it counts as a rejection.
    QVERIFY(!window.AcceptSullivan);
    frmInspectSull empty("");
    QCOMPARE(empty.txtsull->toPlainText(), QString());
  }

  void answers() {
    // Each way of closing is a lambda without captures, which converts to the plain function
    // pointer held here. The label names the failing case in the test output.
    struct Case {
      const char* label;
      void (*act)(frmInspectSull&);
      bool accepted;
    } cases[] = {
        {"accept", [](frmInspectSull& w) { w.cmdAccept->click(); }, true},
        {"reject", [](frmInspectSull& w) { w.cmdReject->click(); }, false},
        {"close box", [](frmInspectSull& w) { w.close(); }, false},
        {"Enter takes the default", [](frmInspectSull& w) { QTest::keyClick(&w, Qt::Key_Return); }, true},
        {"Esc", [](frmInspectSull& w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
      test::FakeModalService modal;
      InstallModalService(&modal);
      // The handler is found by the dialog's object name and runs inside Show, while c is still
      // alive, so capturing by reference holds.
      modal.handlers["frmInspectSull"] = [&](QDialog& d) { c.act(static_cast<frmInspectSull&>(d)); };
      frmInspectSull window("text");
      const int result = Modal().Show(window);
      QVERIFY2(window.AcceptSullivan == c.accepted, c.label);
      // The dialog's result and the flag must agree, since a caller may read either.
      QVERIFY2((result == QDialog::Accepted) == c.accepted, c.label);
      // The service is held by pointer and modal is a local of this pass, so it is taken out
      // before modal is destroyed.
      InstallModalService(nullptr);
    }
  }

  void layoutFollowsTheWindow() {
    frmInspectSull window("text");
    window.show();
    const int twips3000 = TwipsToPixels(3000, &window);
    QVERIFY(window.minimumWidth() == twips3000);
    QCOMPARE(window.minimumHeight(), TwipsToPixels(2000, &window));
    window.resize(TwipsToPixels(8000, &window), TwipsToPixels(6000, &window));
    // Lets the pending resize events arrive, so that the geometries read below are those of the
    // new size.
    QCoreApplication::processEvents();
    const QRect text = window.txtsull->geometry();
    const QRect accept = window.cmdAccept->geometry();
    const QRect reject = window.cmdReject->geometry();
    // Each length is rounded to pixels on its own, so one pixel of difference is allowed. At 96
    // dpi a pixel is 15 twips, and 7630 twips come to 508.67 pixels.
    QVERIFY(qAbs(text.width() - TwipsToPixels(8000 - 370, &window)) <= 1);
    QVERIFY(qAbs(text.height() - TwipsToPixels(6000 - 1000, &window)) <= 1);
    QVERIFY(qAbs(accept.top() - TwipsToPixels(6000 - 800, &window)) <= 1);
    // The buttons follow the middle of the window: at a width of 8000, Accept starts at 4060 and
    // Reject 1000 twips to its left, at 3060.
    QVERIFY(qAbs(accept.left() - TwipsToPixels(4000 + 60, &window)) <= 1);
    QCOMPARE(reject.top(), accept.top());
    QVERIFY(qAbs(accept.left() - reject.left() - TwipsToPixels(1000, &window)) <= 1);
    // Nothing overlaps, and everything lies inside the window.
    QVERIFY(!text.intersects(accept) && !text.intersects(reject) && !accept.intersects(reject));
    for (const QRect& r : {text, accept, reject}) QVERIFY(window.rect().contains(r));
  }
};

QTEST_MAIN(InspectSullTest)
#include "frm_inspect_sull_qttest.moc"
