// The PRAM window: the call sequences of Apply (with and without a
// bandwidth), Undo, all probabilities zero and a failing SetPramValue on the
// fake engine; on the real engine a recoded variable lists its recoded codes
// with the labels of its recode codelist and shows the sent probabilities
// when opened again; the slider writes only on a user's action.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "engine/newzevir_ctrl.h"
#include "gui/protect/frm_spec_pram.h"
#include "protect_fixture.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

QStringList Column(QTreeWidget* list, int column) {
  QStringList cells;
  for (int r = 0; r < list->topLevelItemCount(); ++r) cells << list->topLevelItem(r)->text(column);
  return cells;
}

}  // namespace

// The cases run against FakeEngine, which records its calls as text, except the last, which loads
// data into a real engine. The window takes its variables from the globals, so these are filled
// before a window is built.
class SpecPramTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  FakeEngine fake_;

  std::string LastBox() const { return fx_->messages.LastPrompt(); }
  VarRec& Var(int32_t v) { return State().Data.Metadata.Var[v]; }

 private slots:
  // Runs before each test function. The globals are cleared before AddVar fills them, and REGION
  // is added first so that it is variable 1, the number used for pramCodes and in the recorded
  // calls.
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    ResetGlobals();
    fake_ = FakeEngine{};
    AddVar("REGION", 1, 2, true, false, "99");
    AddVar("AGE", 3, 3, false, true, "999");
    AddVar("RISKY", 6, 1, true, false, "9").InRiskTable = true;
    // The value -1 is shown as 0, so a new window starts with three codes of probability zero.
    fake_.pramCodes[1] = {{" 1", -1}, {" 2", -1}, {" 3", -1}};
  }
  void cleanup() { fx_.reset(); }

  void onlyCategoricalVariablesOutsideRiskTablesAreListed() {
    frmSpecPRAM w(fake_);
    w.show();
    QCOMPARE(Column(w.lstVariables, 2), QStringList({"REGION"}));
    QCOMPARE(w.ShownVar(), kRegion);
    QCOMPARE(Column(w.lstCodes, 2), QStringList({" 0", " 0", " 0"}));
    QCOMPARE(w.cmbBandWidth->count(), 3);
    QCOMPARE(w.cmbBandWidth->currentText(), QStringLiteral("3"));
    QVERIFY(!w.cmbBandWidth->isEnabled());
    QCOMPARE(w.cmbDefaultValue->currentText(), QStringLiteral("80"));
    // Apply with three zeros gives a message and makes no engine call, not even SetPramVar.
    w.cmdApply_Click();
    QCOMPARE(LastBox(), std::string("All probabilities are zero"));
    QVERIFY(fake_.calls.empty());
  }

  void eightCodesPreselectBandwidthFive() {
    fake_.pramCodes[1].clear();
    for (int c = 1; c <= 8; ++c) fake_.pramCodes[1].push_back({" " + std::to_string(c), 50});
    frmSpecPRAM w(fake_);
    w.show();
    QCOMPARE(w.cmbBandWidth->currentText(), QStringLiteral("5"));
    QCOMPARE(w.sldCodes->value(), 50);
  }

  void noVariableClosesTheWindow() {
    Var(kRegion).IsCategorical = false;
    frmSpecPRAM w(fake_);
    w.show();
    // Lets a close that was posted rather than done inside show() take effect before the window is
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(LastBox(), std::string("No categorical variables available for PRAM"));
    QVERIFY(!w.isVisible());
  }

  void theCallSequencesOfApplyAndUndo() {
    frmSpecPRAM w(fake_);
    w.show();
    w.cmdSetAllCodes_Click();
    QCOMPARE(Column(w.lstCodes, 2), QStringList({"80", "80", "80"}));
    w.cmdApply_Click();
    // The bandwidth box is still unchecked, so -1 is sent although its list stands at 3.
    // SetPramVar opens the series, one SetPramValue per code follows in list order, and
    // ClosePramVar ends it.
    QCOMPARE(fake_.calls, std::vector<std::string>({"SetPramVar 1 -1 false", "SetPramValue 1 80", "SetPramValue 2 80",
                                                    "SetPramValue 3 80", "ClosePramVar 1"}));
    QCOMPARE(Var(kRegion).PramOption, 1);
    QCOMPARE(Var(kRegion).PramBandwidth, -1);
    QTreeWidgetItem* row = w.lstVariables->topLevelItem(0);
    QCOMPARE(row->text(0), QStringLiteral("X"));
    QCOMPARE(row->text(1), QString());
    QCOMPARE(row->foreground(2).color(), QColor(Qt::red));

    fake_.calls.clear();
    w.chkBandWidth->setChecked(true);
    QVERIFY(w.cmbBandWidth->isEnabled());
    w.cmbBandWidth->setCurrentIndex(1);
    w.cmdApply_Click();
    QCOMPARE(fake_.calls.front(), std::string("SetPramVar 1 2 false"));
    QCOMPARE(Var(kRegion).PramBandwidth, 2);
    QCOMPARE(row->text(1), QStringLiteral("2"));

    fake_.calls.clear();
    w.cmdUndo_Click();
    // Undo is a single call with true as its last argument, without values and without
    // ClosePramVar. The bandwidth goes back to 0, not to the -1 that Apply stores when no
    // bandwidth is chosen.
    QCOMPARE(fake_.calls, std::vector<std::string>({"SetPramVar 1 -1 true"}));
    QCOMPARE(Var(kRegion).PramOption, 0);
    QCOMPARE(Var(kRegion).PramBandwidth, 0);
    QCOMPARE(row->text(0), QString());
    QCOMPARE(row->text(1), QString());
    QVERIFY(row->foreground(2).color() != QColor(Qt::red));
    QCOMPARE(Column(w.lstCodes, 2), QStringList({"80", "80", "80"}));  // the probabilities stay
  }

  void aFailingSetPramValueSwitchesPramOffAgain() {
    // Starting with PRAM on makes the zero checked below a real change, not the value left by
    // init.
    Var(kRegion).PramOption = 1;
    fake_.setPramValueFailsAt = 2;
    frmSpecPRAM w(fake_);
    w.show();
    w.cmdSetAllCodes_Click();
    w.cmdApply_Click();
    // The second value fails, so the third is not sent and ClosePramVar is left out. The final
    // SetPramVar with true takes back the one that opened the series.
    QCOMPARE(fake_.calls, std::vector<std::string>({"SetPramVar 1 -1 false", "SetPramValue 1 80", "SetPramValue 2 80",
                                                    "SetPramVar 1 -1 true"}));
    QCOMPARE(LastBox(), std::string("SetPramValue ( 2) error"));
    QCOMPARE(Var(kRegion).PramOption, 0);
    QCOMPARE(Var(kRegion).PramBandwidth, 0);
    QCOMPARE(w.lstVariables->topLevelItem(0)->text(0), QString());
    // The same for a refused ClosePramVar.
    fake_.calls.clear();
    fake_.setPramValueFailsAt = 0;
    fake_.closePramVarOk = false;
    w.cmdApply_Click();
    QCOMPARE(fake_.calls.back(), std::string("SetPramVar 1 -1 true"));
    QCOMPARE(LastBox(), std::string("ClosePramVar error"));
  }

  void theSliderWritesOnlyOnAUserAction() {
    fake_.pramCodes[1] = {{" 1", 10}, {" 2", 20}, {" 3", 30}};
    frmSpecPRAM w(fake_);
    w.show();
    QCOMPARE(w.sldCodes->value(), 10);
    w.lstCodes->setCurrentItem(w.lstCodes->topLevelItem(1));
    QCOMPARE(w.sldCodes->value(), 20);  // SetSlider writes nothing back
    QCOMPARE(Column(w.lstCodes, 2), QStringList({" 10", " 20", " 30"}));
    w.lstCodes->clearSelection();
    // Row 1 is still the current item but no longer selected. Its 20 must survive below, which
    // shows that the slider writes to the selected rows and not to the current one.
    w.lstCodes->topLevelItem(0)->setSelected(true);
    w.lstCodes->topLevelItem(2)->setSelected(true);
    // triggerAction emits actionTriggered as a mouse or key action would, which setValue does not.
    // Both selected rows get the slider's one new value, 30, whatever they held before.
    w.sldCodes->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(Column(w.lstCodes, 2), QStringList({" 30", " 20", " 30"}));
    w.sldCodes->setFocus();
    QTest::keyClick(w.sldCodes, Qt::Key_Right);
    QCOMPARE(Column(w.lstCodes, 2), QStringList({" 31", " 20", " 31"}));
  }

  void aRecodedVariableOnTheRealEngine() {
    ResetGlobals();
    zev::NewZeVirCtrl engine;
    QVERIFY(LoadProtectData(engine, fx_->Dir()));
    int32_t type = 0, line = 0, pos = 0;
    std::string warning;
    QVERIFY(engine.DoRecode(kRegion, "1: 1-2\r\n2: 3-4", "", "", type, line, pos, warning));
    Var(kRegion).Recoded = true;
    // Both code lists describe code 1. North instead of One proves that the recode's list wins for
    // a recoded variable.
    Var(kRegion).RecodeCodelist = fx_->Write("new.cdl", "1,North\r\n2,South\r\n");
    Var(kRegion).CodelistFile = fx_->Write("old.cdl", "1,One\r\n");
    {
      frmSpecPRAM w(engine);
      w.show();
      QCOMPARE(Column(w.lstCodes, 0), QStringList({" 1", " 2"}));
      QCOMPARE(Column(w.lstCodes, 1), QStringList({"North", "South"}));
      w.cmdSetAllCodes_Click();
      w.cmdApply_Click();
      QCOMPARE(Var(kRegion).PramOption, 1);
    }
    // The first window is gone by now, so the 80s must come from the engine and the X from the
    // stored state, not from old widgets.
    frmSpecPRAM again(engine);
    again.show();
    QCOMPARE(Column(again.lstCodes, 2), QStringList({" 80", " 80"}));
    QCOMPARE(again.lstVariables->topLevelItem(0)->text(0), QStringLiteral("X"));
  }
};

QTEST_MAIN(SpecPramTest)
#include "frm_spec_pram_qttest.moc"
