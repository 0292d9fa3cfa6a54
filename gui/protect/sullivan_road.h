// Sullivan masking of a mix of categorical and numerical variables through
// our own program gsrun, batch by batch, each batch inspected by the user.
//
// The categorical variables form the binary block (their values travel as
// code numbers and come back unchanged), the numerical ones the continuous
// block (masked by gsrun). Every exchange file lives in SulDir, the
// window's private work folder, which also holds gsrun's step files; only
// the finished change file leaves it, renamed to TempDir + "/virekSU" + n +
// "out.tmp". Batches run to a million records; files are read and written
// line by line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/protect/road_hooks.h"
#include "interfaces/INewZeVirCtrl.h"

namespace zev::gui {

// The labels and default texts of txtParam 0 to 4, and the valid ranges:
// 0 to 2 above 0, 3 and 4 above 0 and below 1.
extern const std::array<const char*, 5> kSullivanParamLabels;
extern const std::array<const char*, 5> kSullivanParamDefaults;

// TestSullivanParam: the rule of parameter index for value; false for any
// other index.
bool TestSullivanParam(int32_t index, double value);

// The number of the variable's GetVarCode texts that differ from both its
// Missing1 and Missing2.
int32_t NumberofCodes(INewZeVirCtrl& engine, int32_t varNo);

// Per variable of the binary block its code texts: its GetVarCode codes
// trimmed, then its trimmed Missing1 and Missing2 (when it has them), so a
// missing code travels as a row after the codes.
using CodeTable = std::vector<std::vector<std::string>>;

// LeesCC: the code table of vars; kk = the largest row count.
CodeTable LeesCC(INewZeVirCtrl& engine, const std::vector<int32_t>& vars, int32_t& kk);

// UpdateCodes: the lines of from (the engine's extract of the binary block,
// values at each single blank) into to as code numbers, Str(row) + " " per
// value. False when a line does not hold one value per variable, a value is
// found in no row of its table, the line count is not nRec, or a file fails.
bool UpdateCodes(const CodeTable& table, const std::string& from, const std::string& to, int64_t nRec);

// UpdateCont: the lines of from (the continuous block's extract) into to,
// each value preceded by a blank, ".0" appended to a value without a
// decimal point or exponent. A value that is empty, equal to its variable's
// trimmed Missing1 or Missing2, or no number sets badRecord (1-based) and
// badVar (index into vars) and gives kNoNumber.
enum class ContResult { kOk, kFile, kNoNumber };
ContResult UpdateCont(const std::vector<int32_t>& vars, const std::string& from, const std::string& to,
                      int64_t nRec, int64_t& badRecord, size_t& badVar);

// The batch sizes: L = maxBatchValue rounded (halves to even), L < 1 counts
// as 1000 and L > nRec as nRec; K = ceil(nRec / L) batches of B =
// ceil(nRec / K), the last one the rest.
std::vector<int64_t> BatchPlan(int64_t nRec, double maxBatchValue);

// The line of paras.txt: Str(B), Str(NCont), Str(NBin), Str(M) joined by
// " ", each parameter in its shortest round-trip form preceded by " ", and
// " 0".
std::string ParasLine(int64_t records, int64_t nCont, int64_t nBin, int32_t mask,
                      const std::array<double, 5>& params);

// The results of one batch: datstern.txt B lines of NCont numbers from
// character 18 on (each " " + number), and, when the table has variables,
// BinMask.txt B lines of one whole number per variable within its table
// (counted from 0). False when they are not.
bool CheckSullivanResults(const std::string& datstern, const std::string& binMask, int64_t records,
                          int64_t nCont, const CodeTable& table);

// WerkSullivanCodesTerug: the accepted results into the change file to,
// one line per line of contOut: the codes of the binBlock line's category
// numbers x (row x + 1 of each variable's table), then the continuous
// tokens from character 18 on (nCont of them), all joined by ",". False
// when a number lies outside its table, a line does not fit, the counts
// differ from nRec, or a file fails.
bool WerkSullivanCodesTerug(const CodeTable& table, const std::string& binOut, const std::string& contOut,
                            const std::string& to, int64_t nCont, int64_t nRec);

// One run of the road.
struct SullivanRoadRun {
  int32_t runNumber = 0;             // n, taken by the window
  std::vector<int32_t> selVarNo;     // the selected variables, 1-based, in selection order
  std::array<double, 5> params{};    // numeric values of txtParam 0..4, already checked
  double maxBatchValue = 0;          // numeric value of txtMaxBatch
  int32_t maskBinary = 0;            // M, 0 while chkMaskBin is hidden
  std::string gaussDir;              // the folder holding gsrun
  std::string sulDir;                // the work folder, with the step files
};

// The road after the window's common checks: refusals, the files, the
// batches through gsrun with their inspection, and the change file, put in
// place as ChangeFilePath(5, n). True with result filled (the binary block's
// columns first, Param 1 to 7) when the run is to be registered; false after
// its message (none for a rejected batch), and the window gives the run's
// number back.
bool RunSullivanRoad(INewZeVirCtrl& engine, const SullivanRoadRun& run, const RoadHooks& hooks,
                     RoadResult& result);

// The step files gsrun runs and the one only copied, in the order
// KopieerIfNot copies them.
extern const std::array<const char*, 4> kGsrunStepFiles;

}  // namespace zev::gui
