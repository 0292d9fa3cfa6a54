// Reading the engine's extracts line by line. The engine writes a line end
// between records but none after the last, so a file of n lines holds n - 1
// line ends, and a last record with an empty value leaves the file ending in
// a line end: the reader hands out one line more than there are LFs (an
// empty file is one empty line). LF and CR LF are read alike.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zev::gui {

// Calls line(text) for each line of path without its LF and a CR before it;
// stops early when line returns false. Returns the lines handed out, -1
// when the file cannot be opened or read.
int64_t ForEachExtractLine(const std::string& path, const std::function<bool(std::string_view)>& line);

// Cuts text at each single blank (or at separator): "a  b" gives "a", ""
// and "b". Calls piece for each.
void SplitAtEach(std::string_view text, std::string_view separator,
                 const std::function<void(std::string_view)>& piece);

}  // namespace zev::gui
