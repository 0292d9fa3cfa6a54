#include "engine/runtime/line_reader.h"

#include <cstring>

#include <sys/stat.h>

namespace zev {

namespace {
constexpr size_t kChunk = size_t{1} << 20;  // bytes read per fread
}

LineReader::~LineReader() { Close(); }

bool LineReader::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return false;
  // fopen on a folder succeeds on Linux; reading it fails. Treat that as
  // "cannot be opened for reading".
  struct stat info {};
  if (fstat(fileno(file_), &info) != 0 || S_ISDIR(info.st_mode) ||
      std::fseek(file_, 0, SEEK_END) != 0) {
    Close();
    return false;
  }
  const off_t end = ftello(file_);
  if (end < 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    Close();
    return false;
  }
  size_ = static_cast<uint64_t>(end);
  if (buffer_.size() < kChunk) buffer_.resize(kChunk);
  begin_ = end_ = 0;
  position_ = 0;
  eof_ = false;
  failed_ = false;
  return true;
}

void LineReader::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  size_ = 0;
  position_ = 0;
  begin_ = end_ = 0;
  eof_ = false;
  failed_ = false;
}

bool LineReader::Rewind() {
  if (file_ == nullptr) return false;
  if (std::fseek(file_, 0, SEEK_SET) != 0) {
    failed_ = true;
    return false;
  }
  std::clearerr(file_);
  begin_ = end_ = 0;
  position_ = 0;
  eof_ = false;
  failed_ = false;
  return true;
}

// Moves the unread bytes to the front, grows the buffer when they fill it and
// reads more. False when nothing more could be read.
bool LineReader::Fill() {
  if (eof_ || file_ == nullptr) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() - end_ < kChunk / 2) buffer_.resize(buffer_.size() * 2);
  const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  end_ += got;
  if (got == 0) {
    eof_ = true;
    if (std::ferror(file_)) failed_ = true;
    return false;
  }
  return true;
}

bool LineReader::NextLine(std::string_view& line) {
  if (file_ == nullptr) return false;
  size_t scanned = begin_;  // bytes before this offset hold no LF
  for (;;) {
    const void* lf = std::memchr(buffer_.data() + scanned, '\n', end_ - scanned);
    if (lf != nullptr) {
      const size_t stop = static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1;
      line = std::string_view(buffer_.data() + begin_, stop - begin_);
      position_ += stop - begin_;
      begin_ = stop;
      return true;
    }
    const size_t pending = end_ - begin_;
    if (!Fill()) {
      if (end_ == begin_) return false;
      // Last line without a line end.
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);
      position_ += end_ - begin_;
      begin_ = end_;
      return true;
    }
    scanned = begin_ + pending;  // Fill moved the pending bytes to begin_
  }
}

}  // namespace zev
