// The numerical variables window on the fake engine: a faulty entry keeps
// the user on the variable, a stored setting marks the row with a red "X"
// that clearing removes, the close box discards the shown variable's edits,
// a range that cannot be read leaves every box empty, and the activation
// closes the window without numerical variables.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "gui/protect/frm_numeric_vars.h"
#include "protect_fixture.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {
// Variables of this test: SEX 1, AGE 2, INCOME 3, WEIGHT 4.
constexpr int32_t kAgeVar = 2;
// These are indexes into Metadata.Var, which counts from 1 and includes SEX. Rows of the window's
// list count from 0 without SEX, so AGE is variable 2 but row 0.
constexpr int32_t kIncomeVar = 3;
}  // namespace

// Edits go from the boxes into the global metadata when the user leaves a variable or presses OK.
// The tests therefore change rows to have a value stored and then look at Var(), not at the boxes.
class NumericVarsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  FakeEngine fake_;

  std::string LastBox() const { return fx_->messages.LastPrompt(); }
  // Returns a reference into the global state, so a test can also use it to set a value before the
  // window is built.
  VarRec& Var(int32_t v) { return State().Data.Metadata.Var[v]; }

 private slots:
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    ResetGlobals();
    // The fake is a plain member that lives through all tests; assigning a new one drops the
    // ranges of the test before.
    fake_ = FakeEngine{};
    AddVar("SEX", 1, 1, true, false, "9");
    AddVar("AGE", 2, 3, false, true, "999");
    AddVar("INCOME", 5, 6, false, true, "999999");
    AddVar("WEIGHT", 11, 4, false, true).IsWeight = true;
    // The ranges are entered by variable number. INCOME, number 3, gets none, and that is how its
    // range becomes unreadable in the tests below.
    fake_.minMax[2] = {0, 99};
    fake_.minMax[4] = {-2.5, 300};
  }
  void cleanup() { fx_.reset(); }

  void theRangeShowsInTheLabelsAndTheWeightBoxFollowsTheKind() {
    frmNumericVars w(fake_);
    w.show();
    // SEX is categorical and left out, so the rows are AGE, INCOME and WEIGHT, and row 2 is
    // variable 4.
    QCOMPARE(w.NumVarList->topLevelItemCount(), 3);
    QCOMPARE(w.ShownVar(), kAgeVar);
    QCOMPARE(w.lblExtremeValue[0]->text(), QStringLiteral("Maximum:  99"));
    QCOMPARE(w.lblExtremeValue[1]->text(), QStringLiteral("Minimum:  0"));
    QVERIFY(!w.txtWeightNoise->isEnabled());
    w.NumVarList->setCurrentItem(w.NumVarList->topLevelItem(2));
    QCOMPARE(w.ShownVar(), 4);
    // The place before the digits is kept for the sign, so 0 stands after two blanks and -2.5
    // after one.
    QCOMPARE(w.lblExtremeValue[1]->text(), QStringLiteral("Minimum: -2.5"));
    QVERIFY(w.txtWeightNoise->isEnabled());
  }

  void aFaultKeepsTheUserOnTheVariable() {
    frmNumericVars w(fake_);
    w.show();
    w.txtTopBot[0]->setText(QStringLiteral(" 1,000 "));
    w.txtReplacement[0]->setText(QStringLiteral("old"));
    // Changing the row first checks the boxes of AGE. The text 1,000 is refused, and the list goes
    // back to AGE, so the row and the shown boxes stay together.
    w.NumVarList->setCurrentItem(w.NumVarList->topLevelItem(1));
    QCOMPARE(LastBox(), std::string("TopCoding value is outside the valid range"));
    QCOMPARE(fx_->messages.boxes.back().style, kMsgCritical);
    QCOMPARE(w.ShownVar(), kAgeVar);
    QCOMPARE(w.NumVarList->currentItem()->text(1), QStringLiteral("AGE"));
    QCOMPARE(w.txtTopBot[0]->text(), QStringLiteral("1,000"));  // trimmed, kept
    // Checking comes before storing: the replacement text was fine by itself, yet nothing of the
    // entry may be stored.
    QVERIFY(Var(kAgeVar).TopReplacement.empty());
  }

  void aStoredChangeMarksTheRowAndClearingRemovesIt() {
    frmNumericVars w(fake_);
    w.show();
    w.txtRound->setText(QStringLiteral(" 5 "));
    // Leaving the row stores the base of AGE and marks the row. The later return to AGE shows 5
    // read back from the metadata, without the blanks that were typed.
    w.NumVarList->setCurrentItem(w.NumVarList->topLevelItem(2));
    QTreeWidgetItem* age = w.NumVarList->topLevelItem(0);
    QCOMPARE(age->text(0), QStringLiteral("X"));
    QCOMPARE(age->foreground(1).color(), QColor(Qt::red));
    QCOMPARE(Var(kAgeVar).RoundingBase, 5.0);
    w.NumVarList->setCurrentItem(age);
    QCOMPARE(w.txtRound->text(), QStringLiteral("5"));
    w.txtRound->clear();
    // OK stores the shown variable just as a change of row does, so emptying the box brings the
    // base back to 0 before the window closes.
    w.cmdOK_Click();
    QCOMPARE(age->text(0), QString());
    QVERIFY(age->foreground(1).color() != QColor(Qt::red));
    QCOMPARE(Var(kAgeVar).RoundingBase, 0.0);
    QVERIFY(!w.isVisible());
  }

  void theCloseBoxDiscardsTheShownVariable() {
    frmNumericVars w(fake_);
    w.show();
    w.txtRound->setText(QStringLiteral("5"));
    w.close();
    QCOMPARE(Var(kAgeVar).RoundingBase, 0.0);
  }

  void aRangeThatCannotBeReadLeavesEveryBoxEmpty() {
    Var(kIncomeVar).TopReplacement = "high";
    Var(kIncomeVar).TopValue = 50000;
    frmNumericVars w(fake_);
    w.show();
    w.txtTopBot[1]->setText(QStringLiteral("10"));
    w.txtReplacement[1]->setText(QStringLiteral("low"));
    // Leaving AGE stores 10 and "low", which lie within its range 0 to 99. INCOME then shows empty
    // boxes although a top value of 50000 is stored for it.
    w.NumVarList->setCurrentItem(w.NumVarList->topLevelItem(1));  // INCOME: no range
    QCOMPARE(w.ShownVar(), kIncomeVar);
    for (QLineEdit* box : {w.txtTopBot[0], w.txtTopBot[1], w.txtReplacement[0], w.txtReplacement[1], w.txtRound,
                           w.txtWeightNoise}) {
      QVERIFY(box->text().isEmpty());
    }
    QVERIFY(w.lblExtremeValue[0]->text().isEmpty());
    QCOMPARE(Var(kAgeVar).BottomReplacement, std::string("low"));
    // Without a range any number passes the range checks.
    w.txtTopBot[0]->setText(QStringLiteral("1e9"));
    w.txtReplacement[0]->setText(QStringLiteral("top"));
    // The check also stores: 1e9 takes the place of the 50000 set at the start.
    QVERIFY(w.Controleer());
    QCOMPARE(Var(kIncomeVar).TopValue, 1e9);
  }

  void theActivationClosesWithoutNumericalVariables() {
    // The two passes reach different messages: no variables at all, then one categorical variable.
    // The globals are reset in the loop because init runs once for both.
    for (bool noData : {true, false}) {
      ResetGlobals();
      if (!noData) AddVar("SEX", 1, 1, true, false, "9");
      frmNumericVars w(fake_);
      w.show();
      QCoreApplication::processEvents();
      QCOMPARE(LastBox(), std::string(noData ? "No data available " : "No numerical variables in the datafile found"));
      QCOMPARE(fx_->messages.boxes.back().style, kMsgInformation);
      QVERIFY(!w.isVisible());
    }
  }
};

QTEST_MAIN(NumericVarsTest)
#include "frm_numeric_vars_qttest.moc"
