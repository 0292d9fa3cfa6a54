#include "engine/datafile/explore_file.h"

#include <cfloat>
#include <vector>

#include "engine/datafile/code_collector.h"
#include "engine/datafile/microdata_reader.h"
#include "engine/runtime/bytes.h"
#include "engine/runtime/number_scan.h"
#include "engine/runtime/progress.h"
#include "interfaces/EngineErrors.h"

namespace zev {

namespace {

// Back to the state after the variables were declared: exploring another
// file (or the same one again) starts from empty code lists.
void ResetToDeclared(EngineState& st) {
  for (auto& var : st.Vars) var.ResetExplored();
  st.ReleaseComputed();
  for (auto& table : st.Tables) table.UsesRecodedCopy = false;
  st.ExploredFile.clear();
  st.CurrentHHId.clear();
  st.PreviousHHId.clear();
}

// Moves the collected codes into the code lists; on success and on failure
// alike, so that the lists built so far are in order.
void StoreCodes(EngineState& st, std::vector<CodeCollector>& collectors) {
  for (size_t i = 0; i < collectors.size(); ++i) {
    if (st.Vars[i].IsCategorical) st.Vars[i].Codes = collectors[i].TakeSorted();
  }
}

}  // namespace

bool ExploreFile(EngineState& st, const std::string& FileName, int32_t& ErrorCode,
                 int32_t& LineNumber, int32_t& VarIndex) {
  ErrorCode = 0;
  LineNumber = 0;
  VarIndex = 0;
  if (st.nVar == 0) {
    ErrorCode = kErrNoVariables;
    return false;
  }
  ResetToDeclared(st);

  MicrodataReader reader(st);
  if (!reader.Open(FileName)) {
    ErrorCode = kErrFileNotFound;
    return false;
  }
  st.InFileSize = static_cast<int64_t>(reader.Size());

  std::string_view line;
  if (!reader.ReadTrimmedLine(line) || line.size() <= 1) {
    ErrorCode = reader.Failed() ? kErrFileNotFound : kErrFileEmpty;
    return false;
  }
  st.RecordLength = static_cast<int32_t>(line.size());

  for (auto& var : st.Vars) {
    if (st.InIsFixedFormat && var.bPos + var.nPos > st.RecordLength) {
      ErrorCode = kErrRecordTooShort;
      return false;
    }
    if (var.IsNumeric) {
      var.MinValue = DBL_MAX;
      var.MaxValue = -DBL_MAX;
    }
  }

  if (!reader.Rewind()) {
    ErrorCode = kErrFileNotFound;
    return false;
  }
  reader.SkipNamesLine();

  std::vector<CodeCollector> collectors(st.Vars.size());
  // The variables a record is read for, in order.
  std::vector<int32_t> readVars;
  for (int32_t i = 0; i < st.nVar; ++i) {
    const VariableInfo& var = st.Vars[static_cast<size_t>(i)];
    if (var.IsCategorical || var.IsNumeric) readVars.push_back(i);
  }
  FreeFields fields;
  std::string scratch;
  std::string_view text;
  int64_t records = 0;
  int64_t householdChanges = 0;
  // Fails the pass with code at the current record; the lists built so far stay.
  auto fail = [&](int32_t code, int32_t varNumber) {
    StoreCodes(st, collectors);
    ErrorCode = code;
    LineNumber = static_cast<int32_t>(records);
    VarIndex = varNumber;
    st.CurrentHHId.clear();
    st.PreviousHHId.clear();
    return false;
  };

  for (;;) {
    const LineResult got = reader.ReadDataLine(line);
    if (got == LineResult::kEnd) break;
    if (got == LineResult::kWrongLength) {
      ++records;
      return fail(kErrWrongLength, 0);
    }
    ++records;
    if (records % 1000 == 0 && st.FireUpdateProgress) {
      st.FireUpdateProgress(ProgressPercent(reader.Position(), static_cast<uint64_t>(st.InFileSize)));
    }
    if (!st.InIsFixedFormat) fields.Split(line, st.InSeparator, st.nVar);
    if (st.HasHHIdent) CountHouseholdChange(st, line, fields, householdChanges);

    for (const int32_t i : readVars) {
      VariableInfo& var = st.Vars[static_cast<size_t>(i)];
      if (!ValueView(st, var, i, line, fields, scratch, text)) return fail(kErrWrongRecord, i + 1);
      if (SameBytes(text, var.Missing1) || SameBytes(text, var.Missing2)) continue;
      if (var.IsCategorical) collectors[static_cast<size_t>(i)].Add(text);
      if (var.IsNumeric) {
        double value = 0.0;
        if (!ParseNumber(text, value)) return fail(kErrWrongRecord, i + 1);
        if (value > var.MaxValue) var.MaxValue = value;
        if (value < var.MinValue) var.MinValue = value;
      }
    }
  }
  if (reader.Failed()) {
    // A read error part way is no end of file: the counts would be short.
    return fail(kErrFileNotFound, 0);
  }
  reader.Close();

  st.nRecords = static_cast<int32_t>(records);
  st.WriterRecords = st.nRecords;
  if (st.HasHHIdent) {
    st.nHouseholds = records == 0 ? 0 : static_cast<int32_t>(householdChanges + 1);
    st.CurrentHHId.clear();
    st.PreviousHHId.clear();
  }

  StoreCodes(st, collectors);
  for (auto& var : st.Vars) {
    if (var.IsCategorical) {
      if (var.nMissing >= 1) var.AddCode(var.Missing1, true);
      if (var.nMissing == 2) var.AddCode(var.Missing2, true);
    }
    var.nCodes = static_cast<int32_t>(var.Codes.size());
  }
  if (st.FireUpdateProgress) st.FireUpdateProgress(100);
  st.ExploredFile = FileName;
  for (auto& var : st.Vars) var.SortCodeList();
  return true;
}

}  // namespace zev
