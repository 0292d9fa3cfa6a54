/*
 * Writes bytes through one C stream and gathers failures in ok_. Once false, ok_ stays so until
 * the next Open, and later writes are dropped. Close gives the result for the whole file; a second
 * Close returns false.
 */
#include "engine/runtime/crlf_writer.h"

namespace zev {

CrLfWriter::~CrLfWriter() { Close(); }

bool CrLfWriter::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  ok_ = file_ != nullptr;
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  return ok_;
}

void CrLfWriter::Write(std::string_view text) {
  if (file_ == nullptr) {
    ok_ = false;
    return;
  }
  if (text.empty() || !ok_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) ok_ = false;
}

void CrLfWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void CrLfWriter::WriteLineAtSlot(int64_t slot, std::string_view text) {
  if (file_ == nullptr || !ok_) {
    ok_ = false;
    return;
  }
  slotLine_.assign(text);
  slotLine_ += "\r\n";
  // Lines of 10 bytes take 12 with CR LF, so slot 3 starts at byte 36.
  const int64_t offset = slot * static_cast<int64_t>(slotLine_.size());
  if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
    ok_ = false;
    return;
  }
  Write(slotLine_);
}

bool CrLfWriter::Close() {
  if (file_ == nullptr) return false;
  if (std::fflush(file_) != 0) ok_ = false;
  if (std::ferror(file_)) ok_ = false;
  // Runs even after a failed flush, so the stream is released.
  if (std::fclose(file_) != 0) ok_ = false;
  file_ = nullptr;
  return ok_;
}

}  // namespace zev
