// The production message box (icon and buttons from the style value, the
// answer codes, the title, CR LF shown as a line break) and the production
// file dialog's settings.
#include <QAbstractButton>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "gui/core/busy_guard.h"
#include "gui/core/qt_services.h"

using namespace zev::gui;

// Opens the real modal message box and file dialog and looks at them from inside their own event
// loops. Each test queues a zero-delay timer before the blocking call; it fires once the dialog's
// loop runs, copies what it finds on the active modal widget into locals and closes the dialog so
// that the call can return. The timer has to be queued first, because nothing after the call runs
// until the dialog is gone. The comparisons therefore come last.
class QtServicesTest : public QObject {
  Q_OBJECT

 private slots:
  // The style is a sum of a button choice and an icon value: 36 is 32 + 4, the question icon with
  // the Yes/No pair that the row with 4 shows without an icon, and 49 is 48 + 1, the warning icon
  // with OK/Cancel. A press value must be one of the row's own buttons, since the test looks that
  // button up in the box to click it.
  void messageBoxMapping_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("critical ok") << 16 << int(QMessageBox::Critical) << int(QMessageBox::Ok)
                                 << int(QMessageBox::Ok) << 1;
    QTest::newRow("information") << 64 << int(QMessageBox::Information) << int(QMessageBox::Ok)
                                 << int(QMessageBox::Ok) << 1;
    QTest::newRow("question yes/no") << 36 << int(QMessageBox::Question)
                                     << int(QMessageBox::Yes | QMessageBox::No)
                                     << int(QMessageBox::No) << 7;
    QTest::newRow("plain yes/no") << 4 << int(QMessageBox::NoIcon)
                                  << int(QMessageBox::Yes | QMessageBox::No)
                                  << int(QMessageBox::Yes) << 6;
    QTest::newRow("exclamation ok/cancel") << 49 << int(QMessageBox::Warning)
                                           << int(QMessageBox::Ok | QMessageBox::Cancel)
                                           << int(QMessageBox::Cancel) << 2;
    QTest::newRow("yes/no/cancel") << 3 << int(QMessageBox::NoIcon)
                                   << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                   << int(QMessageBox::Cancel) << 2;
  }

  void messageBoxMapping() {
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, press);
    QFETCH(int, answer);
    // -1 matches no row, so a timer that found no message box shows up as a failed comparison.
    int seenIcon = -1;
    int seenButtons = -1;
    QString seenText;
    QString seenTitle;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seenIcon = box->icon();
      seenButtons = int(box->standardButtons());
      seenText = box->text();
      seenTitle = box->windowTitle();
      box->button(QMessageBox::StandardButton(press))->click();
    });
    QtMessageService service;
    QCOMPARE(service.Box("first\r\nsecond", style, "ZEVirek"), answer);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seenButtons, buttons);
    QCOMPARE(seenText, QStringLiteral("first\nsecond"));
    QCOMPARE(seenTitle, QStringLiteral("ZEVirek"));
  }

  void aBoxInsideABusySpanTakesItsAnswer() {
    // The SPSS bridge reports a failure while its caller holds the busy
    // guard; the box must still take a key, and the span stays busy.
    InstallBusyEventFilter();
    WorkbenchBusyScope busy;
    bool activeDuringBox = false;
    bool rescued = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      activeDuringBox = WorkbenchBusyScope::Active();
      // A key travels as an event, which an event filter can swallow; a direct click() call would
      // not put that to the test.
      QTest::keyClick(box, Qt::Key_Escape);
    });
    // Way out if the key is swallowed: after two seconds the button is clicked directly, so the
    // test fails on rescued instead of hanging in the box.
    QTimer::singleShot(2000, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        rescued = true;
        box->button(QMessageBox::Ok)->click();
      }
    });
    QtMessageService service;
    service.Box("The export failed", kMsgExclamation, "Error");
    QVERIFY2(!rescued, "the key never reached the box");
    QVERIFY(activeDuringBox);
    QVERIFY(WorkbenchBusyScope::Active());
  }

  void fileDialogRequest() {
    QTemporaryDir dir;
    QStringList filters;
    // The three flags start at the opposite of what is expected, so they fail if the timer never
    // saw the dialog.
    bool nonNative = false;
    bool noOverwriteQuestion = false;
    bool caseSensitive = true;
    QString directory;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      filters = dialog->nameFilters();
      nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
      noOverwriteQuestion = dialog->testOption(QFileDialog::DontConfirmOverwrite);
      caseSensitive = dialog->filter().testFlag(QDir::CaseSensitive);
      directory = dialog->directory().absolutePath();
      dialog->reject();
    });
    FileDialogRequest request;
    request.open = false;
    request.title = "Save";
    // Description and pattern alternate between the bars; the dialog lists the descriptions only,
    // so four parts give two name filters.
    request.filter = "Metadata (*.rdx)|*.rdx|All Files (*.*)|*.*";
    request.initialDir = dir.path().toStdString();
    QtFileDialogService service;
    QCOMPARE(service.Ask(request), std::string());
    QCOMPARE(filters, (QStringList{"Metadata (*.rdx)", "All Files (*.*)"}));
    QVERIFY(nonNative);
    QVERIFY(noOverwriteQuestion);
    QVERIFY(!caseSensitive);
    QCOMPARE(directory, QDir(dir.path()).absolutePath());
  }
};

QTEST_MAIN(QtServicesTest)
#include "qt_services_qttest.moc"
