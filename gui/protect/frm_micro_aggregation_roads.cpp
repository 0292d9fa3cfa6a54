// The roads of qualitative microaggregation (MAType 3) and Sullivan masking
// (MAType 5) in the microaggregation window, and the controls of the
// Sullivan frame.
//
// Each road runs after Go's busy state (step 6) with the run number taken,
// the type's common checks passed and the selection in run.selVarNo. The
// plain roads (qual_road.h, sullivan_road.h) put the change file in place at
// run.changeFilePath and hand back its column order, the parameters and the
// two messages; the window then counts the file's lines against
// NumberofRecords and registers the run (change_file_records.h). On false
// the road has shown its own message and the run's number is given back.
// Engine extracts and outside programs run inside a WorkbenchBusyScope;
// message boxes and the inspection window are shown outside one.
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "engine/runtime/number_scan.h"
#include "gui/core/busy_guard.h"
#include "gui/core/open_microdata.h"
#include "gui/core/qt_services.h"
#include "gui/core/run_and_wait.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/widget_helpers.h"
#include "gui/protect/frm_inspect_sull.h"
#include "gui/protect/frm_micro_aggregation.h"
#include "gui/protect/gauss_setup.h"
#include "gui/protect/qual_road.h"
#include "gui/protect/sullivan_road.h"

namespace zev::gui {

void frmMicroAggregation::BuildSullivanControls() {
  for (size_t i = 0; i < 5; ++i) {
    const int top = 300 + static_cast<int>(i) * 420;
    const std::string index = std::to_string(i);
    lblParam[i] = new QLabel(QString::fromLatin1(kSullivanParamLabels[i]), frmSullivan);
    PlaceTwips(lblParam[i], ("lblParam_" + index).c_str(), 120, top + 30, 3120, 255);
    txtParam[i] = new QLineEdit(QString::fromLatin1(kSullivanParamDefaults[i]), frmSullivan);
    PlaceTwips(txtParam[i], ("txtParam_" + index).c_str(), 3300, top, 720, 315);
  }
  lblMaxBatch = new QLabel(QStringLiteral("Max batch size"), frmSullivan);
  PlaceTwips(lblMaxBatch, "lblMaxBatch", 120, 2430, 3120, 255);
  txtMaxBatch = new QLineEdit(QStringLiteral("1000"), frmSullivan);
  PlaceTwips(txtMaxBatch, "txtMaxBatch", 3300, 2400, 720, 315);
  chkMaskBin = new QCheckBox(QStringLiteral("Masking of binary variables"), frmSullivan);
  PlaceTwips(chkMaskBin, "chkMaskBin", 120, 2760, 3900, 210);
  chkMaskBin->setChecked(false);
  chkMaskBin->hide();
}

bool frmMicroAggregation::TestSullivanParam(int32_t Index) const {
  if (Index < 0 || Index > 4) return false;
  return zev::gui::TestSullivanParam(Index, zev::LeadingNumber(FromQt(txtParam[static_cast<size_t>(Index)]->text())));
}

const std::string& frmMicroAggregation::SullivanFolder() const {
  static const std::string none;
  return sulDir_ ? sulDir_->Path() : none;
}

bool frmMicroAggregation::PrepareSullivan() {
  ZeVirekData& d = State().Data;
  if (!LocateGauss(ProgramFolder(), this, d.GAUSSDir)) return false;
  sulDir_ = std::make_unique<WorkFolder>();
  if (!sulDir_->Make(State().Fn.TempDir)) {
    // Without a folder no step file can be copied.
    Messages().Box(std::string("Unable to copy GAUSS program ") + kGsrunStepFiles[0] +
                       "\r\nSullivan's method cannot be started",
                   kMsgCritical, kAppTitle);
    return false;
  }
  d.SulDir = sulDir_->Path();
  for (const char* name : kGsrunStepFiles) {
    if (!KopieerIfNot(name, ProgramFolder(), d.SulDir)) return false;
  }
  return true;
}

RoadHooks frmMicroAggregation::Hooks() {
  RoadHooks hooks;
  hooks.run = [](const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder) {
    WorkbenchBusyScope busy;
    return RunAndWait(program, arguments, folder);
  };
  hooks.busy = [](const std::function<void()>& work) {
    WorkbenchBusyScope busy;
    work();
  };
  hooks.progress = [this](int32_t percent) {
    WorkbenchBusyScope busy;
    if (ProgressBar1->value() != percent) {
      ProgressBar1->setValue(percent);
      ProgressBar1->repaint();
    }
    QCoreApplication::processEvents();
  };
  hooks.status = [this](const std::string& text) { lblProgress->setText(ToQt(text)); };
  hooks.inspect = [this](const std::string& output) {
    frmInspectSull inspection(output, this);
    Modal().Show(inspection);
    return inspection.AcceptSullivan;
  };
  return hooks;
}

namespace {

void TakeResult(const RoadResult& result, MARun& run) {
  run.record.columns = result.columns;
  run.record.param = result.param;
  run.successMessage = result.successMessage;
  run.failureMessage = result.failureMessage;
}

}  // namespace

bool frmMicroAggregation::RunQualitativeRoad(MARun& run) {
  int32_t k = 0;
  double exact = 0;
  BoxWholeNumber(FromQt(txtMinRec->text()), k, &exact);  // checked in step 4
  QualRoadRun road;
  road.runNumber = run.record.n;
  road.selVarNo = run.selVarNo;
  road.minRecValue = exact;
  road.programFolder = ProgramFolder();
  RoadResult result;
  if (!RunQualRoad(engine_, road, Hooks(), result)) return false;
  TakeResult(result, run);
  return true;
}

bool frmMicroAggregation::RunSullivanRoad(MARun& run) {
  const ZeVirekData& d = State().Data;
  if (d.SulDir.empty() || SullivanFolder().empty()) {
    RoadError(std::string("Unable to copy GAUSS program ") + kGsrunStepFiles[0] +
              "\r\nSullivan's method cannot be started");
    return false;
  }
  SullivanRoadRun road;
  road.runNumber = run.record.n;
  road.selVarNo = run.selVarNo;
  for (size_t i = 0; i < 5; ++i) road.params[i] = zev::LeadingNumber(FromQt(txtParam[i]->text()));
  road.maxBatchValue = zev::LeadingNumber(FromQt(txtMaxBatch->text()));
  road.maskBinary = CheckValue(chkMaskBin->isChecked());
  road.gaussDir = d.GAUSSDir;
  road.sulDir = SullivanFolder();
  RoadResult result;
  if (!zev::gui::RunSullivanRoad(engine_, road, Hooks(), result)) return false;
  NBin = 0;
  NCont = 0;
  for (int32_t v : run.selVarNo) (d.Metadata.Var[static_cast<size_t>(v)].IsNumeric ? NCont : NBin)++;
  TakeResult(result, run);
  return true;
}

}  // namespace zev::gui
