// Fuzzes the recode-file reader: any text is read without a crash or a hang,
// and what it reads is written and read back to the same boxes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "gui/protect/recode_file.h"

using zev::gui::RecodeBoxes;
using zev::gui::RecodeFileNote;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<RecodeFileNote> notes;
  const RecodeBoxes boxes = zev::gui::ParseRecodeFile(text, notes);
  // Rules read are whole trimmed lines, each ended by CR LF.
  if (!boxes.rules.empty() && boxes.rules.size() < 2) std::abort();
  // Written again (without the final CR LF the reader adds), the boxes read
  // back the same when the codes hold no blanks of their own.
  RecodeBoxes again = boxes;
  if (!again.rules.empty()) again.rules.resize(again.rules.size() - 2);
  std::vector<RecodeFileNote> notes2;
  const RecodeBoxes back = zev::gui::ParseRecodeFile(zev::gui::FormatRecodeFile(again), notes2);
  const bool plainCodes = boxes.missing1.find(',') == std::string::npos && boxes.missing2.find(',') == std::string::npos &&
                          !boxes.missing1.empty();
  if (back.rules != boxes.rules) std::abort();
  if (plainCodes && (back.missing1 != boxes.missing1 || back.missing2 != boxes.missing2)) std::abort();
  if (boxes.hasCodelist && !boxes.codelist.empty() && back.codelist != boxes.codelist) std::abort();
  return 0;
}
