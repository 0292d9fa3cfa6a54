// Starting outside programs: exit codes, a program that does not exist, and
// a crash.
#include "gui/core/run_and_wait.h"

#include <QTest>

using namespace zev::gui;

class RunAndWaitTest : public QObject {
  Q_OBJECT

 private slots:
  void exitCodes() {
    QCOMPARE(RunAndWait("/bin/sh", {"-c", "exit 0"}), 0);
    QCOMPARE(RunAndWait("/bin/sh", {"-c", "exit 3"}), 3);
    // Arguments are never re-split by a shell.
    QCOMPARE(RunAndWait("/bin/sh", {"-c", "[ \"$0\" = 'a b' ] && exit 7", "a b"}), 7);
  }
  void failures() {
    QCOMPARE(RunAndWait("/no/such/program", {}), -1);
    QCOMPARE(RunAndWait("/bin/sh", {"-c", "kill -SEGV $$"}), -1);
  }
};

QTEST_GUILESS_MAIN(RunAndWaitTest)
#include "run_and_wait_qttest.moc"
