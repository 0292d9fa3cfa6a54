// The risk chart frmRiskChart: the distribution of the individual risks (or
// the household risks) of one risk table as a histogram on a logarithmic
// risk scale, and the choice of that table's threshold by slider, by a
// typed risk, by a number of unsafe records or (individual chart) by a
// re-identification rate. Every threshold chosen is stored in the table's
// RiskTableRec and sent to the engine as a natural logarithm.
//
// The caller sets HouseholdRiskChart before showing the window; with
// several risk tables the load asks for one (frmSelectBir). Each engine call
// runs in a WorkbenchBusyScope; none spans a message box. Moves of the
// slider made by the program run nothing, so a typed or computed threshold
// is never replaced by the slider's rounded one. The arithmetic lives in
// risk_chart_math.h.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/INewZeVirCtrl.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class QChartView;

namespace zev::gui {

class frmRiskChart : public QDialog {
  Q_OBJECT

 public:
  // The load steps: 10 classes, table 1 (or the one frmSelectBir picks),
  // position and size from the settings.
  frmRiskChart(INewZeVirCtrl& engine, QWidget* parent = nullptr);

  // Set by the caller before the window is shown.
  bool HouseholdRiskChart = false;
  // 1-based position in RiskTables of the table charted.
  int32_t RiskTableIndex = 1;

  QLabel* lblTitle;
  QCheckBox* chkCumulative;
  QChartView* chrtRisk;
  QLabel* lblWorking;
  QSlider* sldRisk;
  QFrame* fraBottom;
  QGroupBox* frmMaxLevel;
  QLabel* lblSelect;
  QLabel* lblMAxRisk;
  QLabel* lblRIRate;
  QLabel* lblKsi;
  QGroupBox* frmTreshold;
  QLabel* lblRiskTreshold;
  QLineEdit* txtRisk;
  QLabel* lblRateThreshold;
  QLineEdit* txtRate;
  QLabel* Label2;
  QLabel* lblnublabel;
  QLineEdit* txtNUComb;
  QLabel* lblUnsafeHH;
  QLineEdit* txtNUCombHH;
  std::array<QPushButton*, 4> cmdCalc{};  // [0], [1], [3]; index 2 is not built
  QGroupBox* frmRest;
  QLabel* Label1;
  QComboBox* cmbDecimals;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  // The histogram: classes, their bounds (natural logs, [0..NClasses]),
  // their frequencies (records, or households in the household chart) and,
  // in the household chart, the records of those households.
  int32_t NClasses = 10;
  std::array<double, 101> ClassLeft{};
  std::array<int32_t, 100> ClassFreq{};
  std::array<int32_t, 100> ClassRecFreq{};
  double LogMin = 0;
  double LogMax = 0;
  double Ksi = 0;
  // The class labels of the chart (mean risk of each class, "0.####").
  std::vector<std::string> ClassLabels;
  // The current threshold (a plain risk) and rate (a fraction).
  double CurrentRisk = 0;
  double CurrentRate = 0;
  // Decimals shown: 0 until first chosen, then 3 to 7.
  int32_t NDecimals = 0;

  // The activation steps, run at the first show; false when the window
  // closes.
  bool Form_Activate();
  bool DrawRiskChart();
  void ComputePrecision(double TestRisk);
  void SliderToRisk();
  // Moves the slider without running anything.
  void SetSlider(int32_t position);
  double GetCurrentRisk();
  void StoreThreshold();
  void StoreThresholdAndSetNumber();
  void SetRateFromRisk(double risk);
  bool RIRateIteration(double& RR, double TSought);

  void cmdCalc_Click(int index);
  void cmbDecimals_Click();
  void chkCumulative_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  // The slider pressed (by mouse or key) and released.
  void sldRisk_Press();
  void sldRisk_Release();

  // The engine's number of the table charted.
  int32_t EngineTable() const;
  std::string RiskFormat(double value) const;
  std::string RateFormat(double value) const;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ArrangeForKind();
  void Layout();
  void BuildChart();
  void Close();

  INewZeVirCtrl& engine_;
  bool activated_ = false;
  bool programMove_ = false;
};

}  // namespace zev::gui
