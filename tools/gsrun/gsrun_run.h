// The work of gsrun, apart from its main so that the tests and the
// benchmark run it in-process: the argument, the three steps, the files they
// keep between them and the exit codes.
//
// The workbench starts gsrun three times per batch, once per step file, and
// reads datstern.txt, BinMask.txt and output.out after the third. Each step
// reads and checks every input again (a batch is at most a few million
// values, read in well under a second) and proves with a fingerprint of the
// inputs' bytes that the previous step ran on the same files: step 1 keeps
// sul_melarp.txt, step 2 sul_pell.txt with the seed of the draw it kept, and
// step 3 replays that draw instead of reading a file of a million ranks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zev::gsrun {

enum ExitCode : int {
  kExitOk = 0,           // the step is done and its outputs are whole
  kExitUsage = 1,        // not one argument, an unknown step, an unreadable ZEV_TEST_SEED
  kExitFile = 2,         // the step file is missing, or a file cannot be opened, read or created
  kExitUnfit = 3,        // inputs that do not fit; the reason is in output.out
  kExitOutOfMemory = 5,  // not enough memory
};

// 1 melarp.prg.gcg, 2 sul_pell.prg.gcg, 3 tosvik.prg.gcg; 0 for any other
// file name (the folder part of path is ignored).
int StepOfFile(std::string_view path);

// Runs step 1, 2 or 3 in folder with the generator seeded by seed. Returns
// the exit code; output.out holds the step's notes, or the reason of a
// failure.
int RunStep(const std::string& folder, int step, uint32_t seed) noexcept;

// What a step keeps for the next one (sul_melarp.txt, sul_pell.txt): the
// step's name, the inputs' fingerprint, and for sul_pell the kept draw.
struct StepState {
  std::string step;          // "melarp" or "sul_pell"
  uint64_t fingerprint = 0;  // of the inputs the step read
  uint32_t seed = 0;         // sul_pell: the kept draw's seed
  int32_t draws = 0;         // sul_pell: draws made
  bool met = false;          // sul_pell: the kept draw meets the criteria
};
std::string FormatStepState(const StepState& state);
// False when text is not such a file.
bool ParseStepState(std::string_view text, StepState& state);

// The whole program: the argument, the seed (ZEV_TEST_SEED when set, else
// the clock in seconds), the step. Returns the exit code.
int GsrunMain(int argc, const char* const* argv) noexcept;

}  // namespace zev::gsrun
