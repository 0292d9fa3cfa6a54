// Every pass over the microdata file gives the same answers on one thread
// and on many: the table below runs each file with ZEV_THREADS=1 and with
// eight threads over chunks forced small enough that every line, household
// and failing record meets a chunk edge, and compares everything the engine
// holds afterwards byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/newzevir_ctrl.h"
#include "engine/runtime/pass_workers.h"
#include "tests/common/scratch_dir.h"
#include "tests/engine/engine_fixture.h"

namespace zev::test {
namespace {

// Progress as a sink sees it, with the thread it came on.
class ProgressRecorder : public _INewZeVirCtrlEvents {
 public:
  void UpdateProgress(int16_t perc) override {
    values.push_back(perc);
    if (std::this_thread::get_id() != caller) offThread = true;
  }
  std::vector<int16_t> values;
  std::thread::id caller = std::this_thread::get_id();
  bool offThread = false;
};

struct TableCase {
  std::vector<int32_t> vars;
  bool risk = false;
  int32_t weight = 0;
};

struct PassCase {
  const char* name = "";
  bool fixed = true;
  std::string separator;
  bool namesLine = false;
  std::vector<VarSpec> vars;
  std::string content;
  std::vector<TableCase> tables;
  // When set, the file is rewritten with this after exploring (a file
  // changed since: counting meets values outside the code lists).
  std::string changed;
  bool changes = false;
  // When set, the file is rewritten with this after counting, before the
  // risk passes.
  std::string riskChanged;
  bool riskChanges = false;
  bool extracts = true;  // WriteVariablesInFile after exploring
  bool recodes = false;  // the second variable recoded (0 and 1 to 1) after counting
  bool readAgain = false;  // small chunks leave some passes to the sequential reading
  bool safeFiles = true;   // protected files after the risk passes
};

// Exact text of a double.
std::string Hex(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// Sets the thread count and chunk size for one run and puts them back.
class PassSettings {
 public:
  PassSettings(const char* threads, size_t chunkBytes) {
    if (const char* old = std::getenv("ZEV_THREADS")) saved_ = old, had_ = true;
    setenv("ZEV_THREADS", threads, 1);
    SetPassChunkBytesForTesting(chunkBytes);
  }
  ~PassSettings() {
    if (had_) {
      setenv("ZEV_THREADS", saved_.c_str(), 1);
    } else {
      unsetenv("ZEV_THREADS");
    }
    SetPassChunkBytesForTesting(0);
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// Everything the engine answers and holds after exploring and counting.
struct Outcome {
  std::string digest;
  std::vector<int16_t> progress;
  bool offThread = false;
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One protected file: its options.
struct SafeMix {
  const char* name;
  bool prior, entropy;
  int32_t hhOption;
  bool randomize = false, printBHR = false;
  bool pram = false;      // PRAM on the first categorical variable
  bool noise = false;     // noise on the weight
  int changeLines = -1;   // the number's values from a change file of so many lines
};

// The protected files of the counted tables under option mixes: for each,
// the answer, the file's bytes, every variable's properties and the
// counters the run leaves.
std::string SafeFiles(NewZeVirCtrl& engine, const PassCase& c, ScratchDir& dir) {
  const EngineState& st = engine.State();
  const bool households = st.HHIdentVar >= 0;
  const int32_t records = st.nRecords;
  const SafeMix mixes[] = {
      {"prior", true, false, households ? 1 : 0},
      {"entropy numbered", false, true, households ? 2 : 0},
      {"both without households", true, true, 0},
      {"left out", true, false, households ? 3 : 0, false, false, false, true},
      {"random order", true, false, households ? 1 : 0, true},
      {"risk columns", true, true, households ? 1 : 0, false, true},
      {"pram and noise", true, false, households ? 1 : 0, false, false, true, true},
      {"change file", true, false, 0, false, false, false, false, records},
      {"short change file", true, false, households ? 1 : 0, false, false, false, false, records / 2},
  };
  std::string d;
  // Weights that make the heuristics differ, and risk thresholds that leave
  // records unsafe by their own and by their household's risk.
  for (int32_t v = 1; v <= st.nVar; ++v) engine.SetSuppressPrior(v, 7 * v % 11 + 1);
  if (!c.fixed) engine.SetOutFileInfo(false, ",", "names", true);
  for (int32_t t = 1; t <= static_cast<int32_t>(c.tables.size()); ++t) {
    if (!c.tables[static_cast<size_t>(t - 1)].risk) continue;
    int32_t nUnsafe = 0, nUnsafeHH = 0, nUnsafeRec = 0;
    engine.SetBirThreshold(t, std::log(0.3), nUnsafe);
    engine.SetBHRThreshold(t, std::log(0.6), nUnsafeHH, nUnsafeRec);
  }
  int32_t numeric = -1, weight = -1, pramVar = -1;
  for (int32_t v = 0; v < st.nVar; ++v) {
    const VariableInfo& var = st.Vars[static_cast<size_t>(v)];
    if (var.IsNumeric && !var.IsWeight && numeric < 0) numeric = v + 1;
    if (var.IsWeight) weight = v + 1;
    if (var.IsCategorical && !var.IsHHIdent && pramVar < 0) pramVar = v + 1;
  }
  for (const SafeMix& m : mixes) {
    engine.SetTestSeed(11);
    engine.MakeFileSafeClearOptions();
    engine.SetNumberOfChangeFiles(0);
    if (m.changeLines >= 0 && numeric > 0) {
      std::string lines;
      for (int i = 0; i < m.changeLines; ++i) lines += std::to_string(i % 13) + ".5\n";
      engine.SetNumberOfChangeFiles(1);
      engine.SetChangeFile(1, dir.Write("changes.txt", lines), 1, &numeric, ",");
    }
    if (m.noise && weight > 0) engine.SetWeightNoise(weight, 10, false);
    if (m.pram && pramVar > 0) {
      d += "pram " + std::to_string(engine.SetPramVar(pramVar, 2, false));
      const int32_t n = st.Vars[static_cast<size_t>(pramVar - 1)].nCodes - st.Vars[static_cast<size_t>(pramVar - 1)].nMissing;
      for (int32_t code = 1; code <= n; ++code) d += std::to_string(engine.SetPramValue(code, 60));
      d += std::to_string(engine.ClosePramVar(pramVar)) + "\n";
    }
    const std::string out = dir.File("safe.txt");
    const bool made = engine.MakeFileSafe(out, m.prior, m.entropy, m.hhOption, m.randomize, m.printBHR);
    if (m.pram && pramVar > 0) engine.SetPramVar(pramVar, 0, true);
    d += std::string("safe ") + m.name + " " + std::to_string(made) + " unsafe " +
         std::to_string(st.nUnsafeRecords) + " households " + std::to_string(st.HouseholdCounter) + "\n";
    for (const auto& v : st.Vars) d += " " + std::to_string(v.nSuppressed) + " " + Hex(v.Entropy);
    d += "\n[" + (made ? FileBytes(out) : std::string()) + "]\n";
    std::remove(out.c_str());
  }
  engine.SetNumberOfChangeFiles(0);
  return d;
}

Outcome RunCase(const PassCase& c, const char* threads, size_t chunkBytes) {
  PassSettings settings(threads, chunkBytes);
  ScratchDir dir;
  NewZeVirCtrl engine;
  ProgressRecorder progress;
  const int32_t cookie = engine.Advise(&progress);
  std::string d;
  engine.SetInFileInfo(c.fixed, c.separator, c.namesLine);
  engine.SetNumberVar(static_cast<int32_t>(c.vars.size()));
  for (size_t i = 0; i < c.vars.size(); ++i) {
    const VarSpec& v = c.vars[i];
    engine.SetVariable(static_cast<int32_t>(i + 1), v.bPos, v.nPos, v.nDec, v.m1, v.m2, v.hhIdent,
                       v.hhVar, v.categorical, v.numeric, v.weight, v.related);
  }
  const std::string path = dir.Write("micro.dat", c.content);
  int32_t error = -7, line = -7, var = -7;
  const bool explored = engine.ExploreFile(path, error, line, var);
  const EngineState& st = engine.State();
  d += "explore " + std::to_string(explored) + " " + std::to_string(error) + " " +
       std::to_string(line) + " " + std::to_string(var) + "\n";
  d += "records " + std::to_string(st.nRecords) + " households " + std::to_string(st.nHouseholds) +
       " length " + std::to_string(st.RecordLength) + "\n";
  for (const auto& v : st.Vars) {
    d += "var " + std::to_string(v.nCodes) + " [" + Hex(v.MinValue) + " " + Hex(v.MaxValue) + "]";
    for (const auto& code : v.Codes) d += " '" + code + "'";
    d += "\n";
  }
  // The extract of every variable, and one that names no variable.
  if (c.extracts) {
    std::vector<int32_t> all;
    for (size_t i = 0; i < c.vars.size(); ++i) all.push_back(static_cast<int32_t>(i + 1));
    std::vector<int32_t> wrong = {1, 99};
    for (const std::vector<int32_t>* list : {&all, &wrong}) {
      const std::string out = dir.File("extract.txt");
      int32_t extractError = -7;
      const bool extracted = engine.WriteVariablesInFile(path, out, static_cast<int32_t>(list->size()),
                                                         list->data(), ",", extractError);
      std::ifstream in(out, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      d += "extract " + std::to_string(extracted) + " " + std::to_string(extractError) + " [" + bytes + "]\n";
    }
  }
  if (explored && !c.tables.empty()) {
    engine.SetNumberTab(static_cast<int32_t>(c.tables.size()));
    for (size_t t = 0; t < c.tables.size(); ++t) {
      const TableCase& tc = c.tables[t];
      engine.SetTable(static_cast<int32_t>(t + 1), 1, static_cast<int32_t>(tc.vars.size()),
                      tc.vars.data(), tc.risk, tc.weight);
    }
    if (c.changes) dir.Write("micro.dat", c.changed);
    int32_t tableError = -7, tableIndex = -7;
    const bool counted = engine.ComputeTables(tableError, tableIndex);
    d += "compute " + std::to_string(counted) + " " + std::to_string(tableError) + " " +
         std::to_string(tableIndex) + "\n";
    for (const auto& table : st.Tables) {
      d += "cells";
      for (int32_t n : table.Cells) d += " " + std::to_string(n);
      d += "\nsums";
      for (double w : table.WeightSums) d += " " + Hex(w);
      d += "\n";
    }
    d += "households";
    for (const auto& h : st.Households) d += " " + std::to_string(h.Size);
    d += "\nsub-tables " + std::to_string(st.SubTables.size()) + "\n";
    for (const auto& sub : st.SubTables) {
      d += "sub " + std::to_string(sub.TableIdx) + " " + std::to_string(sub.nDim) + " " +
           std::to_string(sub.nUnsafe) + " " + std::to_string(sub.IsUnique);
      for (int32_t n : sub.OwnTable.Cells) d += " " + std::to_string(n);
      for (double w : sub.OwnTable.WeightSums) d += " " + Hex(w);
      d += "\n";
    }
    d += "unsafe counters";
    for (const auto n : st.UnsafeCounters) d += " " + std::to_string(n);
    d += "\n";
    if (counted) {
      if (c.recodes) {
        int32_t type = -7, at = -7, pos = -7;
        std::string warning;
        d += "recode " + std::to_string(engine.DoRecode(2, "1: 0-1", "", "", type, at, pos, warning)) + "\n";
        engine.ApplyRecode();
      }
      if (c.riskChanges) dir.Write("micro.dat", c.riskChanged);
      for (size_t t = 0; t < c.tables.size(); ++t) {
        if (!c.tables[t].risk) continue;
        for (const int32_t unsafe : {1, 5, 40}) {
          double risk = -7.0;
          int32_t riskError = -7;
          const bool found = engine.CalculateBIRFreq(static_cast<int32_t>(t + 1), unsafe, risk, riskError);
          d += "BIR freq " + std::to_string(found) + " " + Hex(risk) + " " + std::to_string(riskError) + "\n";
        }
      }
      int32_t householdError = -7;
      const bool households = engine.CalculateBaseHouseholdRisk(householdError);
      d += "household risk " + std::to_string(households) + " " + std::to_string(householdError);
      for (const auto& h : st.Households) {
        for (double r : h.Risks) d += " " + Hex(r);
      }
      d += "\ncurrent codes";
      for (const auto& v : st.Vars) d += " " + std::to_string(v.CurCode) + (v.CurIsMissing ? "m" : "");
      d += "\n";
      if (c.safeFiles) d += SafeFiles(engine, c, dir);
    }
  }
  engine.Unadvise(cookie);
  return {d, progress.values, progress.offThread};
}

// Fixed layout: household identifier (1-3), a (4), b (5-6, missing 99),
// a long code c (7-16), a number n (17-21) and a weight w (22-25).
std::vector<VarSpec> FixedVars() {
  VarSpec id = Cat(1, 3);
  id.categorical = false;
  id.hhIdent = true;
  VarSpec b = Cat(5, 2, "99");
  b.hhVar = true;
  return {id, Cat(4, 1), b, Cat(7, 10, "ZZZZZZZZZZ"), Num(17, 5), Num(22, 4, "", true)};
}

std::string FixedLine(int i, int household) {
  char text[64];
  std::snprintf(text, sizeof text, "%03d%d%02d%-10s%5.1f%4.1f", household % 1000, i % 3,
                i % 7 == 6 ? 99 : (i * 5) % 23, (i % 4 == 0 ? "LONGCODE" + std::to_string(i % 5) : "SHORT").c_str(),
                (i % 11) * 1.5 - 3.0, 1.0 + (i % 9) * 0.1);
  return text;
}

// n records in households of 1 to 4, with line ends eol.
std::string FixedFile(int n, const std::string& eol) {
  std::string out;
  int household = 1;
  for (int i = 0; i < n; ++i) {
    if (i % 4 == 0 || i % 7 == 0) ++household;
    out += FixedLine(i, household) + eol;
  }
  return out;
}

std::vector<VarSpec> FreeVars() {
  VarSpec id = Cat(1, 3);
  id.categorical = false;
  id.hhIdent = true;
  return {id, Cat(2, 1), Cat(3, 2, "99"), Cat(4, 10, "ZZZZZZZZZZ"), Num(5, 5), Num(6, 4, "", true)};
}

std::string FreeFile(int n, const std::string& eol, bool quotes) {
  std::string out = "id;a;b;c;n;w" + eol;
  int household = 1;
  for (int i = 0; i < n; ++i) {
    if (i % 3 == 0) ++household;
    std::string b = std::to_string((i * 5) % 23);
    if (quotes && i % 5 == 0) b = "\"" + b + "\"";
    if (i % 6 == 0) b = " " + b + " ";
    out += std::to_string(household) + ";" + std::to_string(i % 3) + ";" + b + ";" +
           (i % 4 == 0 ? "LONG CODE" + std::to_string(i % 5) : "x") + ";" +
           std::to_string((i % 11) - 3) + "." + std::to_string(i % 10) + ";" +
           std::to_string(1 + i % 4) + eol;
  }
  return out;
}

std::vector<TableCase> FixedTables() {
  return {{{2, 3}}, {{2, 4}, true, 6}, {{2, 3, 4}}};
}

std::string Replace(std::string text, size_t at, const std::string& with) {
  text.replace(at, with.size(), with);
  return text;
}

PassCase Case(const char* name, bool fixed, std::string separator, bool namesLine,
              std::vector<VarSpec> vars, std::string content, std::vector<TableCase> tables) {
  PassCase c;
  c.name = name;
  c.fixed = fixed;
  c.separator = std::move(separator);
  c.namesLine = namesLine;
  c.vars = std::move(vars);
  c.content = std::move(content);
  c.tables = std::move(tables);
  return c;
}

std::vector<PassCase> Cases() {
  std::vector<PassCase> cases;
  const std::string fixed = FixedFile(2600, "\n");
  const size_t lineLength = FixedLine(0, 1).size() + 1;
  cases.push_back(Case("fixed LF", true, "", false, FixedVars(), fixed, FixedTables()));
  cases.push_back(Case("fixed CR LF", true, "", false, FixedVars(), FixedFile(1200, "\r\n"), FixedTables()));
  {
    std::string last = FixedFile(50, "\n");
    last.pop_back();
    cases.push_back(Case("fixed last line without end", true, "", false, FixedVars(), last, FixedTables()));
  }
  cases.push_back(Case("fixed one line", true, "", false, FixedVars(), FixedLine(1, 1), FixedTables()));
  cases.push_back(Case("empty file", true, "", false, FixedVars(), "", FixedTables()));
  cases.push_back(Case("short lines between records", true, "", false, FixedVars(),
                   FixedLine(0, 1) + "\n\n \r\n" + FixedLine(1, 1) + "\nx\n" + FixedLine(2, 2) + "\n",
                   FixedTables()));
  {
    std::string early = fixed;
    early.insert(2 * lineLength, "123\n");
    cases.push_back(Case("wrong length early", true, "", false, FixedVars(), early, FixedTables()));
    std::string late = fixed;
    late.insert(2400 * lineLength, "123\n");
    cases.push_back(Case("wrong length late", true, "", false, FixedVars(), late, FixedTables()));
    cases.push_back(Case("wrong length first", true, "", false, FixedVars(), fixed.substr(1), FixedTables()));
  }
  {
    // A number that is not one, in the first record and in a late one.
    cases.push_back(Case("bad number first", true, "", false, FixedVars(), Replace(fixed, 17, "x"), FixedTables()));
    cases.push_back(Case("bad number late", true, "", false, FixedVars(),
                     Replace(fixed, 2300 * lineLength + 18, "?"), FixedTables()));
  }
  {
    // Counting meets codes outside the lists of the explored file.
    PassCase early = Case("value outside its list early", true, "", false, FixedVars(), fixed, FixedTables());
    early.changed = Replace(fixed, lineLength + 3, "7");
    early.changes = true;
    cases.push_back(early);
    PassCase late = Case("value outside its list late", true, "", false, FixedVars(), fixed, FixedTables());
    late.changed = Replace(fixed, 2500 * lineLength + 3, "7");
    late.changes = true;
    cases.push_back(late);
    PassCase more = Case("more households than explored", true, "", false, FixedVars(), fixed, FixedTables());
    more.changed = Replace(Replace(fixed, 10 * lineLength, "998"), 20 * lineLength, "997");
    more.changes = true;
    cases.push_back(more);
    // The risk passes meet codes outside the lists: the frequency pass
    // leaves such records out, the household pass fails; the current codes
    // left behind come from the last records.
    for (const size_t at : {size_t{5}, size_t{2599}}) {
      PassCase risk = Case(at < 10 ? "risk passes meet an unknown code early" : "risk passes meet an unknown code in the last record",
                           true, "", false, FixedVars(), fixed, FixedTables());
      risk.riskChanged = Replace(fixed, at * lineLength + 4, "77");
      risk.riskChanges = true;
      cases.push_back(risk);
    }
    PassCase recoded = Case("risk passes over a recoded variable", true, "", false, FixedVars(), fixed, FixedTables());
    recoded.recodes = true;
    cases.push_back(recoded);
    PassCase recodedUnknown = Case("risk passes over a recoded variable meet an unknown code", true, "", false,
                                   FixedVars(), fixed, FixedTables());
    recodedUnknown.recodes = true;
    recodedUnknown.riskChanged = Replace(fixed, 2598 * lineLength + 4, "77");
    recodedUnknown.riskChanges = true;
    cases.push_back(recodedUnknown);
    PassCase riskLength = Case("risk passes meet a wrong length", true, "", false, FixedVars(), fixed, FixedTables());
    riskLength.riskChanged = fixed.substr(0, 1800 * lineLength) + "12345\n" + fixed.substr(1800 * lineLength);
    riskLength.riskChanges = true;
    cases.push_back(riskLength);
    // The protected file meets, after counting, a record cut in two (the
    // file keeps its size) and a value that is no number, late.
    PassCase cut = Case("protected file meets a wrong length late", true, "", false, FixedVars(), fixed, FixedTables());
    cut.riskChanged = Replace(fixed, 2450 * lineLength + 9, "\n");
    cut.riskChanges = true;
    cases.push_back(cut);
    PassCase number = Case("protected file meets a bad number late", true, "", false, FixedVars(), fixed, FixedTables());
    number.riskChanged = Replace(fixed, 2350 * lineLength + 18, "?");
    number.riskChanges = true;
    cases.push_back(number);
    PassCase shorter = Case("file shorter than explored", true, "", false, FixedVars(), fixed, FixedTables());
    shorter.changed = fixed.substr(0, 300 * lineLength);
    shorter.changes = true;
    cases.push_back(shorter);
  }
  {
    // One household of 700 records crossing many chunk edges.
    std::string big;
    for (int i = 0; i < 1500; ++i) big += FixedLine(i, i >= 300 && i < 1000 ? 5 : i) + "\n";
    cases.push_back(Case("long household", true, "", false, FixedVars(), big, FixedTables()));
  }
  const std::vector<TableCase> freeTables = {{{2, 3}}, {{3, 4}, true, 6}};
  cases.push_back(Case("separated LF", false, ";", true, FreeVars(), FreeFile(2200, "\n", false), freeTables));
  cases.push_back(Case("separated CR LF quotes blanks", false, ";", true, FreeVars(), FreeFile(1300, "\r\n", true),
                   freeTables));
  cases.push_back(Case("separated no names line", false, ";", false, FreeVars(),
                   FreeFile(300, "\n", true).substr(13), freeTables));
  cases.push_back(Case("separated two-byte separator", false, "::", false,
                   {Cat(1, 1), Cat(2, 3), Num(3, 4, "", true)},
                   "1::abc::2.5\n2:: x ::1\n1::\"q\"::3\n", {{{1, 2}, true, 3}}));
  {
    // Short lines come before the names line once the file has changed:
    // with small chunks the names line is not in the first chunk.
    // A names line that reads like a record.
    std::string free = FreeFile(600, "\n", true);
    free = "7;1;5;x;1.0;2" + free.substr(free.find('\n'));
    PassCase shortFirst = Case("separated names line after short lines", false, ";", true, FreeVars(), free, freeTables);
    shortFirst.changed = "\n \r\n\n" + std::string(10, '\n') + free;
    shortFirst.changes = true;
    shortFirst.riskChanged = shortFirst.changed;
    shortFirst.riskChanges = true;
    shortFirst.readAgain = true;
    cases.push_back(shortFirst);
  }
  {
    std::string free = FreeFile(2200, "\n", false);
    const size_t at = free.find('\n', free.size() / 2);
    cases.push_back(Case("separated too few fields late", false, ";", true, FreeVars(),
                     free.substr(0, at) + "\n1;2;3" + free.substr(at), freeTables));
    cases.push_back(Case("separated empty last field", false, ";", true, FreeVars(),
                     free.substr(0, at) + "\n1;2;3;4;5;" + free.substr(at), freeTables));
  }
  return cases;
}

// The passes over the file a clean case makes: exploring, the extract,
// counting, and with a risk table three frequency passes and the household
// pass.
int64_t PassesOf(const PassCase& c) {
  const int64_t extracts = c.extracts ? 1 : 0;
  if (c.tables.empty()) return 1 + extracts;
  int64_t passes = 2 + extracts;
  for (const TableCase& t : c.tables) {
    if (t.risk) passes += 3;
  }
  const bool households = std::any_of(c.vars.begin(), c.vars.end(), [](const VarSpec& v) { return v.hhIdent; });
  return passes + (households && passes > 2 + extracts ? 1 : 0);
}

TEST(ThreadedPasses, SameAnswersOnOneThreadAndOnMany) {
  for (const PassCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Outcome one = RunCase(c, "1", 0);
    if (c.recodes) {
      EXPECT_NE(one.digest.find("recode 1"), std::string::npos);
    }
    // A pass that fails on many threads is read again in sequence.
    const bool failed = one.digest.find("explore 0") != std::string::npos ||
                        one.digest.find("compute 0") != std::string::npos ||
                        one.digest.find("household risk 0") != std::string::npos || c.readAgain;
    std::vector<size_t> chunks = {7, 1000, 0};
    if (c.content.size() < 4000) chunks.push_back(1);
    for (const size_t chunk : chunks) {
      SCOPED_TRACE("chunk bytes " + std::to_string(chunk));
      const int64_t before = ChunkedPassesForTesting();
      const Outcome many = RunCase(c, "8", chunk);
      EXPECT_EQ(many.digest, one.digest);
      EXPECT_FALSE(many.offThread);
      if (!failed) {
        // Clean files take the chunked way through every pass and raise the
        // very percentages of one thread.
        EXPECT_EQ(many.progress, one.progress);
        EXPECT_EQ(ChunkedPassesForTesting() - before, PassesOf(c));
      } else if (!one.progress.empty()) {
        ASSERT_FALSE(many.progress.empty());
        EXPECT_EQ(many.progress.back(), one.progress.back());
      }
    }
  }
}

TEST(ThreadedPasses, ProgressComesOnTheCallingThreadAsOnOneThread) {
  PassCase c = Case("progress", true, "", false, FixedVars(), FixedFile(5200, "\n"), FixedTables());
  const Outcome one = RunCase(c, "1", 0);
  for (const size_t chunk : {size_t{50}, size_t{4096}}) {
    const Outcome many = RunCase(c, "8", chunk);
    EXPECT_FALSE(many.offThread);
    EXPECT_EQ(many.progress, one.progress);
  }
  // A pass that fails late on many threads and is read again in sequence
  // raises no percentage lower than one it raised before.
  std::string late = c.content;
  late.insert(5000 * (FixedLine(0, 1).size() + 1), "12\n");
  c.content = late;
  c.tables.clear();
  c.extracts = false;
  const Outcome failed = RunCase(c, "8", 512);
  ASSERT_FALSE(failed.progress.empty());
  for (size_t i = 1; i < failed.progress.size(); ++i) EXPECT_GE(failed.progress[i], failed.progress[i - 1]);
  const Outcome sequential = RunCase(c, "1", 0);
  EXPECT_EQ(failed.digest, sequential.digest);
  EXPECT_EQ(failed.progress.back(), sequential.progress.back());
}

}  // namespace
}  // namespace zev::test
