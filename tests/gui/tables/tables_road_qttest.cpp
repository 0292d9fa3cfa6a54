// The tables road with the real engine on the sample pair, as the README's
// run command takes it: the data run opens at Combinations, the tables come
// from the identification levels (a prompt answer below the default is
// refused and the program goes on), one of them is marked for the risk
// model, Calculate counts them, and the main window's panes, the overview
// and the household chart show the result.
#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "engine/newzevir_ctrl.h"
#include "gui/core/dlg_virek_input.h"
#include "gui/core/frm_main.h"
#include "gui/tables/frm_generate.h"
#include "gui/tables/frm_risk_chart.h"
#include "gui/tables/frm_show_tables.h"
#include "gui/tables/spec_combi.h"
#include "window_fixture.h"

using namespace zev::gui;
using namespace zev::gui::test;

class TablesRoadTest : public QObject {
  Q_OBJECT

 private slots:
  void theSamplePairFromCombinationsToTheHouseholdChart() {
    WindowFixture fx;
    Factories().engine = [] { return std::make_unique<zev::NewZeVirCtrl>(); };
    CommandLineTokens() = {ZEV_SAMPLES_DIR "/census.asc", ZEV_SAMPLES_DIR "/census.rdx"};
    int prompts = 0;
    fx.modal.handlers["frmGenerate"] = [](QDialog& d) { static_cast<frmGenerate&>(d).btnOK_Click(); };
    fx.modal.handlers["dlgVirekInput"] = [&prompts](QDialog& d) {
      auto& input = static_cast<dlgVirekInput&>(d);
      ++prompts;
      input.TxtInput->setText(QStringLiteral("1"));  // below the box's 2: refused
      input.OKButton_Click();
      QVERIFY(input.isVisible());
      input.TxtInput->setText(QStringLiteral("3"));
      input.OKButton_Click();
    };
    int rows = 0;
    fx.modal.handlers["SpecCombi"] = [&rows, &fx](QDialog& d) {
      auto& combinations = static_cast<SpecCombi&>(d);
      combinations.txtTresh->setText(QStringLiteral("2"));
      combinations.cmdGenerateTables_Click();
      rows = combinations.lstTables->topLevelItemCount();
      QVERIFY(rows > 0);
      // The first table goes to the risk model; the tables sharing its
      // variables go.
      combinations.lstTables->setCurrentItem(combinations.lstTables->topLevelItem(0));
      fx.messages.answers = {kAnswerYes};
      combinations.cmdSetRisk_Click();
      rows = combinations.lstTables->topLevelItemCount();
      combinations.cmdOK_Click();
    };
    auto w = std::make_unique<frmMain>();
    w->show();
    w->Form_Activate();
    QCOMPARE(prompts, 1);
    QCOMPARE(fx.messages.boxes.at(0).prompt, std::string("illegal input value"));
    QCOMPARE(fx.messages.boxes.at(0).title, std::string("Virek"));
    QVERIFY(fx.exits.codes.empty());
    const ZeVirekData& d = State().Data;
    QCOMPARE(d.NTab, rows);
    QCOMPARE(d.NRiskTables, 1);
    QVERIFY(d.HHIdentPresent);
    QVERIFY(d.HHRiskValid);
    QCOMPARE(d.TableVars[1][1], 3);
    QVERIFY(w->ListView1->topLevelItemCount() > 0);
    QVERIFY(w->ListView2->topLevelItemCount() > 0);

    int overviewRows = -1;
    fx.modal.handlers["frmShowTables"] = [&overviewRows](QDialog& dialog) {
      auto& overview = static_cast<frmShowTables&>(dialog);
      overview.chkShowAllTables->click();
      overviewRows = overview.lstTables->topLevelItemCount();
      overview.cmdOK->click();
    };
    w->mnuModifyShowtables_Click();
    // Every table of three variables has seven sub-tables, shared ones once.
    QVERIFY(overviewRows >= 7);

    int series = 0;
    fx.modal.handlers["frmRiskChart"] = [&series](QDialog& dialog) {
      auto& chart = static_cast<frmRiskChart&>(dialog);
      QVERIFY(chart.HouseholdRiskChart);
      series = static_cast<int>(chart.chrtRisk->chart()->series().size());
      QVERIFY(!chart.txtNUCombHH->text().isEmpty());
      chart.cmdOK_Click();
    };
    w->mnuModifyHHRiskSpecification_Click();
    QCOMPARE(series, 1);
    QVERIFY(d.RiskTables[1].BHRThreshold > 0);
    w->Unload();
  }
};

QTEST_MAIN(TablesRoadTest)
#include "tables_road_qttest.moc"
