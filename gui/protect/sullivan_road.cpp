// The Sullivan masking road; see sullivan_road.h.
#include "gui/protect/sullivan_road.h"

#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/line_reader.h"
#include "engine/runtime/number_scan.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/work_folder.h"
#include "gui/protect/change_file_records.h"
#include "gui/protect/extract_lines.h"
#include "gui/protect/qual_road.h"

namespace zev::gui {

const std::array<const char*, 5> kSullivanParamLabels = {
    "Relative amount of noise (normal data)", "Minimum difference (normal data)",
    "Multiplier for noise slightly too small", "Similarity of masking for all variables",
    "Allowed difference correlation matrices"};
const std::array<const char*, 5> kSullivanParamDefaults = {"0.5", "0.5", "0.5", "0.1", "0.1"};
const std::array<const char*, 4> kGsrunStepFiles = {"melarp.prg.gcg", "tosvik.prg.gcg", "tosvik_1.prg.gcg",
                                                    "sul_pell.prg.gcg"};

namespace {

const VarRec& Var(int32_t v) { return State().Data.Metadata.Var[static_cast<size_t>(v)]; }

// The trimmed missing codes a variable has (Missing2 empty = none).
std::vector<std::string> MissingCodes(const VarRec& var) {
  std::vector<std::string> codes;
  if (!var.Missing1.empty()) codes.push_back(Trim(var.Missing1));
  if (!var.Missing2.empty()) codes.push_back(Trim(var.Missing2));
  return codes;
}

std::string Shortest(double value) {
  char buffer[64];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, ptr) : "0";
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Calls line for every line of a file gsrun wrote (a last line end adds no
// line); the count, -1 when the file cannot be read.
int64_t ForEachLine(const std::string& path, const std::function<bool(std::string_view)>& line) {
  LineReader reader;
  if (!reader.Open(path)) return -1;
  std::string_view raw;
  int64_t count = 0;
  while (reader.NextLine(raw)) {
    ++count;
    if (!line(WithoutLineEnd(raw))) return count;
  }
  return reader.Failed() ? -1 : count;
}

// The whole numbers of a BinMask line, one per variable within its table;
// false when they are not.
bool CategoryNumbers(std::string_view line, const CodeTable& table, std::vector<size_t>& rows) {
  rows.clear();
  std::string rest(line);
  for (;;) {
    const std::string token = NextToken(rest, false);
    if (token.empty()) break;
    double value = 0;
    if (!ParseNumber(token, value) || rows.size() == table.size()) return false;
    const int64_t x = RoundHalfEven(value);
    if (x < 0 || x >= static_cast<int64_t>(table[rows.size()].size())) return false;
    rows.push_back(static_cast<size_t>(x));
  }
  return rows.size() == table.size();
}

// The continuous tokens of a datstern line from character 18 on: each
// preceded by one blank. False unless there are nCont numbers.
bool ContinuousTokens(std::string_view line, int64_t nCont, std::vector<std::string_view>& tokens) {
  tokens.clear();
  if (line.size() < 18 || line[17] != ' ') return false;
  bool numbers = true;
  SplitAtEach(line.substr(18), " ", [&](std::string_view t) {
    double value = 0;
    numbers = numbers && !t.empty() && ParseNumber(t, value);
    tokens.push_back(t);
  });
  return numbers && static_cast<int64_t>(tokens.size()) == nCont;
}

bool WriteText(const std::string& path, const std::string& text) {
  CrLfWriter writer;
  if (!writer.Open(path)) return false;
  writer.Write(text);
  return writer.Close();
}

// Copies count lines of reader to path, each with CR LF.
bool CopyLines(LineReader& reader, int64_t count, const std::string& path) {
  CrLfWriter writer;
  if (!writer.Open(path)) return false;
  std::string_view line;
  for (int64_t i = 0; i < count; ++i) {
    if (!reader.NextLine(line)) return false;
    writer.WriteLine(WithoutLineEnd(line));
  }
  return writer.Close();
}

// Appends every line of path to out.
bool AppendLines(const std::string& path, CrLfWriter& out) {
  return ForEachLine(path, [&](std::string_view line) {
           out.WriteLine(line);
           return out.Ok();
         }) >= 0 &&
         out.Ok();
}

void Remove(const std::string& path) { std::remove(path.c_str()); }

}  // namespace

bool TestSullivanParam(int32_t index, double value) {
  if (index < 0 || index > 4) return false;
  return value > 0 && (index < 3 || value < 1);
}

int32_t NumberofCodes(INewZeVirCtrl& engine, int32_t varNo) {
  const VarRec& var = Var(varNo);
  int32_t count = 0;
  for (const std::string& code : EngineCodes(engine, varNo)) {
    if (code != var.Missing1 && code != var.Missing2) ++count;
  }
  return count;
}

CodeTable LeesCC(INewZeVirCtrl& engine, const std::vector<int32_t>& vars, int32_t& kk) {
  CodeTable table;
  kk = 0;
  for (int32_t v : vars) {
    std::vector<std::string> rows;
    for (const std::string& code : EngineCodes(engine, v)) rows.push_back(Trim(code));
    for (const std::string& missing : MissingCodes(Var(v))) rows.push_back(missing);
    kk = std::max(kk, static_cast<int32_t>(rows.size()));
    table.push_back(std::move(rows));
  }
  return table;
}

bool UpdateCodes(const CodeTable& table, const std::string& from, const std::string& to, int64_t nRec) {
  std::vector<std::unordered_map<std::string, int32_t>> rows(table.size());
  for (size_t v = 0; v < table.size(); ++v) {
    for (size_t r = table[v].size(); r-- > 0;) rows[v][table[v][r]] = static_cast<int32_t>(r + 1);
  }
  CrLfWriter writer;
  if (!writer.Open(to)) return false;
  bool fits = true;
  std::string out, key;
  const int64_t lines = ForEachExtractLine(from, [&](std::string_view line) {
    out.clear();
    size_t v = 0;
    SplitAtEach(line, " ", [&](std::string_view value) {
      if (v < rows.size()) {
        key.assign(value);
        const auto it = rows[v].find(key);
        if (it == rows[v].end()) {
          fits = false;
        } else {
          out += NumberText(it->second) + " ";
        }
      }
      ++v;
    });
    fits = fits && v == rows.size();
    writer.WriteLine(out);
    return fits;
  });
  return writer.Close() && fits && lines == nRec;
}

ContResult UpdateCont(const std::vector<int32_t>& vars, const std::string& from, const std::string& to,
                      int64_t nRec, int64_t& badRecord, size_t& badVar) {
  std::vector<std::vector<std::string>> missing;
  for (int32_t v : vars) missing.push_back(MissingCodes(Var(v)));
  CrLfWriter writer;
  if (!writer.Open(to)) return ContResult::kFile;
  bool numbers = true;
  int64_t record = 0;
  std::string out;
  const int64_t lines = ForEachExtractLine(from, [&](std::string_view line) {
    ++record;
    out.clear();
    size_t v = 0;
    SplitAtEach(line, " ", [&](std::string_view token) {
      double value = 0;
      bool number = v < vars.size() && !token.empty() && ParseNumber(token, value);
      if (number) {
        for (const std::string& m : missing[v]) number = number && token != m;
      }
      if (!number && numbers) {
        numbers = false;
        badVar = std::min(v, vars.size() - 1);
      }
      out += ' ';
      out.append(token);
      if (token.find_first_of(".eE") == std::string_view::npos) out += ".0";
      ++v;
    });
    if (numbers && v != vars.size()) {
      numbers = false;
      badVar = vars.size() - 1;
    }
    if (!numbers) {
      badRecord = record;
      return false;
    }
    writer.WriteLine(out);
    return true;
  });
  const bool closed = writer.Close();
  if (!numbers) return ContResult::kNoNumber;
  return closed && lines == nRec ? ContResult::kOk : ContResult::kFile;
}

std::vector<int64_t> BatchPlan(int64_t nRec, double maxBatchValue) {
  std::vector<int64_t> sizes;
  if (nRec < 1) return sizes;
  int64_t limit = RoundHalfEven(maxBatchValue);
  if (limit < 1) limit = 1000;
  if (limit > nRec) limit = nRec;
  const int64_t batches = (nRec + limit - 1) / limit;
  const int64_t size = (nRec + batches - 1) / batches;
  for (int64_t j = 0; j < batches; ++j) sizes.push_back(std::min(size, nRec - j * size));
  return sizes;
}

std::string ParasLine(int64_t records, int64_t nCont, int64_t nBin, int32_t mask,
                      const std::array<double, 5>& params) {
  std::string line = NumberText(records) + " " + NumberText(nCont) + " " + NumberText(nBin) + " " +
                     NumberText(mask);
  for (double p : params) line += " " + Shortest(p);
  return line + " 0";
}

bool CheckSullivanResults(const std::string& datstern, const std::string& binMask, int64_t records,
                          int64_t nCont, const CodeTable& table) {
  std::vector<std::string_view> tokens;
  bool fits = true;
  int64_t lines = ForEachLine(datstern, [&](std::string_view line) {
    fits = ContinuousTokens(line, nCont, tokens);
    return fits;
  });
  if (!fits || lines != records) return false;
  if (table.empty()) return true;
  std::vector<size_t> rows;
  lines = ForEachLine(binMask, [&](std::string_view line) {
    fits = CategoryNumbers(line, table, rows);
    return fits;
  });
  return fits && lines == records;
}

bool WerkSullivanCodesTerug(const CodeTable& table, const std::string& binOut, const std::string& contOut,
                            const std::string& to, int64_t nCont, int64_t nRec) {
  LineReader bin;
  if (!table.empty() && !bin.Open(binOut)) return false;
  CrLfWriter writer;
  if (!writer.Open(to)) return false;
  bool fits = true;
  std::vector<size_t> rows;
  std::vector<std::string_view> tokens;
  std::string out;
  const int64_t lines = ForEachLine(contOut, [&](std::string_view line) {
    out.clear();
    if (!table.empty()) {
      std::string_view binLine;
      fits = bin.NextLine(binLine) && CategoryNumbers(WithoutLineEnd(binLine), table, rows);
      for (size_t v = 0; fits && v < rows.size(); ++v) {
        out += table[v][rows[v]];
        out += ',';
      }
    }
    fits = fits && ContinuousTokens(line, nCont, tokens);
    for (size_t t = 0; fits && t < tokens.size(); ++t) {
      if (t > 0) out += ',';
      out.append(tokens[t]);
    }
    if (fits) writer.WriteLine(out);
    return fits;
  });
  std::string_view extra;
  if (fits && !table.empty() && bin.NextLine(extra)) fits = false;  // more codes than numbers
  const bool closed = writer.Close();
  return fits && closed && lines == nRec && !bin.Failed();
}

bool RunSullivanRoad(INewZeVirCtrl& engine, const SullivanRoadRun& run, const RoadHooks& hooks,
                     RoadResult& outcome) {
  const int32_t nRec = engine.NumberofRecords();
  std::vector<int32_t> bin, cont;
  for (int32_t v : run.selVarNo) {
    const VarRec& var = Var(v);
    if (!var.IsCategorical && !var.IsNumeric) {
      RoadError("Variable " + var.Name + " is neither categorical nor numerical");
      return false;
    }
    (var.IsNumeric ? cont : bin).push_back(v);
  }
  if (!RefuseRecoded(run.selVarNo)) return false;
  int32_t kk = 0;
  const CodeTable table = LeesCC(engine, bin, kk);
  for (size_t b = 0; b < bin.size(); ++b) {
    for (const std::string& code : table[b]) {
      if (CodeBreaksChangeFile(code, true)) {
        RefuseCode(Var(bin[b]).Name, code);
        return false;
      }
    }
  }
  const int64_t nBin = static_cast<int64_t>(bin.size());
  const int64_t nCont = static_cast<int64_t>(cont.size());
  if (nCont < 2) {
    RoadError("At least 2 continuous variables are required for Sullivan");
    return false;
  }
  int64_t codes = 0;
  for (int32_t v : bin) codes += NumberofCodes(engine, v);
  if (codes - nBin > nCont) {
    RoadError("The number binary variables is too small\r\nSee also the manual");
    return false;
  }

  const std::string dir = run.sulDir;
  auto file = [&](const char* name) { return dir + "/" + name; };
  int32_t errorCode = 0;
  // The engine's extracts, values separated by one blank.
  auto extract = [&](const char* name, const std::vector<int32_t>& vars) {
    bool ok = false;
    InBusyState(hooks, [&] {
      ok = engine.WriteVariablesInFile(ExtractSource(), file(name), static_cast<int32_t>(vars.size()), vars.data(),
                                       " ", errorCode);
    });
    return ok;
  };
  if (nBin > 0) {
    if (!extract("SulBin.tx", bin)) {
      RoadError("Error writing Sullivan's categorical file" + NumberText(errorCode));
      return false;
    }
    if (!UpdateCodes(table, file("SulBin.tx"), file("SulBin.txt"), nRec)) {
      RoadError("Error writing Sullivan's categorical file 0");
      return false;
    }
  }
  if (!extract("SulCont.tx", cont)) {
    RoadError("Error writing Sullivan's numerical file" + NumberText(errorCode));
    return false;
  }
  int64_t badRecord = 0;
  size_t badVar = 0;
  switch (UpdateCont(cont, file("SulCont.tx"), file("SulCont.txt"), nRec, badRecord, badVar)) {
    case ContResult::kOk:
      break;
    case ContResult::kNoNumber:
      RoadError("Variable " + Var(cont[badVar]).Name + " has no number in record" + NumberText(badRecord) +
                "\r\nSullivan needs a number in every record");
      return false;
    case ContResult::kFile:
      RoadError("Error writing Sullivan's numerical file 0");
      return false;
  }

  if (hooks.status) hooks.status("sullivan masking in progress");
  for (const char* name : {"output.out", "SulBin.out", "SulCont.out"}) Remove(file(name));
  const std::vector<int64_t> plan = BatchPlan(nRec, run.maxBatchValue);
  Messages().Box("Sullivan's masking algorithm will be executed by a GAUSS-program\r\n" +
                     std::to_string(plan.size()) + " x 3 GAUSS steps will be executed\r\n" +
                     "Close each Gauss run when ready",
                 kMsgInformation, kAppTitle);
  LineReader binIn, contIn;
  CrLfWriter binOut, contOut;
  if ((nBin > 0 && !binIn.Open(file("SulBin.txt"))) || !contIn.Open(file("SulCont.txt")) ||
      !binOut.Open(file("SulBin.out")) || !contOut.Open(file("SulCont.out"))) {
    RoadError("Error writing temporary file 0");
    return false;
  }
  const std::string program = run.gaussDir + "/gsrun";
  for (int64_t records : plan) {
    // A step that ends well without writing must not let the last batch's
    // results through.
    for (const char* name : {"output.out", "BinMask.txt", "datstern.txt"}) Remove(file(name));
    const bool ready =
        (nBin > 0 ? CopyLines(binIn, records, file("diskret.txt")) : WriteText(file("diskret.txt"), "")) &&
        CopyLines(contIn, records, file("contin.txt")) &&
        WriteText(file("parain.txt"), NumberText(records) + " " + NumberText(nBin) + "\r\n") &&
        WriteText(file("paraout.txt"), NumberText(records) + " " + NumberText(nCont) + "\r\n") &&
        WriteText(file("paras.txt"), ParasLine(records, nCont, nBin, run.maskBinary, run.params) + "\r\n");
    if (!ready) {
      RoadError("Error writing temporary file 0");
      return false;
    }
    int32_t code = 0;
    for (const char* step : {"melarp.prg.gcg", "sul_pell.prg.gcg", "tosvik.prg.gcg"}) {
      code = hooks.run(program, {file(step)}, dir);
      if (code != 0) break;
    }
    std::string output;
    ForEachLine(file("output.out"), [&](std::string_view line) {
      output.append(line);
      output += "\r\n";
      return true;
    });
    const bool accepted = hooks.inspect(output);
    if (code != 0) {
      RoadError("Sullivan/GAUSS failed " + NumberText(code));
      return false;
    }
    if (!accepted) return false;
    if (!CheckSullivanResults(file("datstern.txt"), file("BinMask.txt"), records, nCont, table)) {
      RoadError("Sullivan/GAUSS results incomplete");
      return false;
    }
    if ((nBin > 0 && !AppendLines(file("BinMask.txt"), binOut)) || !AppendLines(file("datstern.txt"), contOut)) {
      RoadError("Error writing temporary file 0");
      return false;
    }
  }
  binIn.Close();
  contIn.Close();
  if (!binOut.Close() || !contOut.Close()) {
    RoadError("Error writing temporary file 0");
    return false;
  }
  const std::string joined = dir + "/" + ChangeFileStem(5, run.runNumber) + "out.new";
  const std::string changeFile = ChangeFilePath(5, run.runNumber);
  if (!WerkSullivanCodesTerug(table, file("SulBin.out"), file("SulCont.out"), joined, nCont, nRec) ||
      !MoveIntoPlace(joined, changeFile)) {
    Remove(joined);
    RoadError("Sullivan/GAUSS results incomplete");
    return false;
  }
  outcome.columns = bin;
  outcome.columns.insert(outcome.columns.end(), cont.begin(), cont.end());
  outcome.param = {};
  for (size_t i = 0; i < 5; ++i) outcome.param[i + 1] = run.params[i];
  outcome.param[6] = run.maxBatchValue;
  outcome.param[7] = run.maskBinary;
  outcome.successMessage = "Sullivan/GAUSS-run completed";
  outcome.failureMessage = "Sullivan/GAUSS results incomplete";
  return true;
}

}  // namespace zev::gui
