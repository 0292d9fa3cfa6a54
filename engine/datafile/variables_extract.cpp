/*
 * Copies chosen columns of a microdata file to a new text file, one record at a time. The first
 * line is read once to set the record length and check a fixed layout, then the reader returns to
 * the start and the main loop turns each record into one output line through AppendSelectedFields.
 * Once both files are open, a failure up to the end of reading goes through the local fail, so
 * neither file stays open.
 */
#include "engine/datafile/variables_extract.h"

#include <string_view>
#include <vector>

#include "engine/datafile/microdata_reader.h"
#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/number_scan.h"
#include "engine/runtime/progress.h"
#include "interfaces/EngineErrors.h"

namespace zev {

namespace {

// The result is a view into the caller's bytes, nothing is copied; text of white space alone comes
// back empty.
std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsSpaceByte(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpaceByte(text.back())) text.remove_suffix(1);
  return text;
}

// Appends the listed values of one record to out. False when a listed number
// is not a variable or a free-format record did not split.
bool AppendSelectedFields(const EngineState& st, std::string_view line, const FreeFields& fields,
                          const int32_t* list, int32_t count, const std::string& separator,
                          std::string& scratch, std::string& out) {
  for (int32_t j = 0; j < count; ++j) {
    const int32_t v = list[j];
    // List numbers count from 1 but Vars from 0: with nVar 5, the numbers 0 and 6 are refused
    // before v - 1 can index outside Vars.
    if (v < 1 || v > st.nVar) return false;
    const VariableInfo& var = st.Vars[static_cast<size_t>(v - 1)];
    if (!var.IsCategorical && !var.IsNumeric) continue;
    std::string_view text;
    if (!ValueView(st, var, v - 1, line, fields, scratch, text)) return false;
    if (j > 0) out.append(separator);
    out.append(TrimSpace(text));
  }
  return true;
}

}  // namespace

bool WriteVariablesInFile(EngineState& st, const std::string& FileNameMicro,
                          const std::string& FileNameOut, int32_t nvar, const int32_t* VarIndexes,
                          const std::string& separator, int32_t& ErrorCode) {
  if (st.nVar == 0) {
    ErrorCode = kErrNoVariables;
    return false;
  }
  const int32_t count = nvar > 0 ? nvar : 0;
  MicrodataReader reader(st);
  if (!reader.Open(FileNameMicro)) {
    ErrorCode = kErrFileNotFound;
    return false;
  }
  CrLfWriter out;
  if (!out.Open(FileNameOut)) {
    ErrorCode = kErrFileNotFound;
    return false;
  }
  // Closes both files and fails with code; the output keeps what was written.
  auto fail = [&](int32_t code) {
    reader.Close();
    out.Close();
    ErrorCode = code;
    return false;
  };
  // Tested after both opens, so fail has two files to close. A null list is accepted when count is
  // 0; each record then gives an empty line.
  if (count > 0 && VarIndexes == nullptr) return fail(kErrWrongRecord);

  st.InFileSize = static_cast<int64_t>(reader.Size());
  std::string_view line;
  if (!reader.ReadTrimmedLine(line) || line.size() <= 1) {
    return fail(reader.Failed() ? kErrFileNotFound : kErrFileEmpty);
  }
  st.RecordLength = static_cast<int32_t>(line.size());
  if (st.InIsFixedFormat) {
    for (const auto& var : st.Vars) {
      if (var.bPos + var.nPos > st.RecordLength) return fail(kErrRecordTooShort);
    }
  }
  // The line measured above may itself be a record, so reading starts over; without this it would
  // be missing from the extract.
  if (!reader.Rewind()) return fail(kErrFileNotFound);
  reader.SkipNamesLine();

  FreeFields fields;
  std::string scratch;
  std::string buffer;
  int64_t records = 0;
  for (;;) {
    const LineResult got = reader.ReadDataLine(line);
    if (got == LineResult::kEnd) break;
    if (got == LineResult::kWrongLength) return fail(kErrWrongLength);
    ++records;
    if (records % 1000 == 0 && st.FireUpdateProgress) {
      st.FireUpdateProgress(
          ProgressPercent(reader.Position(), static_cast<uint64_t>(st.InFileSize)));
    }
    if (!st.InIsFixedFormat) fields.Split(line, st.InSeparator, st.nVar);
    buffer.clear();
    // The line end goes in front of each record but the first: records "1", "2" and "3" give 1 CR
    // LF 2 CR LF 3.
    if (records > 1) buffer.append("\r\n");
    if (!AppendSelectedFields(st, line, fields, VarIndexes, count, separator, scratch, buffer)) {
      return fail(kErrWrongRecord);
    }
    out.Write(buffer);
    if (!out.Ok()) return fail(kErrFileNotFound);
  }
  // A read error part way is no end of file: the extract would be short.
  if (reader.Failed()) return fail(kErrFileNotFound);
  reader.Close();
  // The reader is closed by now, so this failure sets ErrorCode directly instead of going through
  // fail.
  if (!out.Close()) {
    ErrorCode = kErrFileNotFound;
    return false;
  }
  return true;
}

}  // namespace zev
