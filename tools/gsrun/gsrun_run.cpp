// gsrun's steps and exit codes; see gsrun_run.h.
#include "tools/gsrun/gsrun_run.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <new>
#include <vector>

#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/number_format.h"
#include "tools/gsrun/gsrun_inputs.h"
#include "tools/gsrun/normal_scores.h"
#include "tools/gsrun/sullivan_draw.h"

namespace zev::gsrun {

namespace {

// Runs one of three masking steps per process and turns its outcome into an exit code. GsrunMain
// derives step and folder from the argument; RunStep calls the step function, which loads the
// inputs through Prepare, checks the state files of earlier steps and rebuilds the DrawBasis from
// the inputs. Between steps only the small state files survive: step 2 keeps a seed and step 3
// repeats Draw with it, so Basis and Draw must give identical results for identical inputs. On a
// failure RunStep puts the reason into output.out.
constexpr const char* kMelarpState = "sul_melarp.txt";
constexpr const char* kPellState = "sul_pell.txt";

// The shortest text that reads back as value, with "." whatever the locale.
std::string Shortest(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer suffices and "?" is
  // only a guard.
  char buffer[64];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, ptr) : "?";
}

// Always sixteen digits, padded with zeros: 255 becomes 00000000000000ff. ParseStepState reads it
// back in base 16.
std::string Hex(uint64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
  return buffer;
}

// A line of output.out: a label padded to a column, then the value.
std::string Row(const std::string& label, const std::string& value) {
  std::string line = label;
  // A label of 44 characters or more is not cut; its value then follows without a space.
  if (line.size() < 44) line.resize(44, ' ');
  return line + value;
}

// Writes path through path + ".part", renamed into place once complete.
bool WriteWhole(const std::string& path, const std::function<void(CrLfWriter&)>& fill) {
  const std::string part = path + ".part";
  CrLfWriter writer;
  bool ok = writer.Open(part);
  if (ok) {
    fill(writer);
    // fill returns nothing, so Close's result decides whether the part file may take the final
    // name.
    ok = writer.Close();
  }
  std::error_code ec;
  if (ok) {
    // The rename replaces a file left by an earlier run, so path goes from the old content to the
    // complete new one.
    std::filesystem::rename(part, path, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(part, ec);
  return ok;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  return WriteWhole(path, [&](CrLfWriter& w) {
    for (const std::string& line : lines) w.WriteLine(line);
  });
}

const char* StepName(int step) {
  return step == 1 ? "melarp" : step == 2 ? "sul_pell" : "tosvik";
}

// A failure: the exit code and the text output.out gets.
struct Failure {
  int code = kExitOk;
  std::string reason;
};

// The inputs of a batch and which of its columns are constant.
struct Batch {
  GsrunInputs in;
  std::vector<bool> constant;  // per continuous column
  // Position a in the basis and in a draw stands for input column active[a]: with three columns
  // and the second constant, active is {0, 2}.
  std::vector<size_t> active;  // the columns that are not constant
};

Failure Prepare(const std::string& folder, Batch& batch) {
  Failure f;
  const int read = ReadInputs(folder, batch.in, f.reason);
  if (read != kReadOk) {
    f.code = read == kReadFile ? kExitFile : kExitUnfit;
    return f;
  }
  const size_t columns = batch.in.values.size();
  batch.constant.assign(columns, false);
  for (size_t c = 0; c < columns; ++c) {
    // Keep this loop on one thread: vector<bool> packs its flags, so writes for neighbouring
    // columns would race. Constant columns are left out of the basis because their zero variance
    // would make Cholesky fail and switch every column to uncorrelated noise.
    batch.constant[c] = IsConstant(batch.in.values[c]);
    if (!batch.constant[c]) batch.active.push_back(c);
  }
  return f;
}

// Holds only the active columns, in the order of batch.active. Steps 2 and 3 both call this, and
// the kept seed gives the same draw only while both get the same basis.
DrawBasis Basis(const Batch& batch) {
  std::vector<std::vector<double>> z(batch.active.size());
  ForEachColumn(z.size(), [&](size_t a) { z[a] = NormalScores(batch.in.values[batch.active[a]]); });
  return MakeBasis(std::move(z), batch.in.params.p);
}

// Reads the state a previous step kept and checks that it belongs to these
// inputs.
Failure CheckState(const std::string& folder, const char* file, const char* step,
                   uint64_t fingerprint, StepState& state) {
  // The checks go from coarse to fine, and the first that fails gives the message. The step
  // comparison also rejects a well-formed file of the other step. Use state only when the returned
  // code is kExitOk.
  Failure f;
  std::string text;
  if (!ReadFileBytes(folder + "/" + file, text)) {
    f = {kExitUnfit, std::string(file) + " is missing: step " + step + " has not run in this folder"};
  } else if (!ParseStepState(text, state) || state.step != step) {
    f = {kExitUnfit, std::string(file) + " is not a file of step " + step};
  } else if (state.fingerprint != fingerprint) {
    f = {kExitUnfit, std::string(file) + " belongs to other inputs: run step " + step + " again"};
  }
  return f;
}

std::vector<std::string> Header(int step, const GsrunParams& p) {
  return {std::string("gsrun, Sullivan's masking: step ") + std::to_string(step) + " (" + StepName(step) + ")",
          Row("B (records)", std::to_string(p.records)),
          Row("NCont (continuous variables)", std::to_string(p.continuous)),
          Row("NBin (binary variables)", std::to_string(p.binary)),
          Row("M (masking of binary variables)", std::to_string(p.maskBinary)),
          Row("p0 relative amount of noise", Shortest(p.p[0])),
          Row("p1 minimum difference", Shortest(p.p[1])),
          Row("p2 multiplier for noise slightly too small", Shortest(p.p[2])),
          Row("p3 similarity of masking", Shortest(p.p[3])),
          Row("p4 allowed difference of correlations", Shortest(p.p[4]))};
}

// Numbers columns from 1, like the table of step 3: flags {true, false, true} give "1 3".
std::string ConstantList(const Batch& batch) {
  std::string list;
  for (size_t c = 0; c < batch.constant.size(); ++c) {
    if (batch.constant[c]) list += (list.empty() ? "" : " ") + std::to_string(c + 1);
  }
  return list.empty() ? "none" : list;
}

const char* kFallbackNote =
    "Note: the covariance of the normal scores is not positive definite; the noise is drawn "
    "without correlation (the diagonal of square roots).";

// The basis is built here only to learn whether the fallback applies; the scores are then dropped,
// and the state file carries just the step name and the fingerprint.
Failure StepMelarp(const std::string& folder) {
  Batch batch;
  Failure f = Prepare(folder, batch);
  if (f.code != kExitOk) return f;
  const DrawBasis basis = Basis(batch);
  StepState state;
  state.step = "melarp";
  state.fingerprint = batch.in.fingerprint;
  std::vector<std::string> report = Header(1, batch.in.params);
  report.push_back(Row("Constant columns (left as they are)", ConstantList(batch)));
  if (basis.diagonalFallback) report.push_back(kFallbackNote);
  report.push_back("Inputs checked; normal scores taken.");
  // The state file is written first, and the report only if that succeeded.
  if (!WriteLines(folder + "/" + kMelarpState, {FormatStepState(state)}) ||
      !WriteLines(folder + "/output.out", report)) {
    return {kExitFile, "the files of step 1 cannot be written"};
  }
  return f;
}

Failure StepPell(const std::string& folder, uint32_t seed) {
  Batch batch;
  Failure f = Prepare(folder, batch);
  if (f.code != kExitOk) return f;
  StepState melarp;
  // Checked before the basis is built, so a folder where step 1 has not run fails before the
  // costly work.
  f = CheckState(folder, kMelarpState, "melarp", batch.in.fingerprint, melarp);
  if (f.code != kExitOk) return f;
  const DrawBasis basis = Basis(batch);
  const DrawChoice choice = ChooseDraw(basis, seed);
  StepState state;
  state.step = "sul_pell";
  state.fingerprint = batch.in.fingerprint;
  // This is the seed of the kept draw, which ChooseDraw derived from the seed argument, not that
  // argument itself.
  state.seed = choice.seed;
  state.draws = choice.draws;
  state.met = choice.met;
  std::vector<std::string> report = Header(2, batch.in.params);
  if (basis.diagonalFallback) report.push_back(kFallbackNote);
  report.push_back(Row("Draws made", std::to_string(choice.draws)));
  report.push_back(Row("Criteria met", choice.met ? "yes" : "no"));
  if (!WriteLines(folder + "/" + kPellState, {FormatStepState(state)}) ||
      !WriteLines(folder + "/output.out", report)) {
    return {kExitFile, "the files of step 2 cannot be written"};
  }
  return f;
}

Failure StepTosvik(const std::string& folder) {
  Batch batch;
  Failure f = Prepare(folder, batch);
  if (f.code != kExitOk) return f;
  StepState melarp, pell;
  f = CheckState(folder, kMelarpState, "melarp", batch.in.fingerprint, melarp);
  // Runs only if the first check passed, so the earlier failure is not overwritten.
  if (f.code == kExitOk) f = CheckState(folder, kPellState, "sul_pell", batch.in.fingerprint, pell);
  if (f.code != kExitOk) return f;
  const DrawBasis basis = Basis(batch);
  const DrawResult draw = Draw(basis, pell.seed);
  const GsrunInputs& in = batch.in;
  const size_t records = static_cast<size_t>(in.params.records);
  const size_t columns = in.values.size();

  // Per column the tokens at their target ranks: token[c][r] is what record
  // r receives.
  std::vector<std::vector<std::string_view>> masked(columns);
  std::vector<double> changed(columns, 0);
  // Each active column is permuted, so its set of values stays the same. order[k] is the record
  // with the k-th smallest value, counted from 0, and record r receives the token at the rank its
  // noisy score reached. Values {30, 10, 20} give order {1, 2, 0}; with ranks {1, 2, 0} the
  // records receive 20, 30 and 10. Each call writes only masked[c] and changed[c] of its own
  // column, so the threads do not collide.
  ForEachColumn(batch.active.size(), [&](size_t a) {
    const size_t c = batch.active[a];
    const std::vector<uint32_t> order = SortedOrder(in.values[c]);
    masked[c].resize(records);
    size_t moved = 0;
    for (size_t r = 0; r < records; ++r) {
      const uint32_t source = order[draw.rank[a][r]];
      masked[c][r] = in.tokens[c][source];
      // Compares values, not record numbers: a swap between tied records does not count as
      // changed.
      if (in.values[c][source] != in.values[c][r]) ++moved;
    }
    changed[c] = static_cast<double>(moved) / static_cast<double>(records);
  });
  // Constant columns keep their own tokens, and their changed share stays 0.
  for (size_t c = 0; c < columns; ++c) {
    if (batch.constant[c]) masked[c] = in.tokens[c];
  }

  const bool binOk = WriteWhole(folder + "/BinMask.txt", [&](CrLfWriter& w) {
    // Without binary variables the file is still created, but empty.
    if (in.categories.empty()) return;
    std::string line;
    for (size_t r = 0; r < records; ++r) {
      line.clear();
      for (size_t b = 0; b < in.categories.size(); ++b) {
        if (b > 0) line += ' ';
        // The stored category is one higher than the number written: 1 is written as 0.
        AppendInt(line, static_cast<int64_t>(in.categories[b][r]) - 1);
      }
      w.WriteLine(line);
    }
  });
  const bool datOk = binOk && WriteWhole(folder + "/datstern.txt", [&](CrLfWriter& w) {
    std::string line;
    for (size_t r = 0; r < records; ++r) {
      line.clear();
      AppendIntWidth(line, static_cast<int64_t>(r + 1), 16);
      // This space and the one before each value leave two spaces after the record number and one
      // between values.
      line += ' ';
      for (size_t c = 0; c < columns; ++c) {
        line += ' ';
        line.append(masked[c][r]);
      }
      w.WriteLine(line);
    }
  });

  std::vector<std::string> report = Header(3, in.params);
  if (basis.diagonalFallback) report.push_back(kFallbackNote);
  report.push_back(Row("Draws made", std::to_string(pell.draws)));
  report.push_back(Row("Criteria met", pell.met ? "yes"
                                                : "no: the draw closest to them is kept"));
  report.push_back(Row("Delta (largest difference of correlations)", FormatFixed(draw.delta, 4)));
  report.push_back(Row("Spread of the rank correlations", FormatFixed(draw.spread, 4)));
  report.push_back("");
  report.push_back("Column  rho       changed");
  // draw.rho has entries for active columns only, so a advances only there. With the second of
  // three columns constant, the third takes rho[1].
  for (size_t c = 0, a = 0; c < columns; ++c) {
    std::string line = FormatIntWidth(static_cast<int64_t>(c + 1), 6) + "  ";
    if (batch.constant[c]) {
      line += "constant  ";
    } else {
      line += FormatFixedWidth(draw.rho[a++], 8, 4) + "  ";
    }
    line += FormatFixedWidth(100 * changed[c], 5, 1) + " %";
    report.push_back(line);
  }
  // datOk is also false when BinMask.txt failed, so this one test covers both files.
  if (!datOk || !WriteLines(folder + "/output.out", report)) {
    return {kExitFile, "the results of step 3 cannot be written"};
  }
  return f;
}

}  // namespace

// The match is exact and case-sensitive, and only '/' separates folders. A path ending in '/'
// leaves an empty name and gives 0.
int StepOfFile(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "melarp.prg.gcg") return 1;
  if (name == "sul_pell.prg.gcg") return 2;
  if (name == "tosvik.prg.gcg") return 3;
  return 0;
}

// For sul_pell with fingerprint 255, seed 7, 3 draws and met criteria the text is "gsrun sul_pell
// 00000000000000ff 7 3 1". ParseStepState depends on this order and count of tokens.
std::string FormatStepState(const StepState& state) {
  std::string text = "gsrun " + state.step + " " + Hex(state.fingerprint);
  if (state.step == "sul_pell") {
    text += " " + std::to_string(state.seed) + " " + std::to_string(state.draws) + " " + (state.met ? "1" : "0");
  }
  return text;
}

bool ParseStepState(std::string_view text, StepState& state) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  // Seven tokens are one more than the longest valid form, enough for the counts below to reject
  // extra text without splitting all of it.
  while (i < text.size() && tokens.size() < 7) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\r' && text[j] != '\n') ++j;
    if (j > i) tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  // Accepts a token only if the number uses all of it and fits the type, so "12x" and overflowing
  // values fail.
  auto whole = [](std::string_view t, auto& v, int base = 10) {
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    return !t.empty() && ec == std::errc() && ptr == t.data() + t.size();
  };
  if (tokens.size() < 3 || tokens[0] != "gsrun") return false;
  // state is filled while parsing, so after a false return it may be partly overwritten.
  state.step = std::string(tokens[1]);
  if (!whole(tokens[2], state.fingerprint, 16)) return false;
  if (state.step == "melarp") return tokens.size() == 3;
  if (state.step != "sul_pell" || tokens.size() != 6) return false;
  int met = 0;
  if (!whole(tokens[3], state.seed) || !whole(tokens[4], state.draws) || !whole(tokens[5], met)) {
    return false;
  }
  state.met = met == 1;
  return state.draws >= 1 && (met == 0 || met == 1);
}

int RunStep(const std::string& folder, int step, uint32_t seed) noexcept {
  Failure f;
  try {
    switch (step) {
      case 1: f = StepMelarp(folder); break;
      case 2: f = StepPell(folder, seed); break;
      case 3: f = StepTosvik(folder); break;
      // Returns at once, so an unknown step leaves output.out untouched.
      default: return kExitUsage;
    }
  } catch (const std::bad_alloc&) {
    f = {kExitOutOfMemory, "not enough memory for this batch"};
  } catch (...) {
    f = {kExitFile, "the step failed"};
  }
  if (f.code != kExitOk) {
    // Writing the reason may itself throw, which would end the process in a noexcept function. If
    // it fails, the original code is still returned.
    try {
      WriteLines(folder + "/output.out",
                 {std::string("gsrun, Sullivan's masking: step ") + std::to_string(step) + " (" +
                      StepName(step) + ") failed",
                  f.reason});
    } catch (...) {
    }
  }
  return f.code;
}

int GsrunMain(int argc, const char* const* argv) noexcept {
  try {
    if (argc != 2) return kExitUsage;
    const std::string stepFile = argv[1];
    const int step = StepOfFile(stepFile);
    if (step == 0) return kExitUsage;
    uint32_t seed = static_cast<uint32_t>(std::time(nullptr));
    if (const char* fixed = std::getenv("ZEV_TEST_SEED")) {
      const std::string_view text(fixed);
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      // A malformed value stops the run instead of falling back to the clock; signs and numbers
      // above 4294967295 are refused as well.
      if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return kExitUsage;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(stepFile, ec)) return kExitFile;
    const std::filesystem::path folder = std::filesystem::path(stepFile).parent_path();
    // A bare file name has an empty parent path. It becomes ".", because the steps append "/" and
    // a name, and an empty folder would point at the root.
    return RunStep(folder.empty() ? std::string(".") : folder.generic_string(), step, seed);
  } catch (const std::bad_alloc&) {
    return kExitOutOfMemory;
  } catch (...) {
    return kExitFile;
  }
}

}  // namespace zev::gsrun
