#include "engine/tables/compute_tables.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/datafile/microdata_reader.h"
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
  LineResult Next(std::string_view& line) {
    const LineResult got = reader_.ReadDataLine(line);
    if (++lines_ % 1000 == 0 && st_.FireUpdateProgress) {
      st_.FireUpdateProgress(
          ProgressPercent(reader_.Position(), static_cast<uint64_t>(st_.InFileSize)));
    }
    return got;
  }

 private:
  EngineState& st_;
  MicrodataReader& reader_;
  int64_t lines_ = 0;
};

// Gives every household its size: the records up to the next change of the
// household identifier. At most nHouseholds households receive a size.
// False for a record of the wrong length or a failed read.
bool HouseholdPass(EngineState& st, MicrodataReader& reader, Pass& pass, FreeFields& fields) {
  if (!reader.Rewind()) return false;
  reader.SkipNamesLine();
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

  // Tables over recoded variables are read through their recoded copies.
  if (!DeriveRecodedCopies(st) || BuildSubTables(st) < 0) {
    st.ReleaseComputed();
    ErrorCode = kErrNoMemory;
    return false;
  }
  st.Counted = true;
  st.CountsLost = false;
  return true;
}

}  // namespace zev
