// Extract lines; see extract_lines.h.
#include "gui/protect/extract_lines.h"

#include "engine/runtime/line_reader.h"

namespace zev::gui {

// Hands the lines of a text file to a callback one at a time and, separately, cuts a text into
// pieces at a separator. Callbacks get views, not copies, so one that keeps a piece must copy it.
int64_t ForEachExtractLine(const std::string& path, const std::function<bool(std::string_view)>& line) {
  LineReader reader;
  if (!reader.Open(path)) return -1;
  std::string_view raw;
  int64_t count = 0;
  bool endedWithLf = true;  // an empty file is one empty line
  while (reader.NextLine(raw)) {
    endedWithLf = !raw.empty() && raw.back() == '\n';
    std::string_view text = raw;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ++count;
    if (!line(text)) return reader.Failed() ? -1 : count;
  }
  if (reader.Failed()) return -1;
  // "5", LF, "7", LF gives "5", "7" and an empty third line; without the last LF it gives two
  // lines.
  if (endedWithLf) {
    ++count;
    line({});
  }
  return count;
}

void SplitAtEach(std::string_view text, std::string_view separator,
                 const std::function<void(std::string_view)>& piece) {
  // An empty separator would be found at b without moving b on, so the loop below would never end.
  if (separator.empty()) {
    piece(text);
    return;
  }
  size_t b = 0;
  for (;;) {
    const size_t e = text.find(separator, b);
    if (e == std::string_view::npos) {
      piece(text.substr(b));
      return;
    }
    piece(text.substr(b, e - b));
    b = e + separator.size();
  }
}

}  // namespace zev::gui
