// Sequential line reader over a large buffer, shared by every pass over a
// microdata file and by the libraries' file readers.
//
// Microdata files run to millions of lines, so the reader hands out views into
// its own buffer (memchr for line ends, no allocation per line) and keeps
// 64-bit byte positions for the progress percentage. Files are opened in
// binary: a line ends at LF, and a CR before it is left in the line for the
// caller's trailing-control rule. Lines of any length are read whole; the
// buffer grows to hold the longest line met.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

class LineReader {
 public:
  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens the file for reading in binary; false when it cannot be opened.
  // A reader already open is closed first.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Size of the open file in bytes, measured at Open.
  uint64_t Size() const { return size_; }

  // Reads the next line up to and including its LF (the last line of a file
  // may have none). The view stays valid until the next call. False when
  // nothing more could be read (end of file, or a read error: see Failed).
  bool NextLine(std::string_view& line);

  // Byte offset just after the last line handed out.
  uint64_t Position() const { return position_; }

  // Back to the start of the file.
  bool Rewind();

  // True when a read failed (as opposed to reaching the end of the file).
  bool Failed() const { return failed_; }

 private:
  bool Fill();

  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  std::vector<char> buffer_;
  size_t begin_ = 0;  // first unread byte in buffer_
  size_t end_ = 0;    // one past the last valid byte in buffer_
  bool eof_ = false;
  bool failed_ = false;
};

// The trailing-control-character rule of microdata lines: trailing bytes
// below 32 (compared unsigned: line end, CR, tab, other controls) are
// removed, but never the first byte. Bytes of 128 and above are text.
inline std::string_view TrimTrailingControls(std::string_view line) {
  while (line.size() > 1 && static_cast<unsigned char>(line.back()) < 32) line.remove_suffix(1);
  return line;
}

}  // namespace zev
