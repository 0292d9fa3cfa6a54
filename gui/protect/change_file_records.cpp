// Change-file records; see change_file_records.h.
#include "gui/protect/change_file_records.h"

#include <algorithm>
#include <string_view>

#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/line_reader.h"
#include "gui/core/replace_file.h"
#include "gui/core/working_state.h"

namespace zev::gui {
namespace {

// Keeps track of which variable sits in which column of which change file, and keeps the files in
// the temporary folder in step with that. The link is held in the variables themselves, so the
// columns of a file are found by scanning the metadata. After a method has written the file of its
// run number, RegisterRun checks the line count, takes columns out of earlier files and claims the
// variables for the run. ChangeFilesToRegister reads the same fields back as a list.
std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The variables of change file m in column order.
std::vector<int32_t> VariablesOfFile(int32_t m) {
  const MetadataRec& meta = State().Data.Metadata;
  std::vector<int32_t> vars;
  for (int32_t v = 1; v <= meta.NVar; ++v) {
    if (meta.Var[v].ChangeFileNo == m) vars.push_back(v);
  }
  // The sort is stable, so variables with an equal ChangeColumn stay in the order of their
  // numbers.
  std::stable_sort(vars.begin(), vars.end(), [&meta](int32_t a, int32_t b) {
    return meta.Var[a].ChangeColumn < meta.Var[b].ChangeColumn;
  });
  return vars;
}

// The method that wrote change file m: its record, else its variables' field.
int32_t MethodOfFile(int32_t m, const std::vector<int32_t>& vars) {
  const ZeVirekData& d = State().Data;
  // The range test comes first because m indexes ChangeFiles; a Method of 0 or less falls through
  // to the variables.
  if (m >= 1 && m <= kMaxChangeFiles && d.ChangeFiles[m].Method > 0) return d.ChangeFiles[m].Method;
  return vars.empty() ? 1 : d.Metadata.Var[vars.front()].ChangeMethod;
}

// Copies the lines of source into out with only the columns keep (0-based,
// ascending) of the `columns` values of each line. A line split as the engine
// splits it: the first columns - 1 values end at a ",", the rest of the line
// is the last. False when source cannot be read or a line holds too few
// values.
bool CopyColumns(const std::string& source, int32_t columns, const std::vector<int32_t>& keep,
                 zev::CrLfWriter& out) {
  zev::LineReader in;
  if (!in.Open(source)) return false;
  std::string_view line;
  std::vector<std::string_view> values(static_cast<size_t>(columns));
  std::string kept;
  bool first = true;
  while (in.NextLine(line)) {
    std::string_view rest = WithoutLineEnd(line);
    for (int32_t c = 0; c < columns - 1; ++c) {
      const size_t comma = rest.find(',');
      if (comma == std::string_view::npos) return false;
      values[static_cast<size_t>(c)] = rest.substr(0, comma);
      rest.remove_prefix(comma + 1);
    }
    // Further commas stay inside the last value: with 2 columns, "5,7,9" gives "5" and "7,9".
    values[static_cast<size_t>(columns - 1)] = rest;
    kept.clear();
    // With 3 columns and keep {0, 2}, the line "5,7,9" becomes "5,9".
    for (size_t k = 0; k < keep.size(); ++k) {
      if (k > 0) kept += ',';
      kept += values[static_cast<size_t>(keep[k])];
    }
    // Line ends between lines, none after the last, as the methods write.
    if (!first) out.EndLine();
    out.Write(kept);
    first = false;
  }
  // The loop also ends on a read error, so without this test a copy cut short would pass as
  // complete.
  return !in.Failed() && out.Ok();
}

}  // namespace

std::string ChangeFileStem(int32_t method, int32_t n) {
  const auto& codes = State().Data.MethodCodes;
  // A method outside the table gets "XX", so the index stays in range and a name still results.
  const std::string code = method >= 0 && method < kMethodCodeCount ? codes[static_cast<size_t>(method)] : "XX";
  return "virek" + code + std::to_string(n);
}

std::string ExtractPath(int32_t method, int32_t n) {
  return State().Fn.TempDir + "/" + ChangeFileStem(method, n) + ".tmp";
}

std::string ChangeFilePath(int32_t method, int32_t n) {
  return State().Fn.TempDir + "/" + ChangeFileStem(method, n) + "out.tmp";
}

int32_t TakeRunNumber() {
  int32_t& count = State().Data.NChangeFiles;
  if (count >= kMaxChangeFiles) return 0;
  return ++count;
}

// The count is also the highest number given out, so this frees the latest number only: at 4 it
// drops to 3, and the next TakeRunNumber returns 4 again.
void GiveRunNumberBack() {
  int32_t& count = State().Data.NChangeFiles;
  if (count > 0) --count;
}

int64_t CountFileLines(const std::string& path) {
  zev::LineReader in;
  if (!in.Open(path)) return -1;
  int64_t lines = 0;
  std::string_view line;
  while (in.NextLine(line)) ++lines;
  // A read error halfway gives -1, not the lines counted so far, so a partial count is never taken
  // for the real one.
  return in.Failed() ? -1 : lines;
}

RegisterOutcome RegisterRun(const RunRecord& run, int64_t records, std::string& failedFile) {
  ZeVirekData& d = State().Data;
  if (run.n < 1 || run.n > kMaxChangeFiles || run.columns.empty()) return RegisterOutcome::kShortFile;
  if (CountFileLines(ChangeFilePath(run.method, run.n)) != records) return RegisterOutcome::kShortFile;

  auto inRun = [&run](int32_t v) {
    return std::find(run.columns.begin(), run.columns.end(), v) != run.columns.end();
  };
  struct Rewrite {
    std::vector<int32_t> left;  // variables that stay, in their column order
    PendingReplacement file;
  };
  std::vector<Rewrite> rewrites;
  for (int32_t m = 1; m <= d.NChangeFiles; ++m) {
    if (m == run.n) continue;
    const std::vector<int32_t> vars = VariablesOfFile(m);
    std::vector<int32_t> left;
    std::vector<int32_t> keep;
    for (int32_t v : vars) {
      if (!inRun(v)) {
        left.push_back(v);
        keep.push_back(d.Metadata.Var[v].ChangeColumn - 1);
      }
    }
    // With no variable left the file simply drops out of use, and with none taken its columns
    // still fit; neither case needs a rewrite.
    if (left.empty() || left.size() == vars.size()) continue;
    const std::string path = ChangeFilePath(MethodOfFile(m, vars), m);
    const auto columns = static_cast<int32_t>(vars.size());
    Rewrite rewrite{left, PendingReplacement{}};
    // Every new content is prepared before the first Commit, so a file that cannot be read or
    // split is noticed while the records are still untouched.
    if (!rewrite.file.Prepare(path, [&](zev::CrLfWriter& out) { return CopyColumns(path, columns, keep, out); })) {
      failedFile = path;
      return RegisterOutcome::kRewriteFailed;
    }
    rewrites.push_back(std::move(rewrite));
  }
  for (Rewrite& rewrite : rewrites) {
    if (!rewrite.file.Commit()) {
      failedFile = ChangeFilePath(d.Metadata.Var[rewrite.left.front()].ChangeMethod,
                                  d.Metadata.Var[rewrite.left.front()].ChangeFileNo);
      return RegisterOutcome::kRewriteFailed;
    }
    int32_t column = 0;
    // The numbers close up as the columns did in the file: if column 2 of 1, 2, 3 was taken, the
    // variable of column 3 moves to 2.
    for (int32_t v : rewrite.left) d.Metadata.Var[v].ChangeColumn = ++column;
  }
  // The run's variables change files only now, since VariablesOfFile above has to find them under
  // their old number.
  int32_t column = 0;
  for (int32_t v : run.columns) {
    VarRec& var = d.Metadata.Var[v];
    var.ChangeFileNo = run.n;
    var.ChangeColumn = ++column;
    var.ChangeMethod = run.method;
  }
  ChangeFileRec& rec = d.ChangeFiles[run.n];
  rec.Method = run.method;
  rec.Param = run.param;
  return RegisterOutcome::kRegistered;
}

std::vector<ChangeFileEntry> ChangeFilesToRegister() {
  std::vector<ChangeFileEntry> entries;
  const int32_t count = std::min(State().Data.NChangeFiles, kMaxChangeFiles);
  for (int32_t n = 1; n <= count; ++n) {
    std::vector<int32_t> vars = VariablesOfFile(n);
    if (vars.empty()) continue;
    ChangeFileEntry entry;
    entry.n = n;
    entry.path = ChangeFilePath(MethodOfFile(n, vars), n);
    // The path above still needs vars, so the move comes after it.
    entry.vars = std::move(vars);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace zev::gui
