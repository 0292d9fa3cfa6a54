#include "engine/datafile/explore_file.h"

#include <cfloat>
#include <vector>

#include "engine/datafile/code_collector.h"
#include "engine/datafile/file_chunks.h"
#include "engine/datafile/microdata_reader.h"
#include "engine/datafile/progress_floor.h"
#include "engine/runtime/bytes.h"
#include "engine/runtime/number_scan.h"
#include "engine/runtime/pass_workers.h"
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

// What exploring one chunk gives. Code lists are collected per thread (a
// set does not depend on the order codes meet it); everything whose result
// depends on the order is kept per chunk and joined in file order.
struct ExploredChunk {
  std::vector<char> bytes;
  uint64_t begin = 0;           // file offset of bytes
  std::vector<uint32_t> ends;   // per record, the offset just after its line in bytes
  int64_t changes = 0;          // household changes within the chunk
  std::string firstId, lastId;  // household identifiers of the first and last record
  std::vector<double> minValue, maxValue;  // per variable, numeric ones only
  bool usable = true;           // false: the pass is left to the sequential reading
};

// Each thread's own code sets and field buffers.
struct ExploreSlot {
  std::vector<CodeCollector> collectors;
  FreeFields fields;
  std::string scratch, idScratch;
};

// The fast way through a file that explores cleanly: chunks read and
// explored on all threads, joined in file order by the calling thread.
// False (with st unchanged) as soon as anything is met that the sequential
// reading must report or settle: a record of the wrong length, a record that
// does not split or whose value is wrong, an empty household identifier, a
// failed read. The sequential pass then gives every answer.
class ChunkedExplore {
 public:
  ChunkedExplore(EngineState& st, const std::vector<int32_t>& readVars, int32_t threads)
      : st_(st), readVars_(readVars), workers_(threads) {
    slots_.resize(static_cast<size_t>(workers_.Size()));
    for (auto& slot : slots_) slot.collectors.resize(st.Vars.size());
  }

  // Highest progress percentage raised so far (-1: none).
  int16_t ProgressSent() const { return sent_; }

  bool Run(const std::string& path, std::vector<CodeCollector>& collectors, int64_t& records,
           int64_t& householdChanges, std::vector<double>& minValue, std::vector<double>& maxValue) {
    if (!file_.Open(path)) return false;
    const size_t count = file_.Count();
    const size_t perRound = static_cast<size_t>(workers_.Size()) * 2;
    chunks_.resize(perRound);
    minValue_.assign(st_.Vars.size(), DBL_MAX);
    maxValue_.assign(st_.Vars.size(), -DBL_MAX);
    for (size_t first = 0; first < count; first += perRound) {
      const size_t n = count - first < perRound ? count - first : perRound;
      auto task = [&](size_t k, int32_t slot) { ExploreChunk(first + k, chunks_[k], slots_[static_cast<size_t>(slot)]); };
      if (!workers_.Run(n, task)) return false;
      for (size_t k = 0; k < n; ++k) {
        if (!Join(chunks_[k])) return false;
      }
    }
    // Every thread's codes into the first thread's sets, variable by variable.
    auto merge = [&](size_t v, int32_t) {
      for (size_t t = 1; t < slots_.size(); ++t) slots_[0].collectors[v].Merge(slots_[t].collectors[v]);
    };
    if (!workers_.Run(st_.Vars.size(), merge)) return false;
    collectors = std::move(slots_[0].collectors);
    records = records_;
    householdChanges = changes_;
    minValue = minValue_;
    maxValue = maxValue_;
    return true;
  }

 private:
  void ExploreChunk(size_t index, ExploredChunk& chunk, ExploreSlot& slot) {
    chunk.ends.clear();
    chunk.changes = 0;
    chunk.firstId.clear();
    chunk.lastId.clear();
    chunk.minValue.assign(st_.Vars.size(), DBL_MAX);
    chunk.maxValue.assign(st_.Vars.size(), -DBL_MAX);
    chunk.usable = file_.Read(index, chunk.bytes, chunk.begin);
    if (!chunk.usable) return;
    // The names line is the first record line of the file.
    bool namesLine = index == 0 && !st_.InIsFixedFormat && st_.InIgnoreFirstLine;
    std::string_view text;
    ForEachChunkLine(chunk.bytes, [&](std::string_view line, size_t end) {
      if (!chunk.usable) return;
      line = TrimTrailingControls(line);
      if (line.size() <= 1) return;
      if (namesLine) {
        namesLine = false;
        return;
      }
      if (st_.InIsFixedFormat && line.size() != static_cast<size_t>(st_.RecordLength)) {
        chunk.usable = false;
        return;
      }
      chunk.ends.push_back(static_cast<uint32_t>(end));
      if (!st_.InIsFixedFormat && !slot.fields.Split(line, st_.InSeparator, st_.nVar)) {
        chunk.usable = false;
        return;
      }
      if (st_.HasHHIdent) {
        const VariableInfo& idVar = st_.Vars[static_cast<size_t>(st_.HHIdentVar)];
        const std::string_view id =
            st_.InIsFixedFormat ? FixedSlice(line, idVar)
                                : FreeFieldView(slot.fields.Raw(st_.HHIdentVar), idVar.nPos, slot.idScratch);
        if (id.empty()) {
          chunk.usable = false;
          return;
        }
        if (chunk.ends.size() == 1) {
          chunk.firstId.assign(id);
          chunk.lastId.assign(id);
        } else if (!SameBytes(chunk.lastId, id)) {
          ++chunk.changes;
          chunk.lastId.assign(id);
        }
      }
      for (const int32_t i : readVars_) {
        const VariableInfo& var = st_.Vars[static_cast<size_t>(i)];
        if (!ValueView(st_, var, i, line, slot.fields, slot.scratch, text)) {
          chunk.usable = false;
          return;
        }
        if (SameBytes(text, var.Missing1) || SameBytes(text, var.Missing2)) continue;
        if (var.IsCategorical) slot.collectors[static_cast<size_t>(i)].Add(text);
        if (var.IsNumeric) {
          double value = 0.0;
          if (!ParseNumber(text, value)) {
            chunk.usable = false;
            return;
          }
          if (value > chunk.maxValue[static_cast<size_t>(i)]) chunk.maxValue[static_cast<size_t>(i)] = value;
          if (value < chunk.minValue[static_cast<size_t>(i)]) chunk.minValue[static_cast<size_t>(i)] = value;
        }
      }
    });
    // A first chunk without a record line leaves the names line to a later
    // chunk, which cannot know it: the sequential pass reads such a file.
    if (namesLine) chunk.usable = false;
  }

  // Adds a chunk to what the chunks before it gave, raising progress after
  // every 1000th record as the sequential reading does.
  bool Join(const ExploredChunk& chunk) {
    if (!chunk.usable) return false;
    const auto n = static_cast<int64_t>(chunk.ends.size());
    if (st_.FireUpdateProgress) {
      for (int64_t k = 999 - records_ % 1000; k < n; k += 1000) {
        Raise(ProgressPercent(chunk.begin + chunk.ends[static_cast<size_t>(k)],
                              static_cast<uint64_t>(st_.InFileSize)));
      }
    }
    if (n > 0 && st_.HasHHIdent) {
      if (records_ > 0 && !SameBytes(lastId_, chunk.firstId)) ++changes_;
      changes_ += chunk.changes;
      lastId_ = chunk.lastId;
    }
    records_ += n;
    // Strict comparisons in file order keep the first of equal extremes.
    for (size_t v = 0; v < st_.Vars.size(); ++v) {
      if (chunk.maxValue[v] > maxValue_[v]) maxValue_[v] = chunk.maxValue[v];
      if (chunk.minValue[v] < minValue_[v]) minValue_[v] = chunk.minValue[v];
    }
    return true;
  }

  void Raise(int16_t percent) {
    sent_ = percent;
    st_.FireUpdateProgress(percent);
  }

  EngineState& st_;
  const std::vector<int32_t>& readVars_;
  PassWorkers workers_;
  FileChunks file_;
  std::vector<ExploreSlot> slots_;
  std::vector<ExploredChunk> chunks_;
  int64_t records_ = 0;
  int64_t changes_ = 0;
  std::string lastId_;
  std::vector<double> minValue_, maxValue_;
  int16_t sent_ = -1;
};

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

  // Many threads take the chunks of a file that explores cleanly; anything
  // else is read again in sequence, which gives every answer as it always
  // has. Progress raised by the chunks is not raised lower again.
  bool chunkedDone = false;
  ProgressFloor floor(st.FireUpdateProgress);
  if (const int32_t threads = PassThreads(); threads > 1) {
    ChunkedExplore chunked(st, readVars, threads);
    std::vector<double> minValue, maxValue;
    chunkedDone = chunked.Run(FileName, collectors, records, householdChanges, minValue, maxValue);
    if (chunkedDone) {
      CountChunkedPass();
      for (size_t v = 0; v < st.Vars.size(); ++v) {
        if (!st.Vars[v].IsNumeric) continue;
        st.Vars[v].MinValue = minValue[v];
        st.Vars[v].MaxValue = maxValue[v];
      }
    } else {
      floor.Raise(chunked.ProgressSent());
    }
  }
  if (!chunkedDone) {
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
