// Fuzz target for recode rule texts: the rule reader with a width chosen by
// the input's first byte, then DoRecode and ApplyRecode of the same text on
// an engine with counted tables. Checks that nothing crashes, that faults
// carry a rule error code with a line and a column inside the text, and that
// a recoding that succeeds is consistent (every old code mapped into the
// recoded list, the non-missing part sorted, every code of the recoded width).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/newzevir_ctrl.h"
#include "engine/recode/recode_spec.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Lines of text as the rule reader cuts them (at CR LF), for column checks.
std::vector<size_t> LineLengths(std::string_view text) {
  std::vector<size_t> out;
  for (size_t start = 0;;) {
    const size_t brk = text.find("\r\n", start);
    std::string_view line = text.substr(start, brk == std::string_view::npos ? brk : brk - start);
    line = line.substr(0, line.find_first_of("\r\n"));
    out.push_back(line.size());
    if (brk == std::string_view::npos) return out;
    start = brk + 2;
  }
}

// One engine for all inputs: A (width 2, codes 1 to 12, missing 98 and 99),
// B (width 1, codes 1 to 3, missing 9), tables (A, B) and (A).
zev::NewZeVirCtrl& Engine() {
  static zev::NewZeVirCtrl* engine = [] {
    auto* e = new zev::NewZeVirCtrl;
    const std::string path = "/tmp/zev_recode_fuzz_" + std::to_string(getpid()) + ".txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr);
    for (int i = 0; i < 60; ++i) {
      const int a = i % 14 == 12 ? 98 : i % 14 == 13 ? 99 : i % 14 + 1;
      std::fprintf(f, "%2d%d\n", a, i % 4 == 3 ? 9 : i % 3 + 1);
    }
    std::fclose(f);
    e->SetInFileInfo(true, "", false);
    Check(e->SetNumberVar(2));
    Check(e->SetVariable(1, 1, 2, 0, "98", "99", false, false, true, false, false, 0));
    Check(e->SetVariable(2, 3, 1, 0, "9", "", false, false, true, false, false, 0));
    int32_t error = 0, line = 0, var = 0;
    Check(e->ExploreFile(path, error, line, var));
    Check(e->SetNumberTab(2));
    const int32_t ab[] = {1, 2}, a[] = {1};
    Check(e->SetTable(1, 3, 2, ab, false, 0));
    Check(e->SetTable(2, 2, 1, a, false, 0));
    int32_t code = 0, table = 0;
    Check(e->ComputeTables(code, table));
    std::remove(path.c_str());  // recoding never reads the file again
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t width = 1 + data[0] % 8;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<zev::RecodeRule> rules;
  zev::RecodeSpecFault fault;
  const std::vector<size_t> lines = LineLengths(text);
  if (zev::ParseRecodeSpec(text, width, rules, fault)) {
    int32_t last = 0;
    for (const auto& rule : rules) {
      Check(rule.line > last && rule.line <= static_cast<int32_t>(lines.size()));
      last = rule.line;
      Check(!rule.newCode.empty() && rule.newCode.size() <= 100 && !rule.items.empty());
      for (const auto& item : rule.items) {
        Check(item.column >= 1);
        if (item.kind != zev::RecodeItemKind::kUpTo) Check(item.a.size() == size_t(width));
        if (item.kind == zev::RecodeItemKind::kUpTo || item.kind == zev::RecodeItemKind::kRange) {
          Check(item.b.size() == size_t(width));
        }
        if (item.kind == zev::RecodeItemKind::kRange) Check(item.a <= item.b);
      }
    }
  } else {
    Check(fault.type == 2000 || fault.type == 2003 || fault.type == 2004);
    Check(fault.line >= 1 && fault.line <= static_cast<int32_t>(lines.size()));
    Check(fault.column >= 1 &&
          static_cast<size_t>(fault.column) <= lines[static_cast<size_t>(fault.line - 1)] + 1);
  }

  zev::NewZeVirCtrl& engine = Engine();
  const int32_t var = 1 + (data[0] >> 7);
  const std::string m1 = (data[0] & 0x40) ? "0" : "";
  int32_t type = 0, line = 0, pos = 0;
  std::string warning;
  const bool ok = engine.DoRecode(var, text, m1, "", type, line, pos, warning);
  const zev::VariableInfo& v = engine.State().Vars[static_cast<size_t>(var - 1)];
  Check(ok == v.IsRecoded);
  if (ok) {
    Check(!warning.empty());
    Check(v.nRecodedCodes == static_cast<int32_t>(v.RecodedCodes.size()));
    for (int32_t p : v.RecodeMap) Check(p >= 0 && p < v.nRecodedCodes);
    for (const auto& code : v.RecodedCodes) Check(code.size() == size_t(v.RecodedWidth));
    const auto valid = v.RecodedCodes.end() - v.nRecMissing;
    Check(std::is_sorted(v.RecodedCodes.begin(), valid));
    Check(std::adjacent_find(v.RecodedCodes.begin(), valid) == valid);
  } else {
    Check(type != -1);
  }
  engine.ApplyRecode();
  Check(engine.GetMaxnUC() >= 0);
  engine.UndoRecode(var);
  return 0;
}
