// A microdata file cut into chunks that the threads of a pass read at once.
// Chunk i holds the lines that start in bytes [i x PassChunkBytes(), (i + 1) x
// PassChunkBytes()): a line ends after its LF, and the last line of the file
// may have none, exactly as LineReader reads it. A line longer than a chunk
// belongs whole to the chunk it starts in; chunks in which no line starts are
// empty. Reads are positioned reads on one descriptor, so that a file that
// shrinks while it is read gives a read failure rather than a fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

class FileChunks {
 public:
  FileChunks() = default;
  ~FileChunks();
  FileChunks(const FileChunks&) = delete;
  FileChunks& operator=(const FileChunks&) = delete;

  // Opens the file for reading; false when it cannot be (or is a folder).
  bool Open(const std::string& path);
  uint64_t Size() const { return size_; }
  // Chunks of the file as measured at Open.
  size_t Count() const;
  // Reads the lines that start in chunk i into buffer (replacing what it
  // held); begin is the file offset of the first byte. False when a read
  // failed. May run on several threads at once, each with its own buffer.
  bool Read(size_t i, std::vector<char>& buffer, uint64_t& begin) const;

 private:
  // Reads up to size bytes at offset; the count read (0 at the end of the
  // file), -1 on failure.
  int64_t ReadAt(char* out, size_t size, uint64_t offset) const;

  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t chunk_ = 1;
};

// Calls fn(line, end) for every line of a chunk's bytes, where end is the
// offset just after the line within the bytes (the line keeps its LF).
template <typename Fn>
void ForEachChunkLine(const std::vector<char>& bytes, Fn&& fn) {
  const char* const data = bytes.data();
  const size_t size = bytes.size();
  size_t at = 0;
  while (at < size) {
    const void* lf = __builtin_memchr(data + at, '\n', size - at);
    const size_t end = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : size;
    fn(std::string_view(data + at, end - at), end);
    at = end;
  }
}

}  // namespace zev
