// The engine operation that writes extracts of chosen variables for the
// protection methods that run outside the engine.
#include <new>

#include "engine/datafile/variables_extract.h"
#include "engine/newzevir_ctrl.h"
#include "interfaces/EngineErrors.h"

namespace zev {

bool NewZeVirCtrl::WriteVariablesInFile(const std::string& FileNameMicro,
                                        const std::string& FileNameOut, int32_t nvar,
                                        const int32_t* VarIndexes, const std::string& seperator,
                                        int32_t& ErrorCode) noexcept {
  return Guarded(false, [&] {
    try {
      return zev::WriteVariablesInFile(st_, FileNameMicro, FileNameOut, nvar, VarIndexes,
                                       seperator, ErrorCode);
    } catch (const std::bad_alloc&) {
      ErrorCode = kErrNoMemory;  // a line outgrew memory
      return false;
    }
  });
}

}  // namespace zev
