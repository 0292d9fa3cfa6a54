// Fuzz target for the data-file reader: any bytes, read with a separator and
// a column count taken from the input's first bytes, must end in a result
// (never a crash, a hang or an out-of-bounds access), and a matrix that was
// read must have exactly rows x columns values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "tavelorn/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t columns = 1 + data[0] % 6;
  const char* separators[] = {",", ";", "::", " ", "\t", ",,"};
  const std::string separator = separators[data[1] % 6];
  static const std::string path = "/tmp/tavelorn_reader_fuzz_" + std::to_string(getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 2, 1, size - 2, file);
  std::fclose(file);
  zev::tavelorn::DataMatrix matrix;
  if (zev::tavelorn::ReadDataFile(path, separator, columns, matrix) ==
      zev::tavelorn::ReadResult::kOk) {
    if (matrix.values.size() != static_cast<size_t>(matrix.rows) * columns) std::abort();
  }
  return 0;
}
