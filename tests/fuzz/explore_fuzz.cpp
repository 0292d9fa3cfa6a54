// Fuzz target for the microdata reading road: the line reader, the number
// reader and exploring a file with a layout and variables chosen by the
// input's first bytes. Checks that nothing crashes and that what is read
// back is consistent (lines join to the file, numbers are finite, code lists
// sorted with missing codes last).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/newzevir_ctrl.h"
#include "engine/runtime/line_reader.h"
#include "engine/runtime/number_scan.h"

namespace {

std::string ScratchPath() {
  static const std::string path = "/tmp/zev_explore_fuzz_" + std::to_string(getpid()) + ".txt";
  return path;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::string_view config = all.substr(0, 8);
  const std::string_view content = all.substr(8);

  double value = 0;
  if (zev::ParseNumber(content.substr(0, 64), value) && !std::isfinite(value)) std::abort();

  const std::string path = ScratchPath();
  WriteFile(path, content);

  zev::LineReader reader;
  if (!reader.Open(path)) std::abort();
  std::string joined;
  std::string_view line;
  while (reader.NextLine(line)) joined.append(line);
  if (joined != content) std::abort();

  zev::NewZeVirCtrl engine;
  const auto c = [&](int i) { return static_cast<unsigned char>(config[static_cast<size_t>(i)]); };
  const bool fixed = c(0) & 1;
  static const char* const kSeparators[] = {",", ";", " ", "", "::", "\t"};
  engine.SetInFileInfo(fixed, kSeparators[c(0) % 6], (c(0) & 2) != 0);
  const int nvar = 1 + c(1) % 4;
  engine.SetNumberVar(nvar);
  for (int i = 0; i < nvar; ++i) {
    const int b = c(2 + i);
    const bool categorical = b & 1;
    const bool numeric = b & 2;
    const int width = 1 + (b >> 2) % 6;
    engine.SetVariable(i + 1, 1 + (c(6) >> (i * 2)) % 8, width, 0, std::string(width, '9'), "",
                       i == 0 && (c(7) & 1), false, categorical, numeric, (b & 0x80) != 0, 0);
  }
  int32_t error = 0, lineNo = 0, var = 0;
  if (engine.ExploreFile(path, error, lineNo, var)) {
    for (const auto& v : engine.State().Vars) {
      const int32_t valid = v.nCodes - v.nMissing;
      for (int32_t k = 1; k < valid; ++k) {
        if (!(v.Codes[static_cast<size_t>(k - 1)] < v.Codes[static_cast<size_t>(k)])) std::abort();
      }
    }
  } else if (error < 1000 || error > 1008) {
    std::abort();
  }
  return 0;
}
