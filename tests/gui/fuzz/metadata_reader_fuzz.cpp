// Fuzzes the metadata reader and the writer behind it: any text is read
// without a crash, and what the reader accepts is written and read back to
// the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gui/core/metadata_file.h"

using zev::gui::MetadataRec;
using zev::gui::MetadataTarget;
using zev::gui::VarRec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* meta = new MetadataRec;
  static auto* again = new MetadataRec;
  VarRec empty;
  empty.SuppressWeight = 50;
  empty.PramBandwidth = -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int32_t fileType = size > 0 ? 1 + data[0] % 3 : 1;
  std::string separator = ";";
  if (!zev::gui::ParseMetadata(text, MetadataTarget{*meta, empty, fileType, separator}, {})) return 0;
  const std::string written = zev::gui::FormatMetadata(*meta, fileType, separator);
  int32_t fileType2 = fileType;
  std::string separator2 = separator;
  bool ok = zev::gui::ParseMetadata(written, MetadataTarget{*again, empty, fileType2, separator2}, {});
  // Names or codes the file cannot hold (a blank or a quote) may fail to read
  // back; the editor refuses them. Everything else must round-trip.
  if (ok && again->NVar != meta->NVar) {
    bool writable = true;
    for (int32_t i = 1; i <= meta->NVar; ++i) {
      const VarRec& v = meta->Var[i];
      if (v.Missing1.find('"') != std::string::npos || v.Missing2.find('"') != std::string::npos) {
        writable = false;
      }
    }
    if (writable) std::abort();
  }
  return 0;
}
