// MakeFileSafe: writes the protected copy of the explored microdata file,
// one line per record in the input's layout (fixed columns or separated),
// every value passed through change files, PRAM, recoding, rounding, top
// and bottom coding and weight noise, and the remaining unsafe
// combinations of each record locally suppressed; optionally in random
// record order, household by household, or with risk columns.
//
// Files run to millions of records. The file is written under a temporary
// name in the target's folder and renamed only when every record was
// written, so a failure never leaves a half-written file under the name
// the statistician releases; the explored microdata file itself is never a
// target. The records' code lookups and local suppression run on the
// threads of the call (PassWorkers); the drawing, the change files and the
// writing stay on the calling thread in record order, so the file is the
// same on any number of threads.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"
#include "engine/runtime/random15.h"

namespace zev {

struct SafeFileRequest {
  std::string FileName;
  bool WithPrior = false;        // suppression costs from the suppression weights
  bool WithEntropy = false;      // suppression costs from the entropies
  int32_t HHIdentOption = 0;     // 0 no households; 1 as read; 2 numbered; 3 left out
  bool RandomizeOutput = false;  // random record order (fixed layout only)
  bool PrintBHR = false;         // risk columns after each record
};

// Writes the protected file. False, without writing, when: PrintBHR is
// asked without a risk table; HHIdentOption is outside 0 to 3 or above 0
// without a household identifier; there are no variables, no counted
// tables (or their counts were lost), no explored file, or a table that no
// longer fits its variables' code lists (a recoding not yet applied);
// random order is asked outside the fixed layout or with risk columns; the
// file name is empty or names the explored file; the microdata file cannot
// be opened or has changed size since exploring; the layout cannot be
// built; the output cannot be created. False, with nothing left under
// FileName, when a record cannot be read or written (wrong length, code
// outside its list, change-file line refused), when the file holds another
// number of records or households than exploring found, when a change file
// has lines left over, or when a write fails.
//
// Seeds random from seeds first (and again for random order, n >= 10);
// the draws then follow the records in order. Raises UpdateProgress after
// every 1000 lines and 100 at the end.
bool MakeFileSafe(EngineState& st, const SafeFileRequest& request, const SeedSource& seeds,
                  Random15& random);

}  // namespace zev
