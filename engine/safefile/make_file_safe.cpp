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

// One run of the writer over the explored file.
class SafeFileRun {
 public:
  SafeFileRun(EngineState& st, const SafeFileRequest& request, Random15& random)
      : st_(st), writer_(st, random), codes_(st) {
    if (request.WithPrior || request.WithEntropy) {
      suppression_.emplace(st, request.WithPrior, request.WithEntropy, request.HHIdentOption);
    }
    riskTable_ = request.PrintBHR ? FirstRiskTable(st) : nullptr;
  }

  bool OpenOutput(const std::string& path, bool random, RandomOrder order) {
    random_ = random;
    order_ = order;
    slot_ = order.first;
    return text_.Open(path);
  }
  bool CloseOutput() { return text_.Close(); }
  void WriteNamesLine(const std::string& names) { text_.WriteLine(names); }

  // ProtectRecord: looks up the record's codes and sets the suppressed
  // flags. False for a code outside its list.
  bool Protect(std::string_view record, int32_t members, int32_t household) {
    if (!codes_.Set(st_, record)) return false;
    if (suppression_) suppression_->Protect(members, household);
    return true;
  }

  // WriteRecord with the suppressed flags as they stand.
  bool Write(std::string_view record, bool firstOfHousehold, int32_t household) {
    if (!writer_.BuildRecord(record, line_)) return false;
    for (const VariableInfo& var : st_.Vars) {
      if (var.SuppressedInRecord) {
        ++unsafeRecords_;
        break;
      }
    }
    if (riskTable_ != nullptr) {
      // Under households the codes looked up last are another member's.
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

  // The household held in members_ (nMembers_ records): protects each
  // member, then writes each with every household variable suppressed in
  // one member suppressed in all.
  bool WriteHousehold() {
    ++st_.HouseholdCounter;
    const int32_t index = st_.HouseholdCounter - 1;
    const auto m = static_cast<int32_t>(nMembers_);
    const size_t nVar = st_.Vars.size();
    memberFlags_.assign(nMembers_ * nVar, 0);
    householdFlags_.assign(nVar, 0);
    for (size_t i = 0; i < nMembers_; ++i) {
      if (!Protect(members_[i], m, index)) return false;
      for (size_t v = 0; v < nVar; ++v) memberFlags_[i * nVar + v] = st_.Vars[v].SuppressedInRecord;
      for (const uint32_t v : st_.HHVars) {
        if (st_.Vars[v].SuppressedInRecord) householdFlags_[v] = 1;
      }
    }
    // Protecting a member again gives the same flags (nothing is drawn),
    // so the first result is used.
    for (size_t i = 0; i < nMembers_; ++i) {
      for (size_t v = 0; v < nVar; ++v) {
        st_.Vars[v].SuppressedInRecord = memberFlags_[i * nVar + v] != 0 || householdFlags_[v] != 0;
      }
      if (!Write(members_[i], i == 0, index)) return false;
    }
    nMembers_ = 0;
    return true;
  }

  void AddMember(std::string_view record) {
    if (members_.size() <= nMembers_) members_.emplace_back();
    members_[nMembers_++].assign(record);
  }
  size_t Members() const { return nMembers_; }

  bool Finish() {
    const bool consumed = writer_.ChangeFiles().AllConsumed(st_);
    writer_.ChangeFiles().Close();
    st_.nUnsafeRecords = unsafeRecords_;
    return consumed;
  }

 private:
  EngineState& st_;
  RecordWriter writer_;
  RecordCodes codes_;
  std::optional<LocalSuppression> suppression_;
  const TableInfo* riskTable_ = nullptr;
  CrLfWriter text_;
  bool random_ = false;
  RandomOrder order_;
  int64_t slot_ = 0;
  int32_t written_ = 0;
  int32_t unsafeRecords_ = 0;
  std::string line_;
  std::vector<std::string> members_;  // the current household's records
  size_t nMembers_ = 0;
  std::vector<char> memberFlags_, householdFlags_;
};

// The records of the explored file through run, one by one or household
// by household. False at the first record that fails, for a wrong line or
// a read error, or when the file holds another number of records (or
// households) than exploring found.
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
  for (;;) {
    const LineResult got = reader.ReadDataLine(record);
    if (got == LineResult::kEnd) break;
    if (got == LineResult::kWrongLength) return false;
    if (++lines % 1000 == 0 && st.FireUpdateProgress) {
      st.FireUpdateProgress(ProgressPercent(static_cast<uint64_t>(lines),
                                            static_cast<uint64_t>(std::max(st.nRecords, 0))));
    }
    if (++records > st.nRecords) return false;
    if (!households) {
      if (!run.Protect(record, 1, -1) || !run.Write(record, false, 0)) return false;
      continue;
    }
    if (!st.InIsFixedFormat) fields.Split(record, st.InSeparator, st.nVar);
    int64_t changes = 0;
    CountHouseholdChange(st, record, fields, changes);
    if (changes > 0 && run.Members() > 0 && !run.WriteHousehold()) return false;
    run.AddMember(record);
  }
  if (reader.Failed() || records != st.nRecords) return false;
  if (households && run.Members() > 0 && !run.WriteHousehold()) return false;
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
