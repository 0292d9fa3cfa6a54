// Text-file writer for every file the system writes: lines end with CR LF,
// the file is opened in binary, and every write and the close are checked, so
// that a full disk is reported instead of leaving a short file that looks
// complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace zev {

class CrLfWriter {
 public:
  CrLfWriter() = default;
  ~CrLfWriter();
  CrLfWriter(const CrLfWriter&) = delete;
  CrLfWriter& operator=(const CrLfWriter&) = delete;

  // Creates (or truncates) the file; false when it cannot be created.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }

  // Writes bytes as they stand.
  void Write(std::string_view text);
  // Writes text followed by CR LF.
  void WriteLine(std::string_view text);
  // Writes CR LF alone.
  void EndLine() { Write("\r\n"); }
  // Writes text followed by CR LF at byte offset slot x (text's length + 2),
  // for files of lines of one length written in another order.
  void WriteLineAtSlot(int64_t slot, std::string_view text);

  // Flushes and closes. True when the file was open and every write and the
  // close succeeded. What was written stays in the file either way.
  bool Close();

  // No write has failed so far.
  bool Ok() const { return ok_; }

 private:
  std::FILE* file_ = nullptr;
  bool ok_ = false;
  std::string slotLine_;  // text and CR LF of WriteLineAtSlot
};

}  // namespace zev
