// New file, then rename; see replace_file.h.
#include "gui/core/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/runtime/crlf_writer.h"

namespace zev::gui {

PendingReplacement::~PendingReplacement() { Discard(); }

PendingReplacement::PendingReplacement(PendingReplacement&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)) {
  // A moved-from string has no guaranteed content. Clearing it makes sure that only one object
  // regards the temporary file as its own to remove.
  other.temp_.clear();
}

PendingReplacement& PendingReplacement::operator=(PendingReplacement&& other) noexcept {
  if (this != &other) {
    // A file still pending here must be removed before its name is overwritten, or nothing would
    // delete it later.
    Discard();
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    other.temp_.clear();
  }
  return *this;
}

void PendingReplacement::Discard() {
  if (!temp_.empty()) std::remove(temp_.c_str());
  temp_.clear();
}

bool PendingReplacement::Prepare(const std::string& fileName,
                                 const std::function<bool(zev::CrLfWriter&)>& write) {
  Discard();
  if (fileName.empty()) return false;
  // Staying in the target's folder keeps both names on one file system, which rename needs.
  // mkstemp replaces the six X characters with a unique ending.
  std::string temp = fileName + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; give it the mode the target has, or the
  // one a newly created file would get.
  struct stat existing {};
  mode_t mode = 0;
  if (::stat(fileName.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so the old value is put back at once. A mask of 022
    // turns 0666 into 0644 below.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  zev::CrLfWriter writer;
  bool ok = writer.Open(temp);
  if (ok) {
    ok = write(writer);
    // Close stands first so that it runs even when write gave up.
    ok = writer.Close() && ok;
  }
  if (!ok) {
    std::remove(temp.c_str());
    return false;
  }
  target_ = fileName;
  temp_ = std::move(temp);
  return true;
}

bool PendingReplacement::Commit() {
  if (temp_.empty()) return false;
  const bool ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
  // After the rename the temporary name no longer exists, so Discard must find nothing to remove.
  // After a failed rename it deletes the new file.
  if (ok) temp_.clear();
  Discard();
  return ok;
}

bool ReplaceFileWith(const std::string& fileName, const std::function<bool(zev::CrLfWriter&)>& write) {
  PendingReplacement pending;
  return pending.Prepare(fileName, write) && pending.Commit();
}

bool ReplaceFileAtomically(const std::string& fileName, std::string_view text) {
  // The lambda always reports success, so a failed write has to surface through the result of
  // Close in Prepare.
  return ReplaceFileWith(fileName, [text](zev::CrLfWriter& out) {
    out.Write(text);
    return true;
  });
}

bool RemoveEntry(const std::string& path) {
  struct stat entry {};
  // Unlike stat, lstat also finds a link whose target is missing.
  if (::lstat(path.c_str(), &entry) != 0) return true;
  if (S_ISDIR(entry.st_mode)) return false;
  return ::unlink(path.c_str()) == 0;
}

}  // namespace zev::gui
