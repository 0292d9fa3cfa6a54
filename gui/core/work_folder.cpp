// Private work folders; see work_folder.h.
#include "gui/core/work_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace zev::gui {

bool WorkFolder::Make(const std::string& parent) {
  Remove();
  if (parent.empty()) return false;
  std::string name = parent + "/zevirek-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  // mkdtemp picks a name no entry has and makes the folder with mode 0700.
  if (::mkdtemp(buffer.data()) == nullptr) return false;
  path_ = buffer.data();
  ::chmod(path_.c_str(), S_IRWXU);
  return true;
}

void WorkFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
}

bool MoveIntoPlace(const std::string& from, const std::string& to) {
  // rename replaces the entry at to itself: a link there is replaced, not
  // followed, and a folder there makes it fail.
  return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace zev::gui
