#include "engine/safefile/make_file_safe.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/datafile/microdata_reader.h"
#include "engine/risk/record_codes.h"
#include "engine/risk/risk_tables.h"
#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/pass_workers.h"
#include "engine/runtime/progress.h"
#include "engine/safefile/change_files.h"
#include "engine/safefile/local_suppression.h"
#include "engine/safefile/output_layout.h"
#include "engine/safefile/random_order.h"
#include "engine/safefile/record_writer.h"
#include "engine/safefile/risk_columns.h"

namespace zev {

namespace {

namespace fs = std::filesystem;

// Every table in use has cells whose sizes are its variables' current
// numbers of codes: between a recoding and ApplyRecode a record's code
// positions do not fit the cells, and suppression would read wrong counts.
bool TablesFitCodes(const EngineState& st) {
  for (int32_t t = 0; t < st.nTab; ++t) {
    const TableInfo& table = TableInUse(st, t);
    if (table.nDim < 1 || !table.HasCells()) return false;
    for (int32_t d = 0; d < table.nDim; ++d) {
      const int32_t v = table.TabVars[d];
      if (v < 0 || v >= st.nVar) return false;
      if (table.Sizes[d] != st.Vars[static_cast<size_t>(v)].CodeCount(true)) return false;
    }
  }
  return true;
}

// The output path names the explored file (the same file under another
// spelling included).
bool NamesExploredFile(const std::string& out, const std::string& explored) {
  std::error_code ec;
  if (fs::equivalent(out, explored, ec) && !ec) return true;
  const fs::path a = fs::weakly_canonical(fs::path(out), ec);
  if (ec) return out == explored;
  const fs::path b = fs::weakly_canonical(fs::path(explored), ec);
  if (ec) return out == explored;
  return a == b;
}

bool Refused(const EngineState& st, const SafeFileRequest& request) {
  if (request.PrintBHR && FirstRiskTable(st) == nullptr) return true;
  if (request.HHIdentOption < 0 || request.HHIdentOption > 3) return true;
  if (request.HHIdentOption != 0 && st.HHIdentVar < 0) return true;
  if (st.nVar == 0 || st.nTab == 0 || st.ExploredFile.empty()) return true;
  if (!TablesCounted(st) || st.CountsLost || !TablesFitCodes(st)) return true;
  if (request.RandomizeOutput && (!st.OutIsFixedFormat || request.PrintBHR)) return true;
  if (request.FileName.empty()) return true;
  return NamesExploredFile(request.FileName, st.ExploredFile);
}

// A name beside path that no file has yet; removes that file when it goes
// out of scope unless it was renamed to path.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& path) : target_(path) {
    std::error_code ec;
    for (int k = 0;; ++k) {
      name_ = path + ".tmp" + (k == 0 ? std::string() : std::to_string(k));
      if (!fs::exists(name_, ec)) break;
    }
  }
  ~TemporaryFile() {
    if (committed_) return;
    std::error_code ec;
    fs::remove(name_, ec);
  }
  const std::string& Name() const { return name_; }
  bool Commit() {
    std::error_code ec;
    fs::rename(name_, target_, ec);
    committed_ = !ec;
    return committed_;
  }

 private:
  std::string target_, name_;
  bool committed_ = false;
};

// The records read and not yet written, with what the threads work out for
// each: whether its codes were all found and which variables local
// suppression takes from it. The protection of a record depends on its
// codes, its household's index and size and the run's tables alone (nothing
// in it draws or counts), so threads work it out in any order; everything
// that draws, reads change files, counts or writes stays on the calling
// thread in record order.
struct PendingRecords {
  std::string bytes;                        // the records' texts, one after another
  std::vector<size_t> starts;               // per record: where its text starts in bytes
  std::vector<int32_t> members, household;  // per record: its household's size and index
  // Per record: its line, and under households the line read when its
  // household closed (the record after it, or the file's last line).
  std::vector<int64_t> lines, closedAt;
  std::vector<uint8_t> found;               // per record: its codes were all found
  std::vector<char> suppressed;             // per record, per variable: suppressed
  std::vector<size_t> tasks;                // first record of each task, then the count

  size_t Count() const { return starts.size(); }
  std::string_view Text(size_t r) const {
    const size_t end = r + 1 < starts.size() ? starts[r + 1] : bytes.size();
    return std::string_view(bytes).substr(starts[r], end - starts[r]);
  }
  // Drops the first n records.
  void Drop(size_t n) {
    const size_t cut = n < starts.size() ? starts[n] : bytes.size();
    bytes.erase(0, cut);
    starts.erase(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t& start : starts) start -= cut;
    const auto first = static_cast<std::ptrdiff_t>(n);
    members.erase(members.begin(), members.begin() + first);
    household.erase(household.begin(), household.begin() + first);
    lines.erase(lines.begin(), lines.begin() + first);
    closedAt.erase(closedAt.begin(), closedAt.begin() + first);
  }
};

// What one thread of the run uses to protect records.
struct ProtectSlot {
  ProtectSlot(const EngineState& st, const RecordCodes& shared) : codes(shared), curCode(st.Vars.size(), -1),
      curMissing(new bool[st.Vars.size()]()) {}
  RecordCodes codes;
  std::vector<int32_t> curCode;
  std::unique_ptr<bool[]> curMissing;
  std::optional<LocalSuppression> suppression;
};

// One run of the writer over the explored file.
class SafeFileRun {
 public:
  SafeFileRun(EngineState& st, const SafeFileRequest& request, Random15& random)
      : st_(st), writer_(st, random), codes_(st), workers_(PassThreads()),
        households_(request.HHIdentOption != 0) {
    std::optional<LocalSuppression> suppression;
    if (request.WithPrior || request.WithEntropy) {
      suppression.emplace(st, request.WithPrior, request.WithEntropy, request.HHIdentOption);
    }
    slots_.reserve(static_cast<size_t>(workers_.Size()));
    for (int32_t s = 0; s < workers_.Size(); ++s) {
      slots_.emplace_back(st, codes_);
      if (suppression) slots_.back().suppression.emplace(*suppression);
    }
    riskTable_ = request.PrintBHR ? FirstRiskTable(st) : nullptr;
    taskBytes_ = std::min<size_t>(PassChunkBytes(), size_t{1} << 18);
    limitBytes_ = taskBytes_ * static_cast<size_t>(workers_.Size()) * 2;
  }

  bool OpenOutput(const std::string& path, bool random, RandomOrder order) {
    random_ = random;
    order_ = order;
    slot_ = order.first;
    return text_.Open(path);
  }
  bool CloseOutput() { return text_.Close(); }
  void WriteNamesLine(const std::string& names) { text_.WriteLine(names); }

  // Keeps record, read as the file's line number line, to be protected and
  // written.
  void Queue(std::string_view record, int64_t line) {
    pending_.starts.push_back(pending_.bytes.size());
    pending_.bytes.append(record);
    pending_.household.push_back(-1);
    pending_.members.push_back(1);
    pending_.lines.push_back(line);
    pending_.closedAt.push_back(line);
  }

  // Households: the records queued since the last household closed form
  // the next household, closed when line was read.
  void CloseHousehold(int64_t line) {
    const size_t n = pending_.Count();
    for (size_t r = open_; r < n; ++r) {
      pending_.household[r] = closed_;
      pending_.members[r] = static_cast<int32_t>(n - open_);
      pending_.closedAt[r] = line;
    }
    open_ = n;
    ++closed_;
  }
  bool HasOpenHousehold() const { return open_ < pending_.Count(); }
  // Enough records are waiting to share them out (households: all closed).
  bool Full() const { return pending_.bytes.size() >= limitBytes_ && open_ == pending_.Count(); }

  // Protects the queued records (households: those of closed households) on
  // the threads, then writes them in order; false at the first record that
  // fails, as writing them one by one would. The records of an open
  // household stay queued.
  bool Flush() {
    const size_t n = households_ ? open_ : pending_.Count();
    if (n == 0) return true;
    ProtectPending(n);
    const size_t nVar = st_.Vars.size();
    bool ok = true;
    size_t r = 0;
    while (ok && r < n) {
      const int32_t index = pending_.household[r];
      FireProgress(pending_.closedAt[r]);
      if (index < 0) {
        ok = pending_.found[r] != 0 && Write(r, pending_.suppressed.data() + r * nVar, false, 0);
        ++r;
        continue;
      }
      // A household: its members' suppressions, each household variable
      // suppressed in one member suppressed in all, then its members.
      const size_t m = static_cast<size_t>(pending_.members[r]);
      st_.HouseholdCounter = index + 1;
      householdFlags_.assign(nVar, 0);
      for (size_t i = r; i < r + m && ok; ++i) {
        ok = pending_.found[i] != 0;
        for (const uint32_t v : st_.HHVars) {
          if (pending_.suppressed[i * nVar + v]) householdFlags_[v] = 1;
        }
      }
      for (size_t i = r; i < r + m && ok; ++i) {
        for (size_t v = 0; v < nVar; ++v) {
          flags_[v] = pending_.suppressed[i * nVar + v] != 0 || householdFlags_[v] != 0;
        }
        ok = Write(i, flags_.data(), i == r, index);
      }
      r += m;
    }
    pending_.Drop(n);
    open_ -= households_ ? n : 0;
    return ok;
  }

  // UpdateProgress as reading the file one line after another raises it:
  // after every 1000 lines up to line (counted from 1 with the names line).
  void FireProgress(int64_t line) {
    if (!st_.FireUpdateProgress) return;
    for (int64_t at = (fired_ / 1000 + 1) * 1000; at <= line; at += 1000) {
      st_.FireUpdateProgress(
          ProgressPercent(static_cast<uint64_t>(at), static_cast<uint64_t>(std::max(st_.nRecords, 0))));
    }
    fired_ = std::max(fired_, line);
  }

  bool Finish() {
    const bool consumed = writer_.ChangeFiles().AllConsumed(st_);
    writer_.ChangeFiles().Close();
    st_.nUnsafeRecords = unsafeRecords_;
    return consumed;
  }

 private:
  // ProtectRecord for every queued record: its codes looked up and its
  // suppressed variables, shared out over the threads in ranges of records.
  void ProtectPending(size_t n) {
    const size_t nVar = st_.Vars.size();
    pending_.found.assign(n, 0);
    pending_.suppressed.assign(n * nVar, 0);
    pending_.tasks.clear();
    for (size_t r = 0; r < n;) {
      pending_.tasks.push_back(r);
      const size_t from = pending_.starts[r];
      while (r < n && pending_.starts[r] - from < taskBytes_) ++r;
    }
    pending_.tasks.push_back(n);
    auto task = [&](size_t k, int32_t s) {
      ProtectSlot& slot = slots_[static_cast<size_t>(s)];
      for (size_t r = pending_.tasks[k]; r < pending_.tasks[k + 1]; ++r) {
        if (!slot.codes.Look(st_, pending_.Text(r), slot.curCode.data(), slot.curMissing.get())) continue;
        pending_.found[r] = 1;
        if (!slot.suppression) continue;
        slot.suppression->Protect(slot.curCode.data(), pending_.members[r], pending_.household[r]);
        const std::vector<char>& suppressed = slot.suppression->Suppressed();
        std::copy(suppressed.begin(), suppressed.end(), pending_.suppressed.begin() + static_cast<std::ptrdiff_t>(r * nVar));
      }
    };
    // A task throws only when memory runs out; the record is then not
    // found and the run fails there.
    workers_.Run(pending_.tasks.size() - 1, task);
  }

  // WriteRecord for queued record r with the suppressed flags given.
  bool Write(size_t r, const char* suppressed, bool firstOfHousehold, int32_t household) {
    const std::string_view record = pending_.Text(r);
    bool unsafe = false;
    for (size_t v = 0; v < st_.Vars.size(); ++v) {
      st_.Vars[v].SuppressedInRecord = suppressed[v] != 0;
      unsafe = unsafe || suppressed[v] != 0;
    }
    if (!writer_.BuildRecord(record, line_)) return false;
    if (unsafe) ++unsafeRecords_;
    if (riskTable_ != nullptr) {
      if (!codes_.Set(st_, record)) return false;
      AppendRiskColumns(st_, *riskTable_, firstOfHousehold, household, line_);
    }
    if (random_) {
      if (written_ >= st_.nRecords) return false;
      text_.WriteLineAtSlot(slot_, line_);
      slot_ = (slot_ + order_.step) % st_.nRecords;
    } else {
      text_.WriteLine(line_);
    }
    ++written_;
    return true;
  }

  EngineState& st_;
  RecordWriter writer_;
  RecordCodes codes_;
  PassWorkers workers_;
  bool households_;
  std::vector<ProtectSlot> slots_;
  const TableInfo* riskTable_ = nullptr;
  CrLfWriter text_;
  bool random_ = false;
  RandomOrder order_;
  int64_t slot_ = 0;
  int32_t written_ = 0;
  int32_t unsafeRecords_ = 0;
  std::string line_;
  PendingRecords pending_;
  int64_t fired_ = 0;     // lines whose progress was raised
  size_t open_ = 0;       // households: first queued record of the open one
  int32_t closed_ = 0;    // households closed so far
  size_t taskBytes_ = 0, limitBytes_ = 0;
  std::vector<char> householdFlags_;
  std::vector<char> flags_ = std::vector<char>(st_.Vars.size(), 0);
};

// The records of the explored file through run, one by one or household
// by household. False at the first record that fails, for a wrong line or
// a read error, or when the file holds another number of records (or
// households) than exploring found. The records are read here in order and
// kept until enough of them wait; a failure in reading comes after the
// records before it were written.
bool WriteRecords(EngineState& st, const SafeFileRequest& request, MicrodataReader& reader,
                  SafeFileRun& run) {
  int64_t lines = 0, records = 0;
  if (!st.InIsFixedFormat && st.InIgnoreFirstLine) {
    reader.SkipNamesLine();
    ++lines;
    if (!st.OutFirstLine.empty()) run.WriteNamesLine(st.OutFirstLine);
  }
  const bool households = request.HHIdentOption != 0;
  st.CurrentHHId.clear();
  st.PreviousHHId.clear();
  FreeFields fields;
  std::string_view record;
  // The progress of the lines read comes as the records are written, so
  // that a failure raises what reading and writing one by one raises.
  for (;;) {
    const LineResult got = reader.ReadDataLine(record);
    if (got == LineResult::kEnd) break;
    if (got == LineResult::kWrongLength) {
      if (run.Flush()) run.FireProgress(lines);
      return false;
    }
    ++lines;
    if (++records > st.nRecords) {
      if (run.Flush()) run.FireProgress(lines);
      return false;
    }
    if (households) {
      if (!st.InIsFixedFormat) fields.Split(record, st.InSeparator, st.nVar);
      int64_t changes = 0;
      CountHouseholdChange(st, record, fields, changes);
      if (changes > 0 && run.HasOpenHousehold()) run.CloseHousehold(lines);
    }
    if (run.Full() && !run.Flush()) return false;
    run.Queue(record, lines);
  }
  // Households: the last one is written only after the whole file was read.
  if (!run.Flush()) return false;
  run.FireProgress(lines);
  if (reader.Failed() || records != st.nRecords) return false;
  if (households && run.HasOpenHousehold()) {
    run.CloseHousehold(lines);
    if (!run.Flush()) return false;
  }
  return !households || st.HouseholdCounter == st.nHouseholds;
}

}  // namespace

bool MakeFileSafe(EngineState& st, const SafeFileRequest& request, const SeedSource& seeds,
                  Random15& random) {
  if (Refused(st, request)) return false;

  random.Seed(seeds.Next());
  for (VariableInfo& var : st.Vars) {
    var.nSuppressed = 0;
    var.SuppressedInRecord = false;
  }
  st.WithPrior = request.WithPrior;
  st.WithEntropy = request.WithEntropy;
  st.SuppressChoice = (request.WithPrior ? 1 : 0) + (request.WithEntropy ? 2 : 0);
  st.HHIdentOption = request.HHIdentOption;
  st.RandomizeOutput = request.RandomizeOutput;
  st.HouseholdCounter = 0;
  st.nUnsafeRecords = 0;

  MicrodataReader reader(st);
  if (!reader.Open(st.ExploredFile)) return false;
  // A file of another size is another file than the one explored.
  if (static_cast<int64_t>(reader.Size()) != st.InFileSize) return false;

  RandomOrder order;
  if (request.RandomizeOutput && st.nRecords > 0) order = DrawRandomOrder(st.nRecords, seeds, random);
  st.RandomStep = order.step;
  st.RandomPos = order.first;

  if (st.OutIsFixedFormat) {
    std::vector<int32_t> widths;
    if (!ChangeValueWidths(st, widths)) return false;
    if (!BuildFixedLayout(st, request.HHIdentOption, widths)) return false;
  } else {
    BuildFreeLayout(st, request.HHIdentOption);
  }
  if (request.WithEntropy) ComputeEntropies(st);
  MarkPramSubTables(st);

  TemporaryFile temp(request.FileName);
  SafeFileRun run(st, request, random);
  if (!run.OpenOutput(temp.Name(), request.RandomizeOutput, order)) return false;
  const bool written = WriteRecords(st, request, reader, run);
  const bool consumed = written && run.Finish();
  reader.Close();
  const bool closed = run.CloseOutput();
  if (!written || !consumed || !closed || !temp.Commit()) return false;
  if (st.FireUpdateProgress) st.FireUpdateProgress(100);
  return true;
}

}  // namespace zev
