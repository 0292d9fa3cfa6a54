// The risk chart on the engine fake: opening derives the threshold from the
// stored slider position and sends its logarithm, each Calc button stores
// and sends, a typed threshold survives the slider moving to it, the
// cumulative chart, the household layout, an empty risk range, the rate
// refusals, and frmSelectBir picking the second table.
#include "gui/tables/frm_risk_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <memory>

#include "gui/tables/frm_select_bir.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

namespace {

// Appends a cleared record and returns its index. NVar is raised first, so the first variable gets
// index 1 and slot 0 stays unused.
int32_t AddVar(const std::string& name) {
  MetadataRec& m = State().Data.Metadata;
  VarRec& v = m.Var[++m.NVar];
  v = VarRec{};
  v.Name = name;
  v.IsCategorical = true;
  return m.NVar;
}

// Two tables: 1 of A B, 2 of C; both risk tables.
void TwoRiskTables() {
  ZeVirekData& d = State().Data;
  AddVar("A");
  AddVar("B");
  AddVar("C");
  d.NTab = 2;
  d.MaxDim = 3;
  // Sized as slot by table. Index 0 of both is unused, slot 1 is the threshold and the variables
  // follow from slot 2, which makes table 1 "3, A, B" and table 2 "3, C".
  d.TableVars.assign(5, std::vector<int32_t>(3, 0));
  d.TableVars[1][1] = 3;
  d.TableVars[2][1] = 1;
  d.TableVars[3][1] = 2;
  d.TableVars[1][2] = 3;
  d.TableVars[2][2] = 3;
  // One risk table lets the window open without asking, although both records are filled below.
  // The selection test raises this to 2.
  d.NRiskTables = 1;
  d.HasRiskTable = true;
  d.HHRiskValid = true;
  for (int k = 1; k <= 2; ++k) {
    d.RiskTables[static_cast<size_t>(k)] = RiskTableRec{};
    d.RiskTables[static_cast<size_t>(k)].TabIndex = k;
    d.RiskTables[static_cast<size_t>(k)].IndSliderPos = 50;
    d.RiskTables[static_cast<size_t>(k)].HHSliderPos = 50;
  }
}

// The engine records its calls as text. The threshold is the last argument, so the number starts
// after the last blank.
double SentLog(const std::string& line) { return std::stod(line.substr(line.rfind(' ') + 1)); }

}  // namespace

// Tests of the window against a scripted engine. QTest runs init before and cleanup after each
// test function, and again for each data row, so stored thresholds and slider positions do not
// pass from one test to the next.
class FrmRiskChartTest : public QObject {
  Q_OBJECT

  std::unique_ptr<WindowFixture> fx_;
  FakeEngine engine_;

  void Script() {
    engine_ = FakeEngine();
    for (const char* op : {"GetBIRHistogramData", "GetBHRHistogramData", "SetBirThreshold", "SetBHRThreshold",
                           "CalculateBIRFreq", "ComputeBIRRateThreshold"}) {
      engine_.results[op] = true;
    }
    // The risk range is given in natural logarithms and runs from 0.001 to 0.2. The slider divides
    // it evenly on that scale.
    engine_.logMin = std::log(0.001);
    engine_.logMax = std::log(0.2);
    engine_.ksi = 0.1;
    // Three values serve for any number of classes, as they are repeated: 5, 3, 1, 5, 3, 1 and so
    // on.
    engine_.classFreq = {5, 3, 1};
    engine_.unsafeRecords = 17;
    engine_.unsafeHouseholds = 4;
    // Agrees with the other figures: at the largest risk of 0.2 the rate is 0.1, which is ksi. It
    // is also easy to invert, a rate of 0.02 belonging to a risk of 0.04.
    engine_.rateAt = [](double cap) { return cap / 2; };
  }

 private slots:
  void init() {
    fx_ = std::make_unique<WindowFixture>();
    Script();
    TwoRiskTables();
  }
  void cleanup() { fx_.reset(); }

  void openingSendsTheThresholdOfTheStoredPosition() {
    // Differs from the 50 of the setup, so a window that ignored the stored position would be
    // noticed.
    State().Data.RiskTables[1].IndSliderPos = 30;
    frmRiskChart w(engine_);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Individual Risk Chart"));
    QCOMPARE(w.lblTitle->text(), QStringLiteral("A X B"));
    QCOMPARE(w.sldRisk->value(), 30);
    // Three tenths of the way along the logarithms: -6.908 + 5.298 * 0.3 = -5.318, a risk of about
    // 0.0049.
    const double expected = std::log(0.001) + (std::log(0.2) - std::log(0.001)) * 0.3;
    // The value comes back from the recorded text, hence a wider tolerance than for the stored
    // threshold further down.
    QVERIFY(std::fabs(SentLog(engine_.CallsOf("SetBirThreshold")[0]) - expected) < 1e-5);
    QCOMPARE(engine_.CallsOf("GetBIRHistogramData")[0], std::string("GetBIRHistogramData 1 10"));
    QCOMPARE(w.NDecimals, 4);  // the middle bound, about 0.014
    QCOMPARE(w.txtNUComb->text(), QStringLiteral(" 17"));
    QCOMPARE(w.lblKsi->text(), QStringLiteral(" 10.00%"));
    QCOMPARE(w.lblMAxRisk->text(), QStringLiteral(" 0.2000"));
    QVERIFY(std::fabs(State().Data.RiskTables[1].BIRThreshold - std::exp(expected)) < 1e-9);
    QVERIFY(!w.txtNUCombHH->isVisible());
    // The buttons are indexed 0 for risk, 1 for number of records and 3 for rate. Index 2 has no
    // button, so code that walks the array has to expect a null there.
    QVERIFY(w.cmdCalc[2] == nullptr);
    // The step chart: two points per class, ten labels.
    auto* line = qobject_cast<QLineSeries*>(w.chrtRisk->chart()->series().at(0));
    QVERIFY(line != nullptr);
    QCOMPARE(line->count(), 20);
    QCOMPARE(line->at(0).y(), 5.0);
    // Points 0 and 1 belong to the first class, 2 and 3 to the second, whose frequency is 3.
    QCOMPARE(line->at(3).y(), 3.0);
    QCOMPARE(static_cast<int>(w.ClassLabels.size()), 10);
    auto* axis = qobject_cast<QCategoryAxis*>(w.chrtRisk->chart()->axes(Qt::Horizontal).at(0));
    QCOMPARE(axis->count(), 10);
  }

  void eachCalcButtonStoresAndSends() {
    frmRiskChart w(engine_);
    w.show();
    // By risk: a typed risk stays as typed while the slider moves to it.
    engine_.calls.clear();
    // A decimal comma is accepted as well as a point.
    w.txtRisk->setText(QStringLiteral("0,0123"));
    w.cmdCalc_Click(0);
    QCOMPARE(w.txtRisk->text(), QStringLiteral("0,0123"));
    QCOMPARE(w.CurrentRisk, 0.0123);
    QCOMPARE(State().Data.RiskTables[1].BIRThreshold, 0.0123);
    QVERIFY(std::fabs(SentLog(engine_.CallsOf("SetBirThreshold")[0]) - std::log(0.0123)) < 1e-5);
    // ln(0.0123 / 0.001) = 2.510 out of a range of 5.298 is 47.4 percent, so position 47. Reading
    // the risk back from position 47 would change it, which is why the typed value has to survive
    // the move.
    QCOMPARE(w.sldRisk->value(), 47);
    QCOMPARE(State().Data.RiskTables[1].IndSliderPos, 47);
    // A risk above the largest is the largest.
    w.txtRisk->setText(QStringLiteral("7"));
    w.cmdCalc_Click(0);
    QCOMPARE(w.CurrentRisk, 0.2);
    // By number of unsafe records: NumberofRecords - k, held within 32 bits.
    engine_.numberOfRecords = 1000;
    // The engine answers 0, which has no logarithm to send. The window goes on with 0.00001
    // instead.
    engine_.birFreqResult = 0;
    engine_.calls.clear();
    w.txtNUComb->setText(QStringLiteral("40"));
    w.cmdCalc_Click(1);
    QCOMPARE(engine_.CallsOf("CalculateBIRFreq")[0], std::string("CalculateBIRFreq 1 960"));
    // This value lies below the smallest risk of 0.001 and is kept, so the threshold and the
    // slider position no longer correspond here.
    QCOMPARE(w.CurrentRisk, 0.00001);
    QCOMPARE(State().Data.RiskTables[1].BIRThreshold, 0.00001);
    QCOMPARE(w.sldRisk->value(), 0);  // outside the range: held at 0
    // The typed number is held at the 32-bit minimum before the subtraction, and the minimum minus
    // itself gives 0. Limiting only the difference would give the 32-bit maximum.
    engine_.numberOfRecords = -2147483647 - 1;
    engine_.calls.clear();
    w.txtNUComb->setText(QStringLiteral("-99999999999"));
    w.cmdCalc_Click(1);
    QCOMPARE(engine_.CallsOf("CalculateBIRFreq")[0], std::string("CalculateBIRFreq 1 0"));
    engine_.results["CalculateBIRFreq"] = false;
    engine_.errorCodes["CalculateBIRFreq"] = 3005;
    w.cmdCalc_Click(1);
    QCOMPARE(fx_->messages.boxes.back().prompt.rfind("xx ", 0), size_t{0});
    // By rate: the search's risk is stored and sent.
    engine_.calls.clear();
    // The box takes percent, so 2 is a rate of 0.02.
    w.txtRate->setText(QStringLiteral("2"));
    w.cmdCalc_Click(3);
    // The search approaches the risk in steps and stops close to it, so no exact 0.04 can be
    // expected.
    QVERIFY(std::fabs(w.CurrentRisk - 0.04) < 1e-4);
    QCOMPARE(w.CurrentRate, 0.02);
    QVERIFY(std::fabs(State().Data.RiskTables[1].BIRThreshold - w.CurrentRisk) < 1e-12);
    QVERIFY(!engine_.CallsOf("SetBirThreshold").empty());
    // OK stores the rate as well.
    w.cmdOK_Click();
    QCOMPARE(State().Data.RiskTables[1].ReIdentRate, 0.02);
  }

  void ratesOutsideZeroToKsiChangeNothing_data() {
    QTest::addColumn<QString>("rate");
    // Ksi is 0.1, shown as 10 percent, so 11 lies just outside the permitted range.
    QTest::newRow("above Ksi") << "11";
    QTest::newRow("negative") << "-1";
  }
  void ratesOutsideZeroToKsiChangeNothing() {
    QFETCH(QString, rate);
    frmRiskChart w(engine_);
    w.show();
    const double before = State().Data.RiskTables[1].BIRThreshold;
    engine_.calls.clear();
    w.txtRate->setText(rate);
    w.cmdCalc_Click(3);
    QCOMPARE(fx_->messages.boxes.back().prompt.rfind("Impossible value for the re-identification rate.", 0),
             size_t{0});
    QCOMPARE(State().Data.RiskTables[1].BIRThreshold, before);
    // The refusal comes before the engine is asked for anything.
    QVERIFY(engine_.calls.empty());
  }

  void theSliderStoresOnRelease() {
    frmRiskChart w(engine_);
    w.show();
    // While the slider is held, the other entries are disabled. The release enables them again.
    w.sldRisk_Press();
    QVERIFY(!w.txtNUComb->isEnabled());
    QVERIFY(!w.txtRate->isEnabled());
    w.sldRisk->setValue(100);  // as a drag does
    QCOMPARE(w.txtRisk->text(), QStringLiteral(" 0.2000"));
    // Cleared after the move, so that the threshold found below was sent by the release.
    engine_.calls.clear();
    w.sldRisk_Release();
    QVERIFY(w.txtNUComb->isEnabled());
    QCOMPARE(State().Data.RiskTables[1].IndSliderPos, 100);
    QVERIFY(std::fabs(SentLog(engine_.CallsOf("SetBirThreshold")[0]) - std::log(0.2)) < 1e-5);
  }

  void theCumulativeChartHasAHundredClassesAndALevelLine() {
    frmRiskChart w(engine_);
    w.show();
    w.chkCumulative->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand.
    w.chkCumulative_Click();
    QCOMPARE(w.NClasses, 100);
    // The last call is taken, because opening the window has already asked for ten classes.
    QCOMPARE(engine_.CallsOf("GetBIRHistogramData").back(), std::string("GetBIRHistogramData 1 100"));
    const QList<QAbstractSeries*> series = w.chrtRisk->chart()->series();
    QCOMPARE(series.size(), 2);
    auto* area = qobject_cast<QAreaSeries*>(series[0]);
    QVERIFY(area != nullptr);
    // One point per class here, where the step chart has two.
    QCOMPARE(area->upperSeries()->count(), 100);
    // 33 runs of 5, 3, 1 and one more 5: 302 in all.
    QCOMPARE(area->upperSeries()->at(99).y(), 302.0);
    auto* level = qobject_cast<QLineSeries*>(series[1]);
    // The level line is horizontal at half the total: 302 / 2 = 151.
    QCOMPARE(level->at(0).y(), 151.0);
    QCOMPARE(level->at(1).y(), 151.0);
    QCOMPARE(static_cast<int>(w.ClassLabels.size()), 100);
  }

  void theHouseholdChart() {
    // Marks the household risk as out of date, which makes the opening compute it, and only once.
    State().Data.HHRiskValid = false;
    frmRiskChart w(engine_);
    // Has to be set before show, since the layout and the kind of histogram are chosen when the
    // window opens.
    w.HouseholdRiskChart = true;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Household Risk Chart"));
    QCOMPARE(engine_.householdRiskCalls, 1);
    QVERIFY(w.txtNUCombHH->isVisible());
    QVERIFY(w.txtNUCombHH->isReadOnly());
    QCOMPARE(w.txtNUCombHH->text(), QStringLiteral(" 4"));
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.txtRate, w.lblKsi, w.txtNUComb, w.cmdCalc[1], w.cmdCalc[3],
                                                           w.lblnublabel}) {
      QVERIFY(!hidden->isVisible());
    }
    QCOMPARE(w.lblSelect->text(), QStringLiteral("Househ. risk"));
    QCOMPARE(w.lblRiskTreshold->text(), QStringLiteral("HH risk threshold"));
    QVERIFY(!engine_.CallsOf("SetBHRThreshold").empty());
    // The two kinds of threshold have separate engine calls, and the household chart must leave
    // the individual one alone.
    QVERIFY(engine_.CallsOf("SetBirThreshold").empty());
    QCOMPARE(State().Data.RiskTables[1].HHSliderPos, 50);
  }

  void anEmptyRiskRangeGivesPositionZero() {
    // With equal bounds the range has length 0 and no position can be computed by division.
    engine_.logMin = engine_.logMax = std::log(0.02);
    frmRiskChart w(engine_);
    w.show();
    QCOMPARE(w.sldRisk->value(), 50);  // the stored position, shown as it was
    w.txtRisk->setText(QStringLiteral("0.02"));
    w.cmdCalc_Click(0);
    QCOMPARE(w.sldRisk->value(), 0);
    QCOMPARE(State().Data.RiskTables[1].IndSliderPos, 0);
    QCOMPARE(w.CurrentRisk, 0.02);
  }

  void withoutRiskTablesItSaysSo() {
    State().Data.NRiskTables = 0;
    frmRiskChart w(engine_);
    w.show();
    // The window closes itself only once events are processed, so the check waits for it.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(fx_->messages.boxes.at(0).prompt, std::string("No table for the risk-model has been selected"));
  }

  void theSelectionPicksTheSecondTable() {
    State().Data.NRiskTables = 2;
    int shown = 0;
    // Stands in for the user while the dialog is modal. The counter shows that the handler ran,
    // and ran once.
    fx_->modal.handlers["frmSelectBir"] = [&shown](QDialog& d) {
      auto& select = static_cast<frmSelectBir&>(d);
      ++shown;
      QCOMPARE(select.windowTitle(), QStringLiteral("Select Risk table"));
      QCOMPARE(select.lstBirTables->count(), 2);
      // The list writes a small x and ends each name with a blank, while the window title label
      // reads "A X B" without one.
      QCOMPARE(select.lstBirTables->item(0)->text(), QStringLiteral("A x B "));
      QCOMPARE(select.lstBirTables->item(1)->text(), QStringLiteral("C "));
      QCOMPARE(select.lstBirTables->currentRow(), 0);
      select.lstBirTables->setCurrentRow(1);
      select.cmdOK_Click();
    };
    frmRiskChart w(engine_);
    // The choice is made in the constructor, so the table index is known before the window is
    // shown.
    QCOMPARE(shown, 1);
    QCOMPARE(w.RiskTableIndex, 2);
    w.show();
    QCOMPARE(w.lblTitle->text(), QStringLiteral("C"));
    QCOMPARE(engine_.CallsOf("GetBIRHistogramData")[0], std::string("GetBIRHistogramData 2 10"));
    // Closed another way, it keeps table 1.
    fx_->modal.handlers["frmSelectBir"] = [](QDialog& d) { d.reject(); };
    frmRiskChart again(engine_);
    QCOMPARE(again.RiskTableIndex, 1);
  }

  void closingStoresTheGeometry() {
    {
      // The inner block destroys the window before the settings are read.
      frmRiskChart w(engine_);
      w.show();
      w.cmdCancel_Click();
    }
    QVERIFY(fx_->settings.values.count(MemorySettingsStore::Key("Settings", "RiskWidth")) == 1);
    QVERIFY(std::stoi(fx_->settings.values.at(MemorySettingsStore::Key("Settings", "RiskHeight"))) >= 6700);
  }
};

QTEST_MAIN(FrmRiskChartTest)
#include "frm_risk_chart_qttest.moc"
