// The input dialog: its controls, the lower bound, and that only an accepted
// OK ever changes InputResult.
#include "gui/core/dlg_virek_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "fake_modal_service.h"
#include "gui/core/services.h"
#include "gui/core/working_state.h"

using namespace zev::gui;

namespace {

// Stands in for the message boxes. Every call is answered OK at once, so no box waits for a user.
// The three lists grow together: entry i of each belongs to the same call.
class RecordingMessages : public MessageService {
 public:
  int32_t Box(const std::string& prompt, int32_t style, const std::string& title) override {
    prompts.push_back(prompt);
    styles.push_back(style);
    titles.push_back(title);
    return kAnswerOk;
  }
  std::vector<std::string> prompts;
  std::vector<int32_t> styles;
  std::vector<std::string> titles;
};

}  // namespace

// In the tests that call InputValue, the handler stored under "dlgVirekInput" plays the user while
// the dialog is up. A failing QVERIFY or QCOMPARE inside a handler leaves only that handler, not
// the test function.
class DlgVirekInputTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Qt Test runs init and cleanup around every test and every data row, so no row sees another's
    // InputResult, BatchMode or prompts.
    previous_ = ReplaceWorkingState(std::make_unique<WorkingState>());
    messages_ = RecordingMessages();
    modal_.handlers.clear();
    InstallMessageService(&messages_);
    InstallModalService(&modal_);
  }
  void cleanup() {
    // The services were installed as plain pointers to members of this object, so they are taken
    // out again before the old state returns.
    InstallMessageService(nullptr);
    InstallModalService(nullptr);
    ReplaceWorkingState(std::move(previous_));
  }

  void controlsCarryTheirNames() {
    dlgVirekInput dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("dlgVirekInput"));
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("lblInputdlg")));
    QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("TxtInput")));
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->isDefault());
    // A child of a hidden dialog is never visible, so without show the check on CancelButton would
    // pass whatever its own setting.
    dialog.show();
    QVERIFY(!dialog.CancelButton->isVisible());
  }

  void aNumberBelowTheDefaultIsRefused_data() {
    QTest::addColumn<bool>("batch");
    QTest::newRow("interactive") << false;
    // A data run is batch mode; the refusal must not end it.
    QTest::newRow("data run") << true;
  }
  void aNumberBelowTheDefaultIsRefused() {
    QFETCH(bool, batch);
    State().Kel.BatchMode = batch;
    State().Fn.InputResult = "earlier";
    modal_.handlers["dlgVirekInput"] = [](QDialog& d) {
      auto& dialog = static_cast<dlgVirekInput&>(d);
      dialog.TxtInput->setText(QStringLiteral("0"));
      QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
      QVERIFY(dialog.isVisible());
      QCOMPARE(State().Fn.InputResult, std::string("earlier"));
      // Text after the number does not matter to the bound: 3 is not below 1, and the result is
      // the whole text as typed.
      dialog.TxtInput->setText(QStringLiteral("3 digits"));
      QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    };
    QCOMPARE(InputValue("Truncate", "Number of digits", "1", 1000, 1000), std::string("3 digits"));
    QCOMPARE(messages_.prompts.size(), size_t{1});
    QCOMPARE(messages_.prompts[0], std::string("illegal input value"));
    QCOMPARE(messages_.styles[0], kMsgCritical);
    QCOMPARE(messages_.titles[0], std::string("Virek"));
  }

  void aNegativeDefaultAcceptsEveryText() {
    modal_.handlers["dlgVirekInput"] = [](QDialog& d) {
      auto& dialog = static_cast<dlgVirekInput&>(d);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Caption"));
      QCOMPARE(dialog.lblInputdlg->text(), QStringLiteral("Prompt"));
      // -50 is below the default of -1 and still goes through without a message, so a negative
      // default sets no bound.
      dialog.TxtInput->setText(QStringLiteral("-50"));
      QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    };
    QCOMPARE(InputValue("Caption", "Prompt", "-1", 0, 0), std::string("-50"));
    QVERIFY(messages_.prompts.empty());
  }

  void theBoundIsTakenOnceWhenShown() {
    // Editing the box before OK must not move the bound.
    modal_.handlers["dlgVirekInput"] = [](QDialog& d) {
      auto& dialog = static_cast<dlgVirekInput&>(d);
      dialog.TxtInput->setText(QStringLiteral("2"));
      QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
      QVERIFY(dialog.isVisible());
      dialog.hide();
      // The box holds 2 now. Were the bound read again here, 2 would pass against itself and the
      // next OK would close the dialog.
      dialog.show();  // a second showing keeps the bound of the first
      QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
      QVERIFY(dialog.isVisible());
      // Equal to the bound, which is enough: only smaller numbers are refused.
      dialog.TxtInput->setText(QStringLiteral("5"));
      QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    };
    QCOMPARE(InputValue("c", "p", "5", 0, 0), std::string("5"));
    // One refusal of 2 for each showing.
    QCOMPARE(messages_.prompts.size(), size_t{2});
  }

  void escapeAndTheCloseBoxDoNothing() {
    State().Fn.InputResult = "earlier";
    modal_.handlers["dlgVirekInput"] = [](QDialog& d) {
      auto& dialog = static_cast<dlgVirekInput&>(d);
      dialog.TxtInput->setText(QStringLiteral("0"));
      QTest::keyClick(&dialog, Qt::Key_Escape);
      QVERIFY(dialog.isVisible());
      // QWidget::close returns false when the close event is ignored.
      QVERIFY(!dialog.close());
      QVERIFY(dialog.isVisible());
    };
    // The handler ends without an accepted OK, so the earlier result comes back untouched.
    QCOMPARE(InputValue("c", "p", "1", 0, 0), std::string("earlier"));
  }

 private:
  // Holds the state that was current before the test, from init until cleanup.
  std::unique_ptr<WorkingState> previous_;
  RecordingMessages messages_;
  zev::gui::test::FakeModalService modal_;
};

QTEST_MAIN(DlgVirekInputTest)
#include "dlg_virek_input_qttest.moc"
