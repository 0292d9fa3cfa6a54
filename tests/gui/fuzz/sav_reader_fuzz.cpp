// Fuzzes both passes over an SPSS system file: any bytes give a dictionary
// or an error, never a crash, and every case the stream hands out can be
// printed by the field routine under its variable's format.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "gui/core/sav_file.h"
#include "gui/core/spss_field.h"

using zev::gui::SavDictionary;
using zev::gui::SavError;
using zev::gui::SavValue;
using zev::gui::SpssFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/sav_reader_fuzz_" + std::to_string(::getpid()) + ".sav";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  SavDictionary dictionary;
  SavError error;
  if (!zev::gui::ReadSavDictionary(path, dictionary, error)) return 0;
  std::vector<SpssFormat> formats(dictionary.variables.size());
  for (size_t k = 0; k < formats.size(); ++k) zev::gui::ParseSpssFormat(dictionary.variables[k].format, formats[k]);
  std::string field;
  zev::gui::ReadSavCases(path, [&](int64_t, const std::vector<SavValue>& values) {
    for (size_t k = 0; k < values.size() && k < formats.size(); ++k) {
      field.clear();
      const SpssFormat& f = formats[k];
      const int32_t width = zev::gui::SpssFieldWidth(f) > 0 ? zev::gui::SpssFieldWidth(f) : 8;
      if (values[k].isString) {
        zev::gui::AppendSpssText(field, values[k].text, width);
      } else {
        zev::gui::AppendSpssNumber(field, values[k].number, values[k].systemMissing, width, f.decimals,
                                   f.kind == zev::gui::SpssFieldKind::kDigits);
      }
    }
    return true;
  }, error);
  zev::gui::MeasureSavStrings(path, dictionary, {}, error);
  return 0;
}
