// The engine operations on tables and unsafe combinations: each one guarded
// (see NewZeVirCtrl::Guarded), its work in the functions of this folder.
#include <new>

#include "engine/newzevir_ctrl.h"
#include "engine/tables/compute_tables.h"
#include "engine/tables/declare_tables.h"
#include "engine/tables/unsafe_queries.h"
#include "interfaces/EngineErrors.h"

namespace zev {

bool NewZeVirCtrl::SetNumberTab(int32_t nTab) noexcept {
  // The zev:: is needed here and in the methods below: inside a member the bare name finds the
  // member itself, not the free function that works on st_.
  return Guarded(false, [&] { return zev::SetNumberTab(st_, nTab); });
}

bool NewZeVirCtrl::SetTable(int32_t TabIndex, int32_t Threshold, int32_t nDim,
                            const int32_t* VarList, bool IsBIR,
                            int32_t BIRWeightVarIndex) noexcept {
  return Guarded(false, [&] {
    return zev::SetTable(st_, TabIndex, Threshold, nDim, VarList, IsBIR, BIRWeightVarIndex);
  });
}

bool NewZeVirCtrl::ComputeTables(int32_t& ErrorCode, int32_t& TableIndex) noexcept {
  return Guarded(false, [&] {
    // Locals take the results, so the caller's variables are written in one place below, after
    // success, refusal or lack of memory alike. Both start at -1, which is what the caller gets
    // for a value that ComputeTables does not set.
    int32_t code = -1, table = -1;
    bool ok = false;
    try {
      ok = zev::ComputeTables(st_, code, table);
    } catch (const std::bad_alloc&) {
      // Caught here and not left to the guard, because the caller must still receive an error
      // code. The table index keeps whatever ComputeTables had stored before the allocation
      // failed.
      code = kErrNoMemory;
      ok = false;
    }
    ErrorCode = code;
    TableIndex = table;
    return ok;
  });
}

int32_t NewZeVirCtrl::GetMaxnUC() noexcept {
  // The fallback is -1, not 0, since 0 is a real answer: tables without unsafe cells.
  return Guarded(int32_t{-1}, [&] { return zev::GetMaxnUC(st_); });
}

bool NewZeVirCtrl::UnsafeVariable(int32_t VarIndex, int32_t& Count, int32_t* UCArray) noexcept {
  return Guarded(false, [&] { return zev::UnsafeVariable(st_, VarIndex, Count, UCArray); });
}

// Starts a sequence that keeps its counters in st_ between calls: prepare one variable, read its
// codes one by one, then close. Preparing another variable replaces the rows of the first.
bool NewZeVirCtrl::UnsafeVariablePrepare(int32_t VarIndex, int32_t& nCode) noexcept {
  return Guarded(false, [&] { return zev::UnsafeVariablePrepare(st_, VarIndex, nCode); });
}

bool NewZeVirCtrl::UnsafeVariableCodes(int32_t VarIndex, int32_t CodeIndex, int32_t& IsMissing,
                                       int32_t& Freq, std::string& Code, int32_t& Count,
                                       int32_t* UCArray) noexcept {
  return Guarded(false, [&] {
    return zev::UnsafeVariableCodes(st_, VarIndex, CodeIndex, IsMissing, Freq, Code, Count,
                                    UCArray);
  });
}

bool NewZeVirCtrl::UnsafeVariableClose(int32_t VarIndex) noexcept {
  return Guarded(false, [&] { return zev::UnsafeVariableClose(st_, VarIndex); });
}

bool NewZeVirCtrl::GetTableUC(int32_t nDim, int32_t Index, bool& BaseTable, int32_t& nUC,
                              int32_t* VarList) noexcept {
  // BaseTable, nUC and VarList are written only when a sub-table is found, so a caller that counts
  // Index up from 1 can stop at the first false.
  return Guarded(false, [&] { return zev::GetTableUC(st_, nDim, Index, BaseTable, nUC, VarList); });
}

bool NewZeVirCtrl::GetVarCode(int32_t VarIndex, int32_t CodeIndex, std::string& Code,
                              int32_t& PramPerc) noexcept {
  return Guarded(false, [&] { return zev::GetVarCode(st_, VarIndex, CodeIndex, Code, PramPerc); });
}

}  // namespace zev
