#include "engine/tables/compute_tables.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/datafile/file_chunks.h"
#include "engine/datafile/microdata_reader.h"
#include "engine/datafile/progress_floor.h"
#include "engine/runtime/bytes.h"
#include "engine/runtime/pass_workers.h"
#include "engine/runtime/number_scan.h"
#include "engine/runtime/progress.h"
#include "engine/tables/cell_walk.h"
#include "engine/tables/code_index.h"
#include "engine/tables/physical_memory.h"
#include "engine/tables/recoded_copies.h"
#include "engine/tables/sub_tables.h"
#include "interfaces/EngineErrors.h"

namespace zev {

namespace {

// How one declared table finds its cell from a record's code positions.
struct TablePlan {
  TableInfo* table = nullptr;
  int32_t* cells = nullptr;           // the table's counts
  double* weightSums = nullptr;       // its weight sums, risk tables only
  int32_t nDim = 0;
  int32_t slot[kMaxTableDim] = {};    // place of each dimension's code among the record's
  int64_t stride[kMaxTableDim] = {};  // index stride of each dimension
  int32_t weightSlot = -1;            // place of the weight among the record's; -1 = no risk table
};

// What the counting pass reads from every record: each variable of any table
// once (through its code index), each weight variable once.
struct CountPlan {
  std::vector<int32_t> codeVars;
  std::vector<CodeIndex> indexes;
  std::vector<int32_t> weightVars;
  std::vector<TablePlan> tables;
};

CountPlan MakePlan(EngineState& st) {
  CountPlan plan;
  std::vector<int32_t> codeSlot(static_cast<size_t>(st.nVar), -1);
  std::vector<int32_t> weightSlot(static_cast<size_t>(st.nVar), -1);
  for (int32_t t = 0; t < st.nTab; ++t) {
    TableInfo& table = st.Tables[static_cast<size_t>(t)];
    TablePlan tp;
    tp.table = &table;
    tp.nDim = table.nDim;
    for (int32_t d = 0; d < table.nDim; ++d) {
      const int32_t var = table.TabVars[d];
      if (codeSlot[static_cast<size_t>(var)] < 0) {
        codeSlot[static_cast<size_t>(var)] = static_cast<int32_t>(plan.codeVars.size());
        plan.codeVars.push_back(var);
      }
      tp.slot[d] = codeSlot[static_cast<size_t>(var)];
    }
    CellStrides(table, tp.stride);
    if (table.IsBIR) {
      const int32_t var = table.BIRWeightVar;
      if (weightSlot[static_cast<size_t>(var)] < 0) {
        weightSlot[static_cast<size_t>(var)] = static_cast<int32_t>(plan.weightVars.size());
        plan.weightVars.push_back(var);
      }
      tp.weightSlot = weightSlot[static_cast<size_t>(var)];
    }
    tp.cells = table.Cells.data();
    tp.weightSums = table.IsBIR ? table.WeightSums.data() : nullptr;
    plan.tables.push_back(tp);
  }
  plan.indexes.resize(plan.codeVars.size());
  for (size_t i = 0; i < plan.codeVars.size(); ++i) {
    const VariableInfo& var = st.Vars[static_cast<size_t>(plan.codeVars[i])];
    // Original positions, also while the variable is recoded: the tables
    // count by the code list they are sized by.
    plan.indexes[i].Build(var.Codes, var.nCodes, var.nMissing);
  }
  return plan;
}

// One record's lookups and counts; the buffers live across records.
// The cells of all tables together take up to 50 MB and every record hits
// one cell of each at random, so the pass waits on memory. A record's cells
// are found and prefetched when it is read, and counted kAhead records
// later, so that the cache misses of several records overlap. Records are
// still counted in file order (weight sums add up in that order).
class RecordCounter {
 public:
  static constexpr size_t kAhead = 8;

  RecordCounter(const EngineState& st, CountPlan& plan)
      : st_(st),
        plan_(plan),
        codes_(plan.codeVars.size()),
        cellIndex_(kAhead * plan.tables.size()),
        weights_(kAhead * plan.weightVars.size()),
        recordWeights_(plan.weightVars.size()) {}

  // Takes the record: false (and nothing of it counted) when a free-format
  // line does not split or a value is not in its code list. Records taken
  // are counted by the time Flush returns.
  bool Count(std::string_view line) {
    if (!st_.InIsFixedFormat && !fields_.Split(line, st_.InSeparator, st_.nVar)) return false;
    std::string_view text;
    for (size_t i = 0; i < plan_.codeVars.size(); ++i) {
      const int32_t var = plan_.codeVars[i];
      if (!ValueView(st_, st_.Vars[static_cast<size_t>(var)], var, line, fields_, scratch_, text)) {
        return false;
      }
      codes_[i] = plan_.indexes[i].Find(text);
      if (codes_[i] < 0) return false;
    }
    for (size_t i = 0; i < plan_.weightVars.size(); ++i) {
      const int32_t var = plan_.weightVars[i];
      if (!ValueView(st_, st_.Vars[static_cast<size_t>(var)], var, line, fields_, scratch_, text)) {
        return false;
      }
      recordWeights_[i] = LeadingNumber(text);
    }
    // The record is taken: its slot's earlier record is counted now.
    const size_t slot = taken_ % kAhead;
    if (taken_ >= kAhead) Apply(slot);
    std::copy(recordWeights_.begin(), recordWeights_.end(),
              weights_.begin() + static_cast<std::ptrdiff_t>(slot * plan_.weightVars.size()));
    int64_t* cells = cellIndex_.data() + slot * plan_.tables.size();
    for (size_t t = 0; t < plan_.tables.size(); ++t) {
      const TablePlan& tp = plan_.tables[t];
      int64_t index = 0;
      for (int32_t d = 0; d < tp.nDim; ++d) index += codes_[static_cast<size_t>(tp.slot[d])] * tp.stride[d];
      cells[t] = index;
      __builtin_prefetch(tp.cells + index, 1);
    }
    ++taken_;
    return true;
  }

  // Counts the records taken and not yet counted.
  void Flush() {
    const size_t pending = taken_ < kAhead ? taken_ : kAhead;
    for (size_t k = taken_ - pending; k < taken_; ++k) Apply(k % kAhead);
    taken_ = 0;
  }

  FreeFields& Fields() { return fields_; }

 private:
  // Counts the record held in slot.
  void Apply(size_t slot) {
    const int64_t* cells = cellIndex_.data() + slot * plan_.tables.size();
    const double* weights = weights_.data() + slot * plan_.weightVars.size();
    for (size_t t = 0; t < plan_.tables.size(); ++t) {
      const TablePlan& tp = plan_.tables[t];
      ++tp.cells[cells[t]];
      if (tp.weightSums != nullptr) tp.weightSums[cells[t]] += weights[tp.weightSlot];
    }
  }

  const EngineState& st_;
  CountPlan& plan_;
  FreeFields fields_;
  std::string scratch_;
  std::vector<int32_t> codes_;      // code positions of the record being taken
  std::vector<int64_t> cellIndex_;  // per slot, the record's cell in each table
  std::vector<double> weights_;     // per slot, the record's weights
  std::vector<double> recordWeights_;  // weights of the record being taken
  size_t taken_ = 0;                // records taken since the last Flush
};

// Bytes of the cells of every declared table, saturating.
int64_t CellBytes(const EngineState& st) {
  int64_t total = 0;
  for (int32_t t = 0; t < st.nTab; ++t) {
    const TableInfo& table = st.Tables[static_cast<size_t>(t)];
    // CellCount saturates at 2^48, so this cannot wrap.
    total += table.CellCount() * (table.IsBIR ? 12 : 4);
    if (total > kTableCellByteLimit) return total;
  }
  return total;
}

bool MakeHouseholds(EngineState& st) {
  const auto n = static_cast<uint64_t>(st.nHouseholds);
  const auto risks = static_cast<uint64_t>(st.nRiskTables > 0 ? st.nRiskTables : 0);
  if (n * (sizeof(HouseholdInfo) + risks * sizeof(double)) > PhysicalMemoryBytes()) return false;
  try {
    st.Households.assign(static_cast<size_t>(n), HouseholdInfo{});
    for (auto& household : st.Households) household.Risks.assign(static_cast<size_t>(risks), 0.0);
  } catch (const std::bad_alloc&) {
    st.Households = {};
    return false;
  }
  return true;
}

// A pass over the file: counts every ReadDataLine call (the line count goes
// on from one pass to the next) and raises progress after every 1000th.
class Pass {
 public:
  Pass(EngineState& st, MicrodataReader& reader) : st_(st), reader_(reader) {}
  // The household pass reads the file a second time; its positions would
  // send the percentage back to the front, so it raises none.
  void Silence() { silent_ = true; }
  LineResult Next(std::string_view& line) {
    const LineResult got = reader_.ReadDataLine(line);
    if (++lines_ % 1000 == 0 && !silent_ && st_.FireUpdateProgress) {
      st_.FireUpdateProgress(
          ProgressPercent(reader_.Position(), static_cast<uint64_t>(st_.InFileSize)));
    }
    return got;
  }

 private:
  EngineState& st_;
  MicrodataReader& reader_;
  int64_t lines_ = 0;
  bool silent_ = false;
};

// Gives every household its size: the records up to the next change of the
// household identifier. At most nHouseholds households receive a size.
// False for a record of the wrong length or a failed read.
bool HouseholdPass(EngineState& st, MicrodataReader& reader, Pass& pass, FreeFields& fields) {
  if (!reader.Rewind()) return false;
  reader.SkipNamesLine();
  pass.Silence();
  st.CurrentHHId.clear();
  st.PreviousHHId.clear();
  const auto nHouseholds = static_cast<int64_t>(st.Households.size());
  int64_t h = 0;
  int32_t size = 0;
  std::string_view line;
  for (;;) {
    const LineResult got = pass.Next(line);
    if (got == LineResult::kWrongLength) return false;
    if (got == LineResult::kEnd) break;
    if (!st.InIsFixedFormat) fields.Split(line, st.InSeparator, st.nVar);
    int64_t changes = 0;
    CountHouseholdChange(st, line, fields, changes);
    if (changes > 0) {
      if (h < nHouseholds) st.Households[static_cast<size_t>(h)].Size = size;
      ++h;
      size = 1;
    } else {
      ++size;
    }
  }
  if (reader.Failed()) return false;
  if (h < nHouseholds) st.Households[static_cast<size_t>(h)].Size = size;
  return true;
}


// What counting one chunk needs from it, read on any thread.
struct CountedChunk {
  std::vector<char> bytes;
  uint64_t begin = 0;               // file offset of bytes
  std::vector<uint32_t> lineEnds;   // per record line (names line too), the offset after it
  size_t records = 0;               // records counted (the names line is none)
  std::vector<int32_t> codes;       // per record, the code position of each plan variable
  std::vector<double> weights;      // per record, each weight of the plan
  std::vector<int32_t> runs;        // lengths of the household runs within the chunk
  std::string firstId, lastId;      // household identifiers of the first and last record
  bool usable = true;               // false: the pass is left to the sequential reading
};

struct CountSlot {
  FreeFields fields;
  std::string scratch, idScratch;
};

// The fast way through a file that counts cleanly: chunks are read and
// turned into code positions on all threads; then each table is counted by
// one thread over the chunks in file order, so that its weight sums add up
// in the order of the sequential pass. False (with the cells partly counted)
// as soon as anything is met that the sequential pass must report or
// settle; the caller clears the cells and counts in sequence.
class ChunkedCount {
 public:
  ChunkedCount(EngineState& st, CountPlan& plan, int32_t threads, bool withHouseholds)
      : st_(st), plan_(plan), workers_(threads), withHouseholds_(withHouseholds) {
    slots_.resize(static_cast<size_t>(workers_.Size()));
  }

  int16_t ProgressSent() const { return sent_; }

  bool Run(const std::string& path) {
    if (!file_.Open(path)) return false;
    const size_t count = file_.Count();
    const size_t perRound = static_cast<size_t>(workers_.Size()) * 2;
    chunks_.resize(perRound);
    for (size_t first = 0; first < count; first += perRound) {
      round_ = count - first < perRound ? count - first : perRound;
      auto parse = [&](size_t k, int32_t slot) { Parse(first + k, chunks_[k], slots_[static_cast<size_t>(slot)]); };
      if (!workers_.Run(round_, parse)) return false;
      for (size_t k = 0; k < round_; ++k) {
        if (!chunks_[k].usable) return false;
      }
      auto count = [&](size_t t, int32_t) { CountTable(plan_.tables[t]); };
      if (!workers_.Run(plan_.tables.size(), count)) return false;
      for (size_t k = 0; k < round_; ++k) Join(chunks_[k]);
    }
    // The end of the file is one more line read in sequence.
    if (++lines_ % 1000 == 0 && st_.FireUpdateProgress) {
      Raise(ProgressPercent(file_.Size(), static_cast<uint64_t>(st_.InFileSize)));
    }
    if (withHouseholds_) {
      const auto n = static_cast<int64_t>(st_.Households.size());
      if (household_ < n) st_.Households[static_cast<size_t>(household_)].Size = runSize_;
    }
    return true;
  }

 private:
  void Parse(size_t index, CountedChunk& chunk, CountSlot& slot) {
    chunk.lineEnds.clear();
    chunk.codes.clear();
    chunk.weights.clear();
    chunk.runs.clear();
    chunk.records = 0;
    chunk.usable = file_.Read(index, chunk.bytes, chunk.begin);
    if (!chunk.usable) return;
    bool namesLine = index == 0 && !st_.InIsFixedFormat && st_.InIgnoreFirstLine;
    const size_t nCodes = plan_.codeVars.size();
    const size_t nWeights = plan_.weightVars.size();
    std::string_view text;
    ForEachChunkLine(chunk.bytes, [&](std::string_view line, size_t end) {
      if (!chunk.usable) return;
      line = TrimTrailingControls(line);
      if (line.size() <= 1) return;
      if (st_.InIsFixedFormat && line.size() != static_cast<size_t>(st_.RecordLength)) {
        chunk.usable = false;
        return;
      }
      chunk.lineEnds.push_back(static_cast<uint32_t>(end));
      if (namesLine) {
        namesLine = false;
        return;
      }
      if (!st_.InIsFixedFormat && !slot.fields.Split(line, st_.InSeparator, st_.nVar)) {
        chunk.usable = false;
        return;
      }
      const size_t at = chunk.codes.size();
      chunk.codes.resize(at + nCodes);
      for (size_t i = 0; i < nCodes; ++i) {
        const int32_t var = plan_.codeVars[i];
        if (!ValueView(st_, st_.Vars[static_cast<size_t>(var)], var, line, slot.fields, slot.scratch, text)) {
          chunk.usable = false;
          return;
        }
        const int32_t code = plan_.indexes[i].Find(text);
        if (code < 0) {
          chunk.usable = false;
          return;
        }
        chunk.codes[at + i] = code;
      }
      for (size_t i = 0; i < nWeights; ++i) {
        const int32_t var = plan_.weightVars[i];
        if (!ValueView(st_, st_.Vars[static_cast<size_t>(var)], var, line, slot.fields, slot.scratch, text)) {
          chunk.usable = false;
          return;
        }
        chunk.weights.push_back(LeadingNumber(text));
      }
      if (withHouseholds_) {
        const VariableInfo& idVar = st_.Vars[static_cast<size_t>(st_.HHIdentVar)];
        const std::string_view id =
            st_.InIsFixedFormat ? FixedSlice(line, idVar)
                                : FreeFieldView(slot.fields.Raw(st_.HHIdentVar), idVar.nPos, slot.idScratch);
        if (id.empty()) {
          chunk.usable = false;
          return;
        }
        if (chunk.records == 0) {
          chunk.firstId.assign(id);
          chunk.lastId.assign(id);
          chunk.runs.push_back(1);
        } else if (SameBytes(chunk.lastId, id)) {
          ++chunk.runs.back();
        } else {
          chunk.lastId.assign(id);
          chunk.runs.push_back(1);
        }
      }
      ++chunk.records;
    });
    // A first chunk without a record line leaves the names line to a later
    // chunk, which cannot know it: the sequential pass reads such a file.
    if (namesLine) chunk.usable = false;
  }

  // Counts one table over the chunks of the round, in file order; the cells
  // of a few records ahead are fetched while a record is counted.
  void CountTable(const TablePlan& tp) {
    constexpr size_t kAhead = 8;
    const size_t nCodes = plan_.codeVars.size();
    const size_t nWeights = plan_.weightVars.size();
    int64_t ahead[kAhead];
    for (size_t k = 0; k < round_; ++k) {
      const CountedChunk& chunk = chunks_[k];
      const int32_t* codes = chunk.codes.data();
      const size_t n = chunk.records;
      for (size_t r = 0; r < n + kAhead; ++r) {
        // Record r - kAhead is counted before record r takes its place.
        if (r >= kAhead) {
          const size_t j = r - kAhead;
          const int64_t index = ahead[j % kAhead];
          ++tp.cells[index];
          if (tp.weightSums != nullptr) {
            tp.weightSums[index] += chunk.weights[j * nWeights + static_cast<size_t>(tp.weightSlot)];
          }
        }
        if (r < n) {
          const int32_t* record = codes + r * nCodes;
          int64_t index = 0;
          for (int32_t d = 0; d < tp.nDim; ++d) index += record[tp.slot[d]] * tp.stride[d];
          ahead[r % kAhead] = index;
          __builtin_prefetch(tp.cells + index, 1);
          if (tp.weightSums != nullptr) __builtin_prefetch(tp.weightSums + index, 1);
        }
      }
    }
  }

  // Progress and household sizes of a counted chunk, in file order.
  void Join(const CountedChunk& chunk) {
    if (st_.FireUpdateProgress) {
      const auto n = static_cast<int64_t>(chunk.lineEnds.size());
      for (int64_t k = 999 - lines_ % 1000; k < n; k += 1000) {
        Raise(ProgressPercent(chunk.begin + chunk.lineEnds[static_cast<size_t>(k)],
                              static_cast<uint64_t>(st_.InFileSize)));
      }
    }
    lines_ += static_cast<int64_t>(chunk.lineEnds.size());
    if (!withHouseholds_ || chunk.records == 0) return;
    size_t from = 0;
    if (runSize_ > 0 && SameBytes(lastId_, chunk.firstId)) {
      runSize_ += chunk.runs[0];
      from = 1;
    }
    for (size_t j = from; j < chunk.runs.size(); ++j) {
      if (runSize_ > 0) EndHousehold();
      runSize_ = chunk.runs[j];
    }
    lastId_ = chunk.lastId;
  }

  void EndHousehold() {
    if (household_ < static_cast<int64_t>(st_.Households.size())) {
      st_.Households[static_cast<size_t>(household_)].Size = runSize_;
    }
    ++household_;
  }

  void Raise(int16_t percent) {
    sent_ = percent;
    st_.FireUpdateProgress(percent);
  }

  EngineState& st_;
  CountPlan& plan_;
  PassWorkers workers_;
  bool withHouseholds_;
  FileChunks file_;
  std::vector<CountSlot> slots_;
  std::vector<CountedChunk> chunks_;
  size_t round_ = 0;
  int64_t lines_ = 0;
  int64_t household_ = 0;
  int32_t runSize_ = 0;
  std::string lastId_;
  int16_t sent_ = -1;
};

// After the counts: tables over recoded variables are read through their
// recoded copies, and the sub-tables are built.
bool FinishCounting(EngineState& st, int32_t& ErrorCode) {
  if (!DeriveRecodedCopies(st) || BuildSubTables(st) < 0) {
    st.ReleaseComputed();
    ErrorCode = kErrNoMemory;
    return false;
  }
  st.Counted = true;
  st.CountsLost = false;
  return true;
}

}  // namespace

bool ComputeTables(EngineState& st, int32_t& ErrorCode, int32_t& TableIndex) {
  ErrorCode = -1;
  TableIndex = -1;
  if (st.nVar == 0) {
    ErrorCode = kErrNoVariables;
    return false;
  }
  if (st.nTab == 0) {
    ErrorCode = kErrNoTables;
    return false;
  }
  if (st.ExploredFile.empty()) {
    ErrorCode = kErrNoDataFile;
    return false;
  }
  // What an earlier computation built describes counts that start again.
  st.ReleaseComputed();

  for (int32_t t = 0; t < st.nTab; ++t) {
    TableInfo& table = st.Tables[static_cast<size_t>(t)];
    for (int32_t d = 0; d < table.nDim; ++d) {
      table.Sizes[d] = st.Vars[static_cast<size_t>(table.TabVars[d])].nCodes;
    }
    for (int32_t d = table.nDim; d < kMaxTableDim; ++d) table.Sizes[d] = 0;
  }
  if (CellBytes(st) > kTableCellByteLimit) {
    ErrorCode = kErrNoMemory;
    return false;
  }
  for (int32_t t = 0; t < st.nTab; ++t) {
    try {
      st.Tables[static_cast<size_t>(t)].AllocCells();
    } catch (const std::bad_alloc&) {
      st.Tables[static_cast<size_t>(t)].FreeCells();
      ErrorCode = kErrNoTableInMemory;
      TableIndex = t + 1;
      return false;
    }
  }
  const bool withHouseholds = st.nHouseholds > 0 && st.AnyRiskTable;
  if (withHouseholds && !MakeHouseholds(st)) return false;

  MicrodataReader reader(st);
  if (!reader.Open(st.ExploredFile)) {
    ErrorCode = kErrFileNotFound;
    return false;
  }
  CountPlan plan = MakePlan(st);
  // Many threads take the chunks of a file that counts cleanly; anything
  // else is counted again in sequence from empty cells, which gives every
  // answer as it always has. Progress raised by the chunks is not raised
  // lower again.
  ProgressFloor floor(st.FireUpdateProgress);
  if (const int32_t threads = PassThreads(); threads > 1) {
    bool counted = false;
    {
      ChunkedCount chunked(st, plan, threads, withHouseholds);
      counted = chunked.Run(st.ExploredFile);
      floor.Raise(chunked.ProgressSent());
    }
    if (counted) {
      CountChunkedPass();
      reader.Close();
      st.CurrentHHId.clear();
      st.PreviousHHId.clear();
      floor.Drop();
      return FinishCounting(st, ErrorCode);
    }
    for (const TablePlan& tp : plan.tables) {
      std::fill(tp.table->Cells.begin(), tp.table->Cells.end(), 0);
      std::fill(tp.table->WeightSums.begin(), tp.table->WeightSums.end(), 0.0);
    }
    for (auto& household : st.Households) household.Size = 0;
  }
  RecordCounter counter(st, plan);
  Pass pass(st, reader);
  // Every way out of the passes closes the file and forgets the identifiers.
  auto finish = [&](bool ok, int32_t code) {
    reader.Close();
    st.CurrentHHId.clear();
    st.PreviousHHId.clear();
    if (!ok) ErrorCode = code;
    return ok;
  };

  bool namesLine = !st.InIsFixedFormat && st.InIgnoreFirstLine;
  std::string_view line;
  for (;;) {
    const LineResult got = pass.Next(line);
    if (got == LineResult::kWrongLength) {
      counter.Flush();
      return finish(false, -1);
    }
    if (got == LineResult::kEnd) break;
    if (namesLine) {
      namesLine = false;
      continue;
    }
    if (!counter.Count(line)) {
      counter.Flush();
      return finish(false, -1);
    }
  }
  counter.Flush();
  // A read error part way is no end of file: the counts would be short.
  if (reader.Failed()) return finish(false, kErrFileNotFound);
  if (withHouseholds && !HouseholdPass(st, reader, pass, counter.Fields())) {
    return finish(false, reader.Failed() ? kErrFileNotFound : -1);
  }
  finish(true, 0);
  floor.Drop();
  return FinishCounting(st, ErrorCode);
}

}  // namespace zev
