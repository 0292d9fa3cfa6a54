// Fuzz target for gsrun's readers: paras.txt, parain.txt / paraout.txt,
// contin.txt, diskret.txt and the state files its steps keep. The input's
// first byte picks the counts the table readers expect (1 to 8 records of 1
// to 4 columns) and the rest is the file. Checks that nothing crashes and
// that what is read keeps the readers' promises: parameters within the
// window's ranges, exactly the records and columns asked for, categories of
// at least 1, state that formats back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gsrun/gsrun_inputs.h"
#include "tools/gsrun/gsrun_run.h"

using namespace zev::gsrun;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int64_t records = 1 + (data[0] & 7);
  const int64_t columns = 1 + ((data[0] >> 3) & 3);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string reason;

  GsrunParams p;
  if (ParseParas(text, p, reason)) {
    if (p.records < 2 || p.continuous < 2 || p.binary < 0 || p.maskBinary != 0) std::abort();
    for (int i = 0; i < 5; ++i) {
      if (!(p.p[i] > 0) || (i >= 3 && !(p.p[i] < 1))) std::abort();
    }
  } else if (reason.empty()) {
    std::abort();
  }
  ParseCountPair(text, "parain.txt", records, columns, reason);

  std::vector<std::vector<double>> values;
  std::vector<std::vector<std::string_view>> tokens;
  if (ParseContin(text, records, columns, values, tokens, reason)) {
    if (values.size() != static_cast<size_t>(columns)) std::abort();
    for (size_t c = 0; c < values.size(); ++c) {
      if (values[c].size() != static_cast<size_t>(records) || tokens[c].size() != values[c].size()) std::abort();
      for (std::string_view t : tokens[c]) {
        if (t.empty() || t.data() < text.data() || t.data() + t.size() > text.data() + text.size()) std::abort();
      }
    }
  }
  std::vector<std::vector<int32_t>> categories;
  if (ParseDiskret(text, records, columns, categories, reason)) {
    for (const auto& column : categories) {
      if (column.size() != static_cast<size_t>(records)) std::abort();
      for (int32_t x : column) {
        if (x < 1) std::abort();
      }
    }
  }
  StepState state;
  if (ParseStepState(text, state)) {
    StepState back;
    if (!ParseStepState(FormatStepState(state), back) || back.fingerprint != state.fingerprint ||
        back.seed != state.seed || back.draws != state.draws || back.met != state.met) {
      std::abort();
    }
  }
  return 0;
}
