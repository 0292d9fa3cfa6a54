// Start-up: command-line tokens and run mode, the temporary folder of a
// batch or data run, and the write probe that never touches a user's file.
#include "gui/core/start_up.h"

#include <QFile>
#include <QTest>
#include <memory>

#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

// Runs start-up by filling the shared token list, calling StartUp() and reading the results back
// from the working state; TempDirFromToken is also called directly. Tokens must be in the list
// before StartUp() runs. init() builds a new WindowFixture for each test function and data row,
// and cleanup() destroys it, which empties the list and puts the former working state back, so no
// row sees another's tokens.
class StartUpTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;

 private slots:
  void init() { fx_ = std::make_unique<WindowFixture>(); }
  void cleanup() { fx_.reset(); }

  void tokensAndMode_data() {
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("third");
    QTest::newRow("none") << QStringList{} << false << "";
    QTest::newRow("X with output names") << QStringList{"x", "", "out.txt"} << false << "out.txt";
    QTest::newRow("empty first token") << QStringList{"", "m.rdx"} << false << "";
    QTest::newRow("data run, extra ignored") << QStringList{"d.asc", "d.rdx", "", "more"} << true << "";
  }
  void tokensAndMode() {
    QFETCH(QStringList, tokens);
    QFETCH(bool, batch);
    QFETCH(QString, third);
    for (const QString& t : tokens) CommandLineTokens().push_back(t.toStdString());
    StartUp();
    QCOMPARE(State().Kel.BatchMode, batch);
    // CmdArgs counts from 1 and an empty token keeps its place: "x", "", "out.txt" puts out.txt at
    // index 3.
    QCOMPARE(QString::fromStdString(State().Kel.CmdArgs[3]), third);
    QCOMPARE(State().Kel.Separator, std::string(";"));
  }

  void temporaryFolderTokens_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("dir");
    // One closing slash or backslash is dropped, but a closing colon stays, since it belongs to
    // the drive name.
    QTest::newRow("backslash") << "C:\\temp\\" << true << "C:\\temp";
    QTest::newRow("colon") << "D:" << true << "D:";
    QTest::newRow("slash") << "/tmp/x/" << true << "/tmp/x";
    QTest::newRow("no ending") << "C:\\temp" << false << "";
  }
  void temporaryFolderTokens() {
    QFETCH(QString, token);
    QFETCH(bool, accepted);
    QFETCH(QString, dir);
    std::string out;
    QCOMPARE(TempDirFromToken(token.toStdString(), out), accepted);
    if (accepted) QCOMPARE(QString::fromStdString(out), dir);
  }

  void theProbeLeavesAUsersFileAlone() {
    const std::string own = fx_->Write("test.txt", "mine\r\n");
    CommandLineTokens() = {"run.vbc", "/B", fx_->Dir() + "/"};
    StartUp();
    QCOMPARE(State().Fn.TempDir, fx_->Dir());
    QCOMPARE(fx_->Read(own), std::string("mine\r\n"));
    QVERIFY(fx_->exits.codes.empty());
  }

  void aFolderWithoutWriteAccessEndsTheBatchRun() {
    CommandLineTokens() = {"run.vbc", "/B", fx_->Dir() + "/no/such/folder/"};
    // The end of the program arrives as an exception, so QFAIL is reached only if StartUp()
    // returns.
    try {
      StartUp();
      QFAIL("start-up went on");
    } catch (const ProgramEnded& end) {
      QCOMPARE(end.code, 1);
    }
    // Even on this failing path the refused folder must not stay in TempDir, nor may TempDir be
    // left empty.
    QVERIFY(State().Fn.TempDir != fx_->Dir() + "/no/such/folder");
    QVERIFY(!State().Fn.TempDir.empty());
  }
};

QTEST_MAIN(StartUpTest)
#include "start_up_qttest.moc"
