/*
 * Empties the engine state at two depths: ReleaseComputed drops counting results so the declared
 * tables can be counted again, while CleanAll also drops the declarations themselves.
 */
#include "engine/engine_state.h"

namespace zev {

void EngineState::ReleaseComputed() {
  Counted = false;
  SubTables = {};
  UniqueByDim = {};
  nSubTables = 0;
  SubTableFill = 0;
  // Covers the recoded copies too, since Tables holds both halves.
  for (auto& table : Tables) table.FreeCells();
  Households = {};
  UnsafeCounters = {};
  UnsafeMaxDim = 0;
  UnsafePreparedVar = -1;
  UnsafePreparedRows = 0;
}

void EngineState::CleanAll() {
  // Proper sub-tables own their cells; whole-table sub-tables share the
  // table's, so releasing the list releases each once.
  SubTables = {};
  UniqueByDim = {};
  Vars = {};
  nVar = 0;
  Tables = {};
  nTab = 0;
  Households = {};
  nSubTables = 0;
  SubTableFill = 0;
  ExploredFile.clear();
  UnsafeCounters = {};
  UnsafeMaxDim = 0;
  UnsafePreparedVar = -1;
  UnsafePreparedRows = 0;
  OutputSegments = {};
  nOutputSegments = 0;
  HHIdentVar = -1;
  HasHHIdent = false;
  HHVars.clear();
  ChangeFiles = {};
  nChangeFiles = 0;
  nRiskTables = 0;
  AnyRiskTable = false;
  nHouseholds = 0;
  CurrentHHId.clear();
  PreviousHHId.clear();
  PramVar = -1;
  Counted = false;
  // Only the full clean resets this; ReleaseComputed leaves it standing, so releasing counts does
  // not lift the refusal it causes.
  CountsLost = false;
}

}  // namespace zev
