// The roads of qualitative microaggregation (MAType 3) and Sullivan masking
// (MAType 5) in the microaggregation window, and the controls of the
// Sullivan frame.
//
// Each road runs after Go's busy state (step 6) with the run number taken,
// the type's common checks passed and the selection in run.selVarNo. A road
// writes its change file to run.changeFilePath, sets run.record.columns when
// its column order is not the selection order, run.record.param, and
// run.successMessage and run.failureMessage, and returns true; the window
// then counts the file's lines against NumberofRecords and registers the run
// (change_file_records.h). On false the road has shown its own message and
// the run's number is given back. Engine and library calls run inside a
// WorkbenchBusyScope; message boxes are shown outside one.
#include "gui/protect/frm_micro_aggregation.h"

#include "gui/core/services.h"

namespace zev::gui {

void frmMicroAggregation::BuildSullivanControls() {}

bool frmMicroAggregation::RunQualitativeRoad(MARun& /*run*/) {
  Messages().Box("Qualitative microaggregation is not available yet", kMsgCritical, kAppTitle);
  return false;
}

bool frmMicroAggregation::RunSullivanRoad(MARun& /*run*/) {
  Messages().Box("Sullivan masking is not available yet", kMsgCritical, kAppTitle);
  return false;
}

}  // namespace zev::gui
