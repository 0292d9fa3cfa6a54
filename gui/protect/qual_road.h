// Qualitative microaggregation of categorical variables through our own
// program tirbex (in the program folder): the two parameter files, the
// fixed-width extract, the run, the checks of its result and the change
// file.
//
// Every file of a run lives in a private work folder in TempDir, removed
// when the run ends; only the finished change file leaves it, renamed to
// TempDir + "/virekQM" + n + "out.tmp", so a refused or failed run leaves
// TempDir as it was. Extracts run to millions of lines and are written and
// converted line by line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/core/working_state.h"
#include "gui/protect/road_hooks.h"
#include "interfaces/INewZeVirCtrl.h"

namespace zev::gui {

// The codes the engine gives for variable varNo (GetVarCode 1, 2, ... until
// false), as it holds them.
std::vector<std::string> EngineCodes(INewZeVirCtrl& engine, int32_t varNo);

// The lines of TIRBEX1.PRM (variables file) and TIRBEX2.PRM (methods file)
// for the selected variables, each with its CR LF: the name padded with
// blanks to 15 bytes, Str(start), " " + Str(width), " 1", Str(code count),
// two blanks and each code followed by a blank; and the name padded to 15
// followed by "  1   M".
std::string TirbexVariablesText(INewZeVirCtrl& engine, const std::vector<int32_t>& selVarNo);
std::string TirbexMethodsText(const std::vector<int32_t>& selVarNo);

// WriteFixed: the fixed-width extract of the selected variables from the
// fixed-format file from into to. A line holding at most one byte once its
// trailing bytes below 32 are removed (the first byte excepted) is no record
// and gives no extract line; each field is cut from the trimmed text at its
// start column with its width (cut short at the end of a short line).
// progress gets (lines read x 100 / nRec, within 0..100) after every 100th
// line. lines = extract lines written. False on any file error.
bool WriteFixed(const std::string& from, const std::string& to, const std::vector<int32_t>& selVarNo,
                int32_t nRec, const std::function<void(int32_t)>& progress, int64_t& lines);

// The extract of free-format microdata: the engine writes the selected
// values into work with the microdata's own separator, and each value,
// right-justified to its width with FitToLength, goes into to. False when
// the engine fails (errorCode its code) or a file fails (errorCode 0).
bool WriteFreeExtract(INewZeVirCtrl& engine, const std::string& work, const std::string& to,
                      const std::vector<int32_t>& selVarNo, int64_t& lines, int32_t& errorCode,
                      const RoadHooks& hooks = {});

// AddKomma: the fixed-width result from, converted into the change file to
// with a "," after every field but the last (widths in selection order).
// False, and to is not complete, unless from has exactly lines lines, each
// (without its LF or CR LF) of the summed widths.
bool AddKomma(const std::string& from, const std::string& to, const std::vector<int32_t>& widths,
              int64_t lines);

// One run of the road.
struct QualRoadRun {
  int32_t runNumber = 0;          // n, taken by the window
  std::vector<int32_t> selVarNo;  // the selected variables, 1-based, in selection order
  double minRecValue = 0;         // numeric value of txtMinRec
  std::string programFolder;      // where tirbex lies
};

// The road after the window's common checks: refusals (group size, recoded
// variables, codes a change file cannot hold), the files, tirbex, the
// result checks and the change file, put in place as ChangeFilePath(3, n).
// True with result filled when the run is to be registered; false after its
// message, and the window gives the run's number back.
bool RunQualRoad(INewZeVirCtrl& engine, const QualRoadRun& run, const RoadHooks& hooks, RoadResult& result);

}  // namespace zev::gui
