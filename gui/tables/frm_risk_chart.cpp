// The risk chart; see frm_risk_chart.h.
#include "gui/tables/frm_risk_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/core/busy_guard.h"
#include "gui/core/error_text.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/setting_values.h"
#include "gui/core/text_helpers.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"
#include "gui/tables/calculate_tables.h"
#include "gui/tables/frm_select_bir.h"
#include "gui/tables/risk_chart_math.h"

namespace zev::gui {
namespace {

// The smallest outer size, and the caption and borders the sizes count in
// (twips).
constexpr int kMinWidth = 9700;
constexpr int kMinHeight = 6700;
// Stored and minimum sizes are outer sizes, while Qt's resize and width work without the frame.
// The constructor subtracts these two values, and Layout and done add them back: the least outer
// size of 9700 by 6700 twips is a client area of 9580 by 6295.
constexpr int kBorderWidth = 120;
constexpr int kCaptionHeight = 405;
// The rows of the threshold frame (tops, twips).
constexpr int kRowTop[3] = {300, 720, 1140};

void Critical(const std::string& text) { Messages().Box(text, kMsgCritical, kAppTitle); }

// A threshold of 0 cannot be sent as a logarithm.
double Sendable(double risk) { return risk == 0 ? 0.00001 : risk; }

QLabel* MakeLabel(QWidget* parent, const char* text) { return new QLabel(QString::fromLatin1(text), parent); }

}  // namespace

// Builds the controls at their smallest layout, restores the stored place and size, connects the
// signals and, with more than one risk table, lets the user choose one. No histogram is fetched
// here; that waits for the first show event, when the table choice is settled.
frmRiskChart::frmRiskChart(INewZeVirCtrl& engine, QWidget* parent) : QDialog(parent), engine_(engine) {
  setObjectName(QStringLiteral("frmRiskChart"));
  setWindowTitle(QStringLiteral("Risk Chart"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  lblTitle = MakeLabel(this, "Risk overview");
  chkCumulative = new QCheckBox(QStringLiteral("Cumulative chart"), this);
  chrtRisk = new QChartView(this);
  chrtRisk->setObjectName(QStringLiteral("chrtRisk"));
  chrtRisk->setRenderHint(QPainter::Antialiasing, false);
  lblWorking = MakeLabel(this, "Working; Please wait !");
  QFont working(QStringLiteral("Arial"));
  working.setPointSize(12);
  working.setBold(true);
  lblWorking->setFont(working);
  lblWorking->setStyleSheet(QStringLiteral("color: red"));
  lblWorking->setAlignment(Qt::AlignCenter);
  lblWorking->hide();
  sldRisk = new QSlider(Qt::Horizontal, this);
  sldRisk->setRange(0, 100);
  sldRisk->setPageStep(10);

  fraBottom = new QFrame(this);
  fraBottom->setObjectName(QStringLiteral("fraBottom"));
  frmMaxLevel = new QGroupBox(QStringLiteral(" Maximum levels in file "), fraBottom);
  lblSelect = MakeLabel(frmMaxLevel, "Househ. risk");
  lblMAxRisk = MakeLabel(frmMaxLevel, "");
  lblRIRate = MakeLabel(frmMaxLevel, "re ident rate ");
  lblKsi = MakeLabel(frmMaxLevel, "");
  frmTreshold = new QGroupBox(QStringLiteral(" Threshold setting "), fraBottom);
  lblRiskTreshold = MakeLabel(frmTreshold, "ind. risk threshold");
  txtRisk = new QLineEdit(frmTreshold);
  lblRateThreshold = MakeLabel(frmTreshold, "re ident rate threshold");
  txtRate = new QLineEdit(frmTreshold);
  Label2 = MakeLabel(frmTreshold, "%");
  lblnublabel = MakeLabel(frmTreshold, "# unsafe records:");
  txtNUComb = new QLineEdit(frmTreshold);
  lblUnsafeHH = MakeLabel(frmTreshold, "# unsafe HH:");
  txtNUCombHH = new QLineEdit(frmTreshold);
  txtNUCombHH->setReadOnly(true);
  // The indices are the ones cmdCalc_Click tells apart: 0 starts from the risk, 1 from the number
  // of unsafe records, 3 from the rate. There is no button 2, so that slot must not be used.
  for (int i : {0, 1, 3}) {
    cmdCalc[static_cast<size_t>(i)] = new QPushButton(QStringLiteral("Calc"), frmTreshold);
    cmdCalc[static_cast<size_t>(i)]->setAutoDefault(false);
  }
  frmRest = new QGroupBox(fraBottom);
  Label1 = MakeLabel(frmRest, "# decimals shown");
  cmbDecimals = new QComboBox(frmRest);
  // The item index is the number of decimals less 3; ComputePrecision and cmbDecimals_Click both
  // rely on this.
  for (int n = 3; n <= 7; ++n) cmbDecimals->addItem(QString::number(n));
  cmdOK = new QPushButton(QStringLiteral("&OK"), frmRest);
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), frmRest);
  cmdCancel->setAutoDefault(false);

  PlaceTwips(frmMaxLevel, "frmMaxLevel", 0, 0, 2900, 1560);
  PlaceTwips(lblSelect, "lblSelect", 120, kRowTop[0] + 30, 1250, 285);
  PlaceTwips(lblMAxRisk, "lblMAxRisk", 1400, kRowTop[0] + 30, 1400, 285);
  PlaceTwips(lblRIRate, "lblRIRate", 120, kRowTop[1] + 30, 1250, 285);
  PlaceTwips(lblKsi, "lblKsi", 1400, kRowTop[1] + 30, 1400, 285);
  PlaceTwips(frmTreshold, "frmTreshold", 2980, 0, 4200, 1560);
  PlaceTwips(lblRiskTreshold, "lblRiskTreshold", 120, kRowTop[0] + 30, 1800, 285);
  PlaceTwips(txtRisk, "txtRisk", 1950, kRowTop[0], 1100, 315);
  PlaceTwips(cmdCalc[0], "cmdCalc_0", 3300, kRowTop[0] - 15, 800, 345);
  PlaceTwips(lblRateThreshold, "lblRateThreshold", 120, kRowTop[1] + 30, 1800, 285);
  PlaceTwips(txtRate, "txtRate", 1950, kRowTop[1], 900, 315);
  PlaceTwips(Label2, "Label2", 2880, kRowTop[1] + 30, 300, 285);
  PlaceTwips(cmdCalc[3], "cmdCalc_3", 3300, kRowTop[1] - 15, 800, 345);
  PlaceTwips(lblnublabel, "lblnublabel", 120, kRowTop[2] + 30, 1800, 285);
  PlaceTwips(txtNUComb, "txtNUComb", 1950, kRowTop[2], 1100, 315);
  PlaceTwips(cmdCalc[1], "cmdCalc_1", 3300, kRowTop[2] - 15, 800, 345);
  // Takes the same place as lblnublabel and txtNUComb; ArrangeForKind shows one pair and hides the
  // other.
  PlaceTwips(lblUnsafeHH, "lblUnsafeHH", 120, kRowTop[2] + 30, 1800, 285);
  PlaceTwips(txtNUCombHH, "txtNUCombHH", 1950, kRowTop[2], 1100, 315);
  PlaceTwips(frmRest, "frmRest", kMinWidth - 2430, 0, 2055, 1560);
  PlaceTwips(Label1, "Label1", 120, 240, 1815, 285);
  PlaceTwips(cmbDecimals, "cmbDecimals", 120, 570, 700, 315);
  PlaceTwips(cmdOK, "cmdOK", 120, 1020, 880, 375);
  PlaceTwips(cmdCancel, "cmdCancel", 1055, 1020, 880, 375);
  PlaceTwips(lblTitle, "lblTitle", 120, 60, kMinWidth - 3000, 300);
  PlaceTwips(chkCumulative, "chkCumulative", kMinWidth - 2760, 60, 2400, 300);
  PlaceTwips(lblWorking, "lblWorking", 2000, 2000, 4000, 420);
  PlaceTwips(sldRisk, "sldRisk", 900, kMinHeight - 2475, kMinWidth - 2175, 360);
  PlaceTwips(fraBottom, "fraBottom", 60, kMinHeight - 2055, kMinWidth - 255, 1600);
  PlaceTwips(chrtRisk, "chrtRisk", 120, 420, kMinWidth - 1030, kMinHeight - 2955);
  MarkRunTimeText(lblTitle);
  MarkRunTimeText(lblMAxRisk);
  MarkRunTimeText(lblKsi);
  lblUnsafeHH->hide();
  txtNUCombHH->hide();

  // The load steps.
  NClasses = 10;
  // Risk tables are counted from 1. With a single risk table this value stands, as no choice is
  // offered.
  RiskTableIndex = 1;
  const int left = SettingWholeNumber("Settings", "RiskLeft", 1000);
  const int top = SettingWholeNumber("Settings", "RiskTop", 1000);
  const int storedWidth = SettingWholeNumber("Settings", "RiskWidth", 9500);
  const int storedHeight = SettingWholeNumber("Settings", "RiskHeight", 7500);
  // Works from the stored sizes each time, so it can run here and again from FitToText. The
  // default width of 9500 lies below the minimum and is raised to 9700, a client width of 9580.
  auto relayout = [this, storedWidth, storedHeight] {
    setMinimumSize(TwipsToPixels(kMinWidth - kBorderWidth, this), TwipsToPixels(kMinHeight - kCaptionHeight, this));
    resize(TwipsToPixels(std::clamp(storedWidth, kMinWidth, 40000) - kBorderWidth, this),
           TwipsToPixels(std::clamp(storedHeight, kMinHeight, 40000) - kCaptionHeight, this));
    Layout();
  };
  relayout();
  FitToText(this, relayout);
  // The limits keep a damaged setting from giving an absurd position.
  move(TwipsToPixels(std::clamp(left, -20000, 40000), this), TwipsToPixels(std::clamp(top, -20000, 40000), this));

  connect(chkCumulative, &QCheckBox::clicked, this, [this] { chkCumulative_Click(); });
  connect(sldRisk, &QSlider::valueChanged, this, [this] {
    // Moves made by SetSlider are ignored. A slider has only 101 positions, so taking the risk
    // back from it would replace an exactly calculated risk by the nearest step.
    if (!programMove_) SliderToRisk();
  });
  sldRisk->installEventFilter(this);
  connect(cmdCalc[0], &QPushButton::clicked, this, [this] { cmdCalc_Click(0); });
  connect(cmdCalc[1], &QPushButton::clicked, this, [this] { cmdCalc_Click(1); });
  connect(cmdCalc[3], &QPushButton::clicked, this, [this] { cmdCalc_Click(3); });
  // activated reports only a choice by the user, so setting the index in ComputePrecision does not
  // come back here.
  connect(cmbDecimals, &QComboBox::activated, this, [this] { cmbDecimals_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  if (State().Data.NRiskTables > 1) {
    frmSelectBir select(*this, this);
    Modal().Show(select);
  }
}

// Translates the chosen risk slot into the table number the engine knows, as CalculateTables
// stored it: if slot 2 holds table 3, RiskTableIndex 2 gives 3. The index is kept within the
// slots.
int32_t frmRiskChart::EngineTable() const {
  const ZeVirekData& d = State().Data;
  const int32_t index = std::clamp(RiskTableIndex, 1, kMaxRiskTables);
  return d.RiskTables[static_cast<size_t>(index)].TabIndex;
}

std::string frmRiskChart::RiskFormat(double value) const { return FormatZeros(value, NDecimals); }
// A rate is shown as a percentage, so two decimals fewer give the same precision as the risk: with
// 5 decimals a rate of 0.01234 appears as 1.234. The floor of 0 covers the time before a precision
// is chosen.
std::string frmRiskChart::RateFormat(double value) const { return FormatZeros(value, std::max(NDecimals - 2, 0)); }

void frmRiskChart::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown more than once, for instance after being minimized; the loading must run
  // only the first time, or it would put the slider back.
  if (activated_) return;
  activated_ = true;
  Form_Activate();
}

void frmRiskChart::Close() {
  // Posted to the event loop because the callers are still inside the show event; the dialog is
  // rejected once that has finished.
  QTimer::singleShot(0, this, [this] { reject(); });
}

void frmRiskChart::ArrangeForKind() {
  const bool hh = HouseholdRiskChart;
  // These belong to the individual risk alone: the rate row and the count of unsafe records.
  for (QWidget* w : std::initializer_list<QWidget*>{lblRIRate, lblKsi, lblRateThreshold, txtRate, Label2, cmdCalc[3],
                                                    txtNUComb, lblnublabel, cmdCalc[1]}) {
    w->setVisible(!hh);
  }
  lblUnsafeHH->setVisible(hh);
  txtNUCombHH->setVisible(hh);
  lblSelect->setText(hh ? QStringLiteral("Househ. risk") : QStringLiteral("ind. risk"));
  lblRiskTreshold->setText(hh ? QStringLiteral("HH risk threshold") : QStringLiteral("ind. risk threshold"));
  // The household chart has no rate row: its risk row takes that place,
  // above the unsafe households.
  const int riskTop = hh ? kRowTop[1] : kRowTop[0];
  // The offsets of 30 and -15 twips are those of the constructor, so the labels and the button
  // stay aligned with the box; only the height changes.
  for (QWidget* w : {lblSelect, lblMAxRisk, lblRiskTreshold}) w->move(w->x(), TwipsToPixels(riskTop + 30, this));
  txtRisk->move(txtRisk->x(), TwipsToPixels(riskTop, this));
  cmdCalc[0]->move(cmdCalc[0]->x(), TwipsToPixels(riskTop - 15, this));
}

// Loads the chart for the chosen table. The order matters: the base household risk must exist
// before the histogram is fetched, and the histogram supplies the log bounds that turn the slider
// position into a risk. Each failure shows a message, posts the closing and gives false.
bool frmRiskChart::Form_Activate() {
  ZeVirekData& d = State().Data;
  chrtRisk->hide();
  // 0 means that no precision is chosen yet; DrawRiskChart then picks one. Later redraws find a
  // value and keep the user's choice.
  NDecimals = 0;
  if (d.NRiskTables == 0) {
    Critical("No table for the risk-model has been selected");
    Close();
    return false;
  }
  ArrangeForKind();
  setWindowTitle(HouseholdRiskChart ? QStringLiteral("Household Risk Chart") : QStringLiteral("Individual Risk Chart"));
  chrtRisk->show();
  std::string title;
  const int32_t t = EngineTable();
  // Row 1 of TableVars is the threshold, so the names start at row 2; zeros fill the shorter
  // tables and are passed over. Region and Age give "Region X Age X ", and dropping the last three
  // characters leaves "Region X Age".
  for (int32_t r = 2; r <= d.MaxDim && static_cast<size_t>(r) < d.TableVars.size(); ++r) {
    if (t < 1 || static_cast<size_t>(t) >= d.TableVars[static_cast<size_t>(r)].size()) break;
    const int32_t v = d.TableVars[static_cast<size_t>(r)][static_cast<size_t>(t)];
    if (v >= 1 && v <= d.Metadata.NVar) title += d.Metadata.Var[v].Name + " X ";
  }
  if (title.size() >= 3) title.resize(title.size() - 3);
  lblTitle->setText(ToQt(title));

  if (HouseholdRiskChart && !d.HHRiskValid) {
    bool ok = false;
    {
      // The inner block ends the busy state before a message box can open; the other engine calls
      // of this dialog that may be followed by a message use the same form.
      WorkbenchBusyScope busy;
      ok = engine_.CalculateBaseHouseholdRisk(d.ErrCode);
    }
    if (!ok) {
      Critical("Error calculating the household risk\r\n" + CodeText(d.ErrCode));
      Close();
      return false;
    }
  }
  if (!DrawRiskChart()) {
    Close();
    return false;
  }
  sldRisk->setRange(0, 100);
  const RiskTableRec& rec = d.RiskTables[static_cast<size_t>(std::clamp(RiskTableIndex, 1, kMaxRiskTables))];
  // Each table remembers one position per kind of chart. SetSlider suppresses the slider's own
  // signal, so SliderToRisk has to be called explicitly to set CurrentRisk, which the two steps
  // after it use.
  SetSlider(HouseholdRiskChart ? rec.HHSliderPos : rec.IndSliderPos);
  SliderToRisk();
  StoreThresholdAndSetNumber();
  SetRateFromRisk(CurrentRisk);
  return true;
}

// Fetches the histogram and redraws everything that depends on it. On failure the chart stays
// hidden and the bounds keep their former values. The slider and the threshold are left to the
// caller.
bool frmRiskChart::DrawRiskChart() {
  lblKsi->clear();
  // The cumulative curve needs finer classes than the plain histogram. The class count must be set
  // before the engine call, which fills the arrays by it.
  NClasses = chkCumulative->isChecked() ? 100 : 10;
  chrtRisk->hide();
  lblWorking->show();
  // Painted at once, since the engine call holds up the event loop and an ordinary update would
  // come only after the work is done.
  lblWorking->repaint();
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    // Only the individual histogram supplies Ksi; the household one supplies record frequencies
    // instead, and the Ksi label is hidden for it.
    ok = HouseholdRiskChart
             ? engine_.GetBHRHistogramData(EngineTable(), NClasses, ClassLeft.data(), ClassFreq.data(),
                                           ClassRecFreq.data())
             : engine_.GetBIRHistogramData(EngineTable(), NClasses, ClassLeft.data(), Ksi, ClassFreq.data());
  }
  lblWorking->hide();
  if (!ok) {
    Critical("error initiating risk-chart");
    return false;
  }
  chrtRisk->show();
  // ClassLeft holds natural logarithms of risks and one boundary more than there are classes: with
  // 10 classes, element 0 is the lower end and element 10 the upper end of the last class.
  LogMin = ClassLeft[0];
  LogMax = ClassLeft[static_cast<size_t>(NClasses)];
  if (NDecimals == 0) ComputePrecision(ClassLeft[static_cast<size_t>(NClasses / 2)]);
  lblKsi->setText(ToQt(RateFormat(Ksi * 100) + "%"));
  lblMAxRisk->setText(ToQt(RiskFormat(std::exp(LogMax))));
  BuildChart();
  return true;
}

// Builds a new chart from the class arrays and swaps it in. The horizontal axis counts classes and
// not risks: class i lies between i and i + 1 and has its label at i + 0.5, so all classes are
// equally wide on a logarithmic risk scale.
void frmRiskChart::BuildChart() {
  const bool cumulative = chkCumulative->isChecked();
  ClassLabels.clear();
  // Starting at 1 gives the vertical axis a usable height even when all classes are empty.
  double top = 1;
  int64_t total = 0;
  for (int32_t i = 0; i < NClasses; ++i) total += ClassFreq[static_cast<size_t>(i)];
  auto* chart = new QChart;
  chart->legend()->hide();
  auto* axisX = new QCategoryAxis;
  axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axisX->setRange(0, NClasses);
  auto* axisY = new QValueAxis;
  axisY->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  // Ten labels at most: the others would not fit under the axis.
  const int32_t step = std::max(1, (NClasses + 9) / 10);
  int64_t running = 0;
  auto* line = new QLineSeries;
  line->setObjectName(QStringLiteral("frequencies"));
  for (int32_t i = 0; i < NClasses; ++i) {
    // The boundaries are turned back into risks before averaging: a class from 0.01 to 0.02 is
    // labelled by 0.015, not by the middle of the logarithms.
    const double mean = (std::exp(ClassLeft[static_cast<size_t>(i)]) + std::exp(ClassLeft[static_cast<size_t>(i) + 1])) / 2;
    ClassLabels.push_back(FormatHashes(mean, 4));
    const int32_t f = ClassFreq[static_cast<size_t>(i)];
    running += f;
    if (cumulative) {
      line->append(i + 0.5, static_cast<double>(running));
      top = std::max(top, static_cast<double>(running));
    } else {
      // Two points per class draw a flat top: 12 in class 3 gives (3, 12) and (4, 12), and the
      // line to the next class's first point is the vertical step.
      line->append(i, f);
      line->append(i + 1, f);
      top = std::max(top, static_cast<double>(f));
    }
    // With 100 classes the step is 10 and classes 0, 10, up to 90 get a label; with 10 classes the
    // step is 1 and each gets one.
    if (i % step == 0) {
      // Category labels must differ; equal texts get trailing blanks.
      QString label = ToQt(ClassLabels.back());
      while (axisX->categoriesLabels().contains(label)) label += QLatin1Char(' ');
      // With the labels placed on the value, the second argument is where the text stands, here
      // the middle of the class.
      axisX->append(label, i + 0.5);
    }
  }
  if (cumulative) {
    auto* area = new QAreaSeries(line);
    line->setParent(area);  // the area series does not own its line
    area->setObjectName(QStringLiteral("cumulative"));
    // A series must be in the chart before an axis can be attached to it, so addSeries comes first
    // here and below.
    chart->addSeries(area);
    area->attachAxis(axisX);
    area->attachAxis(axisY);
    auto* level = new QLineSeries;
    level->setObjectName(QStringLiteral("level"));
    // A horizontal line at half the total; where the curve crosses it lies the median. Dividing by
    // 2.0 keeps the half of an odd total: 1001 gives 500.5.
    level->append(0, total / 2.0);
    level->append(NClasses, total / 2.0);
    chart->addSeries(level);
    level->attachAxis(axisX);
    level->attachAxis(axisY);
  } else {
    chart->addSeries(line);
    line->attachAxis(axisX);
    line->attachAxis(axisY);
  }
  // Leaves 5 percent of room above the highest point: 200 gives an axis up to 210.
  axisY->setRange(0, top * 1.05);
  // setChart takes ownership of the new chart and hands the former one back to the caller, so it
  // is deleted here, after the view has let go of it.
  QChart* old = chrtRisk->chart();
  chrtRisk->setChart(chart);
  delete old;
}

void frmRiskChart::ComputePrecision(double TestRisk) {
  // The qualified name reaches the free function; unqualified, this method would call itself. The
  // result must lie from 3 to 7 to match an entry of the list.
  NDecimals = zev::gui::ComputePrecision(TestRisk);
  cmbDecimals->setCurrentIndex(NDecimals - 3);
}

// Formats again from the stored numbers and not from the texts, so going from 3 decimals to 7
// brings back the digits that were rounded off. A missing selection, index -1, counts as 3
// decimals.
void frmRiskChart::cmbDecimals_Click() {
  NDecimals = 3 + std::max(cmbDecimals->currentIndex(), 0);
  txtRisk->setText(ToQt(RiskFormat(CurrentRisk)));
  txtRate->setText(ToQt(RateFormat(CurrentRate * 100)));
  lblMAxRisk->setText(ToQt(RiskFormat(std::exp(LogMax))));
  lblKsi->setText(ToQt(RateFormat(Ksi * 100) + "%"));
}

// Redraws with the other number of classes. The decimals, the slider and the current risk stay as
// they are.
void frmRiskChart::chkCumulative_Click() { DrawRiskChart(); }

void frmRiskChart::SliderToRisk() {
  const double risk = SliderRisk(sldRisk->value(), LogMin, LogMax);
  // The box shows the rounded risk while CurrentRisk keeps the full value. The engine is not told
  // yet; that happens when the slider is released.
  txtRisk->setText(ToQt(RiskFormat(risk)));
  CurrentRisk = risk;
}

void frmRiskChart::SetSlider(int32_t position) {
  // The flag must be up during setValue, because valueChanged is emitted from within that call.
  programMove_ = true;
  sldRisk->setValue(std::clamp(position, 0, 100));
  programMove_ = false;
}

double frmRiskChart::GetCurrentRisk() { return ClampRisk(ReadTypedNumber(FromQt(txtRisk->text())), LogMin, LogMax); }

// Records the current threshold, slider position and, for the individual risk, the rate, and
// passes the threshold to the engine as a logarithm. Unlike StoreThresholdAndSetNumber it leaves
// the count boxes alone.
void frmRiskChart::StoreThreshold() {
  RiskTableRec& rec = State().Data.RiskTables[static_cast<size_t>(std::clamp(RiskTableIndex, 1, kMaxRiskTables))];
  const double t = Sendable(CurrentRisk);
  WorkbenchBusyScope busy;
  if (HouseholdRiskChart) {
    rec.BHRThreshold = t;
    rec.HHSliderPos = sldRisk->value();
    // The engine call needs somewhere to put its counts; they are not used here.
    int32_t households = 0;
    int32_t records = 0;
    engine_.SetBHRThreshold(EngineTable(), std::log(t), households, records);
  } else {
    rec.BIRThreshold = t;
    rec.IndSliderPos = sldRisk->value();
    rec.ReIdentRate = CurrentRate;
    int32_t records = 0;
    engine_.SetBirThreshold(EngineTable(), std::log(t), records);
  }
}

// Sends the threshold to the engine and shows how many records, and for the household chart how
// many households, it makes unsafe. It does not store the rate, which may still belong to the
// former risk when this runs.
void frmRiskChart::StoreThresholdAndSetNumber() {
  RiskTableRec& rec = State().Data.RiskTables[static_cast<size_t>(std::clamp(RiskTableIndex, 1, kMaxRiskTables))];
  const double t = Sendable(CurrentRisk);
  int32_t households = 0;
  int32_t records = 0;
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    if (HouseholdRiskChart) {
      rec.BHRThreshold = t;
      rec.HHSliderPos = sldRisk->value();
      ok = engine_.SetBHRThreshold(EngineTable(), std::log(t), households, records);
    } else {
      rec.BIRThreshold = t;
      rec.IndSliderPos = sldRisk->value();
      ok = engine_.SetBirThreshold(EngineTable(), std::log(t), records);
    }
  }
  // The boxes keep their previous counts when the engine refuses the threshold.
  if (!ok) return;
  if (HouseholdRiskChart) {
    txtNUCombHH->setText(ToQt(NumberText(households)));
    txtNUCombHH->setEnabled(true);
  }
  txtNUComb->setText(ToQt(NumberText(records)));
  txtNUComb->setEnabled(true);
}

void frmRiskChart::SetRateFromRisk(double risk) {
  // The household chart shows no rate.
  if (HouseholdRiskChart) return;
  double rate = 0;
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    // This call takes the risk itself, whereas the calls that set a threshold take its logarithm.
    ok = engine_.ComputeBIRRateThreshold(EngineTable(), risk, rate);
  }
  if (!ok) return;
  // CurrentRate is a fraction and the box shows a percentage: 0.025 appears as 2.5. On failure
  // both keep their former values.
  CurrentRate = rate;
  txtRate->setText(ToQt(RateFormat(rate * 100)));
}

// Searches for the risk threshold that gives the rate TSought. RR goes in as the starting risk and
// comes out as the result; the free function does the search and asks the engine for the rate of
// each trial through the lambda. A trace path is passed only in test mode, otherwise it is empty.
bool frmRiskChart::RIRateIteration(double& RR, double TSought) {
  const std::string trace = State().Kel.TestMode ? State().Fn.TempDir + "/RateKlad.txt" : std::string();
  return zev::gui::RIRateIteration(
      RR, TSought, Ksi, LogMax,
      [this](double cap, double& rate) {
        WorkbenchBusyScope busy;
        return engine_.ComputeBIRRateThreshold(EngineTable(), cap, rate);
      },
      trace);
}

// Calculates from whichever quantity the user typed: 0 takes the risk and derives rate and count,
// 1 takes the count of unsafe records and derives risk and rate, 3 takes the rate and derives risk
// and count. Each successful branch leaves CurrentRisk, slider, record and engine on the same
// threshold.
void frmRiskChart::cmdCalc_Click(int index) {
  SetPointer(this, "bezig");
  if (index == 0) {
    const double r = GetCurrentRisk();
    CurrentRisk = r;
    // The slider must be moved before the threshold is stored, because the store step records the
    // slider's position.
    SetSlider(SliderPosition(r, LogMin, LogMax));
    SetRateFromRisk(r);
    StoreThresholdAndSetNumber();
  } else if (index == 1) {
    const int64_t k = WholeNumber(FromQt(txtNUComb->text()));
    int64_t records = 0;
    {
      WorkbenchBusyScope busy;
      records = engine_.NumberofRecords();
    }
    // The engine is asked for the number of records that stay below the threshold: with 1000
    // records and 25 unsafe, 975. The subtraction is done in 64 bits and then limited, so an
    // extreme entry cannot overflow the 32-bit argument.
    const int64_t wanted = std::clamp<int64_t>(records - k, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    double result = 0;
    int32_t code = 0;
    bool ok = false;
    {
      WorkbenchBusyScope busy;
      ok = engine_.CalculateBIRFreq(EngineTable(), static_cast<int32_t>(wanted), result, code);
    }
    if (!ok) {
      // The normal pointer returns before the box opens, so the user does not answer it under a
      // busy pointer.
      SetPointer(this, "default");
      Critical("xx" + ErrorText(code));
      return;
    }
    const double r = result == 0 ? 0.00001 : result;
    txtRisk->setText(ToQt(RiskFormat(r)));
    CurrentRisk = r;
    SetSlider(SliderPosition(r, LogMin, LogMax));
    // The plain store keeps the typed count in its box instead of replacing it by the engine's.
    StoreThreshold();
    SetRateFromRisk(r);
  } else if (index == 3) {
    // Typed as a percentage, used as a fraction: 2.5 becomes 0.025.
    const double sought = ReadTypedNumber(FromQt(txtRate->text())) / 100;
    double rr = CurrentRisk;
    SetPointer(this, "default");
    // The search works on the copy rr, so a failed one changes neither the risk nor the slider,
    // and the pointer is already back to normal.
    if (!RIRateIteration(rr, sought)) return;
    SetPointer(this, "bezig");
    const double r = rr == 0 ? 0.0001 : rr;
    CurrentRisk = r;
    // The sought rate is taken over as it is and not calculated again, so the typed value stays in
    // the box.
    CurrentRate = sought;
    txtRisk->setText(ToQt(RiskFormat(r)));
    SetSlider(SliderPosition(r, LogMin, LogMax));
    StoreThresholdAndSetNumber();
  }
  SetPointer(this, "default");
}

void frmRiskChart::sldRisk_Press() {
  // While the slider moves, the counts and the rate still belong to the former risk; the boxes
  // stay disabled until the release has brought them up to date.
  for (QLineEdit* box : {txtNUComb, txtNUCombHH, txtRate}) box->setEnabled(false);
}

void frmRiskChart::sldRisk_Release() {
  // The engine is called once per release and not for each step of the movement. The rate follows
  // from the same CurrentRisk that was just stored.
  StoreThresholdAndSetNumber();
  SetRateFromRisk(CurrentRisk);
  for (QLineEdit* box : {txtNUComb, txtNUCombHH, txtRate}) box->setEnabled(true);
}

bool frmRiskChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sldRisk) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        sldRisk_Press();
        break;
      case QEvent::KeyPress:
        // A key held down repeats both press and release; only the first press and the final
        // release count, so the engine is not called for each repeat.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) sldRisk_Press();
        break;
      case QEvent::MouseButtonRelease:
        // After the slider has taken the release, so its value is final.
        QTimer::singleShot(0, this, [this] { sldRisk_Release(); });
        break;
      case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
          QTimer::singleShot(0, this, [this] { sldRisk_Release(); });
        }
        break;
      default:
        break;
    }
  }
  // The events are only observed: the slider still receives them and does the moving itself.
  return QDialog::eventFilter(watched, event);
}

void frmRiskChart::cmdOK_Click() {
  // Needed even when nothing has changed since the last calculation, as this is the step that puts
  // the current rate into the table's record.
  StoreThreshold();
  accept();
}

// Skips the final store; thresholds already stored by a slider release or a Calc button remain in
// the record and in the engine.
void frmRiskChart::cmdCancel_Click() { reject(); }

// accept and reject both end here, so the window's place and size are saved however the dialog is
// closed.
void frmRiskChart::done(int result) {
  Settings().SaveSetting("Settings", "RiskLeft", std::to_string(PixelsToTwips(x(), this)));
  Settings().SaveSetting("Settings", "RiskTop", std::to_string(PixelsToTwips(y(), this)));
  // The frame is added because the constructor subtracts it again: a client width of 9580 is saved
  // as 9700. Without this the window would shrink at each opening.
  Settings().SaveSetting("Settings", "RiskWidth", std::to_string(PixelsToTwips(width(), this) + kBorderWidth));
  Settings().SaveSetting("Settings", "RiskHeight", std::to_string(PixelsToTwips(height(), this) + kCaptionHeight));
  QDialog::done(result);
}

void frmRiskChart::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A minimized window reports no useful size, so the layout waits until it is restored.
  if (!isMinimized()) Layout();
}

// Repeats the constructor's placement with the real outer size in place of kMinWidth and
// kMinHeight; an offset changed in one must be changed in the other. Width and height go to the
// chart and slider, while the bottom frame keeps its height and stays at the lower edge.
void frmRiskChart::Layout() {
  const int w = PixelsToTwips(width(), this) + kBorderWidth;
  const int h = PixelsToTwips(height(), this) + kCaptionHeight;
  auto place = [this](QWidget* c, int left, int top, int width, int height) {
    // The floor of 300 twips keeps a very small window from producing negative sizes.
    c->setGeometry(TwipsToPixels(left, this), TwipsToPixels(top, this), TwipsToPixels(std::max(width, 300), this),
                   TwipsToPixels(std::max(height, 300), this));
  };
  place(lblTitle, 120, 60, w - 3000, 300);
  place(chkCumulative, w - 2760, 60, 2400, 300);
  place(chrtRisk, 120, 420, w - 1030, h - 2955);
  // Centred over the chart: at 9700 by 6700 the label starts at 2850 from the left and 2082 from
  // the top.
  place(lblWorking, (w - 4000) / 2, 420 + (h - 2955) / 2 - 210, 4000, 420);
  place(sldRisk, 900, h - 2475, w - 2175, 360);
  place(fraBottom, 60, h - 2055, w - 255, 1600);
  // Only the last group follows the right edge; being 2055 wide it ends 120 twips inside the
  // bottom frame, whose width is w - 255.
  frmRest->move(TwipsToPixels(w - 255 - 2175, this), 0);
}

}  // namespace zev::gui
