#include "engine/datafile/file_chunks.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/runtime/pass_workers.h"

namespace zev {

namespace {
constexpr size_t kScanBlock = 4096;  // bytes read at a time when looking for a line start
}

FileChunks::~FileChunks() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileChunks::Open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode) || info.st_size < 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  size_ = static_cast<uint64_t>(info.st_size);
  chunk_ = PassChunkBytes();
  return true;
}

size_t FileChunks::Count() const { return static_cast<size_t>((size_ + chunk_ - 1) / chunk_); }

int64_t FileChunks::ReadAt(char* out, size_t size, uint64_t offset) const {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd_, out + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(got);
}

bool FileChunks::Read(size_t i, std::vector<char>& buffer, uint64_t& begin) const {
  buffer.clear();
  const uint64_t lo = static_cast<uint64_t>(i) * chunk_;
  const uint64_t hi = lo + chunk_ < size_ ? lo + chunk_ : size_;
  begin = hi;
  if (lo >= hi) return true;
  uint64_t start = lo;
  if (i > 0) {
    // A line starts at p when byte p - 1 is a LF: look at bytes lo - 1 .. hi - 2.
    char block[kScanBlock];
    bool found = false;
    for (uint64_t pos = lo - 1; pos + 1 < hi && !found;) {
      const uint64_t left = hi - 1 - pos;
      const int64_t n = ReadAt(block, left < kScanBlock ? static_cast<size_t>(left) : kScanBlock, pos);
      if (n < 0) return false;
      if (n == 0) return false;  // shorter than at Open: changed while read
      const void* lf = std::memchr(block, '\n', static_cast<size_t>(n));
      if (lf != nullptr) {
        start = pos + static_cast<uint64_t>(static_cast<const char*>(lf) - block) + 1;
        found = true;
      }
      pos += static_cast<uint64_t>(n);
    }
    if (!found) return true;  // no line starts in this chunk
  }
  begin = start;
  buffer.resize(static_cast<size_t>(hi - start));
  const int64_t n = ReadAt(buffer.data(), buffer.size(), start);
  if (n < 0) return false;
  buffer.resize(static_cast<size_t>(n));
  if (static_cast<uint64_t>(n) < hi - start) return false;  // changed while read
  // The last line goes on up to its LF or the end of the file.
  uint64_t pos = hi;
  while (!buffer.empty() && buffer.back() != '\n') {
    const size_t old = buffer.size();
    buffer.resize(old + kScanBlock);
    const int64_t got = ReadAt(buffer.data() + old, kScanBlock, pos);
    if (got < 0) return false;
    const void* lf = std::memchr(buffer.data() + old, '\n', static_cast<size_t>(got));
    const size_t keep = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - (buffer.data() + old)) + 1
                                      : static_cast<size_t>(got);
    buffer.resize(old + keep);
    if (got == 0 || lf != nullptr) break;
    pos += static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace zev
