// The work of tirbex, apart from its main so that the tests and the
// benchmark can run it in-process: the eleven arguments, the two parameter
// files, the extract and the result file, and the exit codes.
//
// The extract holds the selected fields side by side (field k starts at
// column 1 plus the widths of fields 1 to k - 1; the start columns of
// TIRBEX1.PRM are read but not used) and may have millions of lines, so it
// is read twice line by line: once for the code indexes (kept as one column
// per variable) and once to write the result. The library's call limits
// (lines, variables, codes, token and path lengths) do not apply here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sornelay/qual_types.h"

namespace zev::tirbex {

enum ExitCode : int {
  kExitOk = 0,           // the whole result file has been written
  kExitUsage = 1,         // wrong number of arguments, or a number that does not read
  kExitFile = 2,          // a file cannot be opened, read or created
  kExitParamFiles = 3,    // the parameter files do not fit together or do not read
  kExitAlgorithm = 4,     // numbers outside the algorithm, or too many clusters
  kExitOutOfMemory = 5,  // the work needs more memory than there is
};

struct TirbexArgs {
  std::string variablesFile;  // TIRBEX1.PRM
  std::string methodsFile;    // TIRBEX2.PRM
  std::string extract;        // the fixed-width extract
  std::string result;         // the result file, written in the extract's layout
  qual::MaskParams params;
};

// Reads the eleven arguments (without the program name): the four paths,
// alwaysMode, randomSelection, makeConvex, numberVar, constantK and
// numIterations as integers, alfa as a decimal. kExitOk or kExitUsage.
int ParseArgs(const std::vector<std::string>& args, TirbexArgs& out);

// Masks the extract into the result file with the generator seeded by seed.
// Returns the exit code; the result path holds a file only after kExitOk.
int RunTirbex(const TirbexArgs& args, uint32_t seed) noexcept;

// The whole program: arguments, the seed (ZEV_TEST_SEED when set, else the
// clock in seconds), the work. Returns the exit code.
int TirbexMain(int argc, const char* const* argv) noexcept;

}  // namespace zev::tirbex
