// The built program started with a batch command file: its exit code, the
// emptied Logbook.txt beside the batch file, and the logbook in the
// temporary folder after a refused temporary-folder token.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// Starts the built executable as a child process and judges it from outside, by its exit code and
// the files it leaves. Write prepares the inputs, Run starts the program and waits for it, and
// Content reads the results back. One temporary folder serves the whole class as TMP, as parent of
// the configuration folder and as place of the inputs, so files from one test stay there for the
// next.
class ProgramBatchTest : public QObject {
  Q_OBJECT

  int Run(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program create its windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMP"), dir_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path() + QStringLiteral("/config"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZEV_PROGRAM), arguments);
    // A run that has not finished after 60 seconds is killed and then waited for, so that no child
    // outlives the test. The result -100 keeps this case apart from the -1 of a crash.
    if (!program.waitForFinished(60000)) {
      program.kill();
      program.waitForFinished();
      return -100;
    }
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  }

  QByteArray Content(const QString& name) {
    QFile file(name);
    // The word differs from an empty array, so a logbook that was deleted instead of emptied fails
    // the comparison with QByteArray().
    if (!file.open(QIODevice::ReadOnly)) return "missing";
    return file.readAll();
  }

  QString Write(const QString& name, const QByteArray& content) {
    const QString path = dir_.path() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void aBatchFileReadWholeEndsWithZero() {
    Write(QStringLiteral("Logbook.txt"), "old\r\n");
    const QString batch = Write(QStringLiteral("run.vbc"),
                                "<DATAFILE> micro.asc // data\r\n<METAFILE> micro.rdx\r\n<END>\r\n");
    QCOMPARE(Run({batch, QStringLiteral("/b")}), 0);
    QCOMPARE(Content(dir_.path() + QStringLiteral("/Logbook.txt")), QByteArray());
  }

  void aRefusedTemporaryFolderIsLoggedAndEndsWithOne() {
    const QString batch = Write(QStringLiteral("run2.vbc"), "<DATAFILE> micro.asc\r\n");
    // The folder in the third argument is never created and its name has no closing slash.
    QCOMPARE(Run({batch, QStringLiteral("/B"), dir_.path() + QStringLiteral("/notrailing")}), 1);
    const QByteArray log = Content(dir_.path() + QStringLiteral("/logbook.txt"));
    QVERIFY2(log.contains(" : Illegal definition for TempDir\r\n"), log.constData());
    QVERIFY(log.contains(" : Program abnormally terminated\r\n"));
  }

  void aDataRunWithARefusedTemporaryFolderIsLoggedAndEndsWithOne() {
    const QString data = Write(QStringLiteral("d.asc"), "1\r\n");
    const QString meta = Write(QStringLiteral("d.rdx"), "A 1 1 \"9\"\r\n");
    QCOMPARE(Run({data, meta, dir_.path() + QStringLiteral("/none")}), 1);
    const QByteArray log = Content(dir_.path() + QStringLiteral("/logbook.txt"));
    QVERIFY2(log.contains(" : Illegal definition for TempDir\r\n"), log.constData());
    // The program ended before its unload: no geometry was stored.
    QVERIFY(!Content(dir_.path() + QStringLiteral("/config/ZEVirek/ZEVirek.ini")).contains("MainLeft"));
  }

 private:
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(ProgramBatchTest)
#include "program_batch_qttest.moc"
