// Everything one engine instance knows between calls: the variables with
// their code lists, the declared tables and their recoded copies, the
// sub-tables, the households, the protection options and the layouts of the
// microdata file and of the protected file.
//
// The state passes through: empty (new or after CleanAll), variables
// declared, explored (ExploredFile set), tables declared, computed. Every
// operation checks the state it needs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/risk/household_info.h"
#include "engine/tables/table_info.h"
#include "engine/variables/variable_info.h"

namespace zev {

// A change file registered for the protected file (filled by the change-file
// options).
struct ChangeFileInfo {
  std::string FileName;  // empty while the slot is free
  std::string Separator;  // one byte
  std::vector<int32_t> Vars;  // from 0, in column order
  int32_t nVar = 0;            // columns per line
  int64_t NextLinePos = 0;     // byte offset of the next unread line
  std::vector<std::string> Values;  // the columns of the line read last
};

// One piece of the protected file's record layout. The free layout fills
// only VarIndex and Width.
struct OutputSegment {
  int32_t VarIndex = -1;  // from 0; -1 = filler (input bytes copied unchanged)
  int32_t Start = 0;      // output start, from 0
  int32_t Width = 0;      // output width in bytes; 0 = left out
  int32_t InStart = 0;    // input start, from 0
  int32_t InLength = 0;   // input length in bytes
};

struct EngineState {
  int32_t nVar = 0;
  std::vector<VariableInfo> Vars;
  int32_t nTab = 0;
  std::vector<TableInfo> Tables;  // 2 * nTab: declared tables, then their recoded copies
  int32_t HHIdentVar = -1;        // from 0, -1 = none
  std::vector<uint32_t> HHVars;   // household variables in declaration order
  int64_t InFileSize = 0;         // bytes; divisor of progress percentages
  int32_t RecordLength = 0;
  int32_t nChangeFiles = 0;
  std::vector<ChangeFileInfo> ChangeFiles;
  bool InIsFixedFormat = true;
  std::string InSeparator;
  bool InIgnoreFirstLine = false;
  std::string OutFirstLine;
  int32_t nRecords = -1;
  bool OutIsFixedFormat = true;
  std::string OutSeparator;
  bool OutStringsInQuotes = false;
  int32_t WriterRecords = 0;  // the writer's copy of nRecords
  std::string ExploredFile;   // empty = no file explored
  int32_t PramVar = -1;
  std::vector<SubTableInfo> SubTables;
  // UniqueByDim[d]: the positions in SubTables of the unique sub-tables of
  // dimension d, in list order; built with SubTables and emptied with it.
  std::vector<std::vector<int32_t>> UniqueByDim;
  int32_t SubTableFill = 0;
  int32_t nSubTables = 0;
  std::vector<int32_t> UnsafeCounters;  // rows of 11
  int32_t UnsafeMaxDim = 0;
  // The variable (from 0) whose per-code rows UnsafeVariablePrepare made,
  // -1 = none, and their number; the rows live in UnsafeCounters.
  int32_t UnsafePreparedVar = -1;
  int32_t UnsafePreparedRows = 0;
  int32_t RecodeCounters[3] = {0, 0, 0};
  std::string RecodeWarning;
  int32_t nOutputSegments = 0;
  std::vector<OutputSegment> OutputSegments;
  // Options of the protected file.
  bool RandomizeOutput = false;
  int32_t HHIdentOption = 0;
  int32_t SuppressChoice = 0;  // 1 by suppression weights, 2 by entropy, 3 both
  bool WithPrior = false;      // suppression costs of the last run
  bool WithEntropy = false;
  int32_t RandomStep = 0;
  int32_t RandomPos = 0;
  int32_t OutRecordLength = 0;
  int32_t nUnsafeRecords = 0;  // records with a value suppressed in the last run
  int32_t HouseholdCounter = 0;  // running household number of the writer, 1 for the first
  std::vector<HouseholdInfo> Households;
  int32_t nHouseholds = 0;
  std::string CurrentHHId, PreviousHHId;
  bool HasHHIdent = false;
  bool AnyRiskTable = false;
  int32_t nRiskTables = 0;

  // The declared tables were counted by a successful ComputeTables, and
  // nothing has released the counts since (ReleaseComputed, CleanAll).
  bool Counted = false;
  // ApplyRecode could not rebuild the tables for want of memory: the unsafe
  // queries and the protected file refuse until ComputeTables succeeds again,
  // so that no tables it could not rebuild show zero unsafe cells.
  bool CountsLost = false;

  // Raises UpdateProgress on every sink (set by the component).
  std::function<void(int16_t)> FireUpdateProgress;

  // Empties everything loaded; keeps the layouts and nRecords. The PRAM
  // variable is closed too, since it would name a variable that is gone.
  void CleanAll();
  // Releases what counting built (cells of tables and recoded copies,
  // sub-tables, households); the declared tables stay declared.
  void ReleaseComputed();
};

// The tables are counted (state "computed"): the queries, recoding, risk
// operations and the protected file work from here.
inline bool TablesCounted(const EngineState& st) { return st.Counted; }

}  // namespace zev
