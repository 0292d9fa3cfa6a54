// Starting outside programs: exit codes, a program that does not exist, a
// crash, and the child's working folder.
#include "gui/core/run_and_wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
    QCOMPARE(RunAndWait("/bin/sh", {"-c", "exit 0"}, "/no/such/folder"), -1);
  }
  void workingFolder() {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QCOMPARE(RunAndWait("/bin/sh", {"-c", "pwd -P > here.txt"}, dir.path().toStdString()), 0);
    QFile here(dir.filePath("here.txt"));
    QVERIFY(here.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(here.readAll()).trimmed(), QDir(dir.path()).canonicalPath());
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(!QFile::exists(before + "/here.txt"));
  }
};

QTEST_GUILESS_MAIN(RunAndWaitTest)
#include "run_and_wait_qttest.moc"
