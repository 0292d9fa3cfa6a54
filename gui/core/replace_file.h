// Writing a file of the workbench so that a failure never leaves it half
// written: the text goes to a new file beside the target, which is renamed
// over the target only once complete. The metadata writer, the recode files
// and the rewriting of change files share it.
//
// Fixed names in the temporary folder (ZE<n>.grc, the method extracts and
// change files) are removed before another program writes them, so that an
// entry planted there (a link to some other file) is never followed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zev {
class CrLfWriter;
}

namespace zev::gui {

// Writes text to fileName through a complete new file in the same folder,
// renamed over the target; false (and no change to the target) on failure.
// The new file gets the target's permissions, or those of a new file.
bool ReplaceFileAtomically(const std::string& fileName, std::string_view text);

// As ReplaceFileAtomically, with the content written by write into the new
// file (for files too large to hold as one text). write returns false to give
// up; the target then stays as it was.
bool ReplaceFileWith(const std::string& fileName, const std::function<bool(zev::CrLfWriter&)>& write);

// A new file beside the target, written at once and put in place by Commit,
// so that several files can be prepared before any of them changes. One that
// is destroyed uncommitted is removed and the target stays as it was.
class PendingReplacement {
 public:
  PendingReplacement() = default;
  ~PendingReplacement();
  PendingReplacement(const PendingReplacement&) = delete;
  PendingReplacement& operator=(const PendingReplacement&) = delete;
  PendingReplacement(PendingReplacement&& other) noexcept;
  PendingReplacement& operator=(PendingReplacement&& other) noexcept;

  // Writes the new file for fileName through write; false when it cannot be
  // made, a write fails or write gives up (nothing is then left behind).
  bool Prepare(const std::string& fileName, const std::function<bool(zev::CrLfWriter&)>& write);
  // Renames the prepared file over the target; false when nothing is
  // prepared or the rename fails (the new file is then removed).
  bool Commit();

 private:
  void Discard();
  std::string target_;
  std::string temp_;  // empty when nothing is prepared
};

// Removes the directory entry path when there is one (a link itself, never
// its target); true when no entry is left. A folder is not removed.
bool RemoveEntry(const std::string& path);

}  // namespace zev::gui
