// Fuzzes the batch-line parser: any line gives a keyword that begins with
// "<" and ends with ">" or none, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/core/batch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::string keyword;
  std::string argument;
  zev::gui::ParseBatchLine(line, keyword, argument);
  if (!keyword.empty() && (keyword.front() != '<' || keyword.back() != '>')) std::abort();
  if (line.find("//") != std::string::npos) std::abort();
  return 0;
}
