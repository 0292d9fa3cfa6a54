#include "engine/datafile/variables_extract.h"

#include <string_view>
#include <vector>

#include "engine/datafile/file_chunks.h"
#include "engine/datafile/microdata_reader.h"
#include "engine/datafile/progress_floor.h"
#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/number_scan.h"
#include "engine/runtime/pass_workers.h"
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

// The extract of one chunk: its records' texts joined by CR LF.
struct ExtractChunk {
  std::vector<char> bytes;
  uint64_t begin = 0;
  std::vector<uint32_t> ends;  // per record, the offset after its line
  std::string text;
  bool usable = true;
};

struct ExtractSlot {
  FreeFields fields;
  std::string scratch;
};

// The fast way through a file that extracts cleanly: chunks read and their
// texts made on all threads, written in file order by the calling thread.
// False as soon as a chunk holds anything the sequential pass must report
// (a wrong length, a record that does not split, a listed number that is no
// variable, a failed read); the caller then writes the extract again from
// the start in sequence. Sets written when a write failed.
bool ExtractInChunks(EngineState& st, const std::string& path, const int32_t* list, int32_t count,
                     const std::string& separator, int32_t threads, CrLfWriter& out,
                     int16_t& sent, bool& writeFailed) {
  FileChunks file;
  if (!file.Open(path)) return false;
  PassWorkers workers(threads);
  std::vector<ExtractSlot> slots(static_cast<size_t>(workers.Size()));
  const size_t perRound = static_cast<size_t>(workers.Size()) * 2;
  std::vector<ExtractChunk> chunks(perRound);
  auto extract = [&](size_t index, ExtractChunk& chunk, ExtractSlot& slot) {
    chunk.ends.clear();
    chunk.text.clear();
    chunk.usable = file.Read(index, chunk.bytes, chunk.begin);
    if (!chunk.usable) return;
    bool namesLine = index == 0 && !st.InIsFixedFormat && st.InIgnoreFirstLine;
    ForEachChunkLine(chunk.bytes, [&](std::string_view line, size_t end) {
      if (!chunk.usable) return;
      line = TrimTrailingControls(line);
      if (line.size() <= 1) return;
      if (namesLine) {
        namesLine = false;
        return;
      }
      if (st.InIsFixedFormat && line.size() != static_cast<size_t>(st.RecordLength)) {
        chunk.usable = false;
        return;
      }
      if (!st.InIsFixedFormat && !slot.fields.Split(line, st.InSeparator, st.nVar)) {
        chunk.usable = false;
        return;
      }
      if (!chunk.ends.empty()) chunk.text.append("\r\n");
      chunk.ends.push_back(static_cast<uint32_t>(end));
      if (!AppendSelectedFields(st, line, slot.fields, list, count, separator, slot.scratch, chunk.text)) {
        chunk.usable = false;
      }
    });
    // A first chunk without a record line leaves the names line to a later
    // chunk, which cannot know it: the sequential pass reads such a file.
    if (namesLine) chunk.usable = false;
  };
  int64_t records = 0;
  const size_t total = file.Count();
  for (size_t first = 0; first < total; first += perRound) {
    const size_t n = total - first < perRound ? total - first : perRound;
    auto task = [&](size_t k, int32_t slot) { extract(first + k, chunks[k], slots[static_cast<size_t>(slot)]); };
    if (!workers.Run(n, task)) return false;
    for (size_t k = 0; k < n; ++k) {
      const ExtractChunk& chunk = chunks[k];
      if (!chunk.usable) return false;
      if (chunk.ends.empty()) continue;
      if (st.FireUpdateProgress) {
        for (size_t r = 999 - static_cast<size_t>(records % 1000); r < chunk.ends.size(); r += 1000) {
          sent = ProgressPercent(chunk.begin + chunk.ends[r], static_cast<uint64_t>(st.InFileSize));
          st.FireUpdateProgress(sent);
        }
      }
      if (records > 0) out.Write("\r\n");
      out.Write(chunk.text);
      records += static_cast<int64_t>(chunk.ends.size());
      if (!out.Ok()) {
        writeFailed = true;
        return false;
      }
    }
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
  // Many threads take the chunks of a file that extracts cleanly; anything
  // else is written again from the start in sequence, which gives every
  // answer and every byte as it always has.
  ProgressFloor floor(st.FireUpdateProgress);
  if (const int32_t threads = PassThreads(); threads > 1) {
    int16_t sent = -1;
    bool writeFailed = false;
    const bool done =
        ExtractInChunks(st, FileNameMicro, VarIndexes, count, separator, threads, out, sent, writeFailed);
    if (writeFailed) return fail(kErrFileNotFound);
    if (done) {
      CountChunkedPass();
      reader.Close();
      if (!out.Close()) {
        ErrorCode = kErrFileNotFound;
        return false;
      }
      return true;
    }
    floor.Raise(sent);
    out.Close();
    if (!out.Open(FileNameOut)) return fail(kErrFileNotFound);
  }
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
  if (!out.Close()) {
    ErrorCode = kErrFileNotFound;
    return false;
  }
  return true;
}

}  // namespace zev
