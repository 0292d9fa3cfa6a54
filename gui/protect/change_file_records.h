// The records of the change files that the protection methods leave in the
// temporary folder: run numbers, the registering of a successful run in the
// variables and in ChangeFiles, and the list of files to hand the engine when
// the protected file is made.
//
// A change file n holds one line per microdata record and one column per
// variable; its columns are always exactly the variables whose ChangeFileNo
// is n, in ChangeColumn order (1, 2, ...). A run that takes over some, but
// not all, variables of an earlier file rewrites that file without their
// columns, so the engine, which reads a line only when it holds one value
// per registered variable, can still use it. At most 20 files are made per
// opened microdata file; numbering restarts at 1 with every file opened.
//
// Files of run n (all in TempDir): the extract "virek" + code + n + ".tmp"
// and the change file "virek" + code + n + "out.tmp", the code being
// MethodCodes[method] ("MA", "RS", "QM", "SU"). Change files run to 10^6
// lines, so they are counted and rewritten line by line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zev::gui {

// "virek" + the method's code + n, for example "virekMA3".
std::string ChangeFileStem(int32_t method, int32_t n);
// TempDir + "/" + stem + ".tmp": the extract the method reads.
std::string ExtractPath(int32_t method, int32_t n);
// TempDir + "/" + stem + "out.tmp": the change file the method writes.
std::string ChangeFilePath(int32_t method, int32_t n);

// Takes the next run number: n = NChangeFiles + 1, and NChangeFiles becomes
// n. 0 (and nothing changes) when 20 change files exist already.
int32_t TakeRunNumber();
// Gives the number of a refused or failed run back: NChangeFiles is lowered
// by 1, never below 0.
void GiveRunNumberBack();

// The lines of a file, a last line without a line end counted; -1 when it
// cannot be read.
int64_t CountFileLines(const std::string& path);

// One finished run, as its road describes it.
struct RunRecord {
  int32_t n = 0;                    // run number from TakeRunNumber
  int32_t method = 0;               // MAType: 1, 2, 3 or 5
  std::vector<int32_t> columns;     // variable numbers in the change file's column order
  std::array<double, 8> param{};    // ChangeFileRec.Param[1..7]; [0] unused
};

enum class RegisterOutcome {
  kRegistered,     // fields set; earlier files rewritten where needed
  kShortFile,      // the change file is missing or has another number of lines
  kRewriteFailed,  // an earlier change file could not be rewritten; nothing changed
};

// Registers a successful run whose change file ChangeFilePath(method, n)
// should hold `records` lines: checks the line count, prepares the rewrite of
// every earlier change file the run takes some but not all variables from,
// and only when all are ready puts them in place and sets ChangeFileNo,
// ChangeColumn and ChangeMethod of the run's variables, renumbers the columns
// of the variables left in rewritten files, and fills ChangeFiles[n]. On
// kRewriteFailed, failedFile names the file that could not be rewritten.
// The run number is not given back here; callers do that on failure.
RegisterOutcome RegisterRun(const RunRecord& run, int64_t records, std::string& failedFile);

// One change file to hand the engine (the order Make protected file uses).
struct ChangeFileEntry {
  int32_t n = 0;                  // change-file number, 1..NChangeFiles
  std::string path;               // ChangeFilePath of the method that wrote it
  std::vector<int32_t> vars;      // 1-based variable numbers in column order
};

// Every change file n = 1..NChangeFiles that still holds a variable, in the
// order of n, with its variables ordered by ChangeColumn. The method code of
// the name comes from the variables' ChangeMethod.
std::vector<ChangeFileEntry> ChangeFilesToRegister();

}  // namespace zev::gui
