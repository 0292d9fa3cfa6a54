// Path and file helpers; see path_helpers.h.
#include "gui/core/path_helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "gui/core/text_helpers.h"

namespace fs = std::filesystem;

namespace zev::gui {
namespace {

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// Splits at the last "/": the folder part keeps its "/".
void SplitLast(const std::string& path, std::string& folder, std::string& last) {
  // Folder and last always join up to path again: "/a/b.txt" gives "/a/" and "b.txt", and "b.txt"
  // gives an empty folder.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder.clear();
    last = path;
  } else {
    folder = path.substr(0, slash + 1);
    last = path.substr(slash + 1);
  }
}

// Regular files of folder whose names match pattern.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code ec;
  // An empty folder means the current one. A folder that can't be opened gives an empty list, just
  // as one without matches does.
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  if (ec) return names;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    const std::string name = it->path().filename().string();
    if (WildcardMatch(pattern, name)) names.push_back(name);
  }
  return names;
}

}  // namespace

// Example: "a*bc" against "abxbc". The star first covers nothing and "b" matches, but "x" is not
// "c", so the star grows until "bc" meets the end of the name.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy matcher with one back-tracking point for the last "*".
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  // The position in name where the text after the last star is tried next.
  size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the star takes one more byte and the pattern restarts just behind it.
      // Earlier stars need no retry.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string DirOf(const std::string& path) {
  if (path.empty()) return path;
  std::string folder;
  std::string last;
  SplitLast(path, folder, last);
  if (HasWildcard(last)) {
    // Wildcards count in the last component only, so a folder part holding one is treated as not
    // found.
    if (HasWildcard(folder)) return path;
    return MatchingFiles(folder, last).empty() ? path : folder;
  }
  std::error_code ec;
  // Returning the whole path makes SplitPath give an empty name and extension, which
  // ChangeExtension relies on to recognise a missing file.
  if (!fs::exists(fs::path(path), ec)) return path;
  return folder;  // for "dir/" the last component is empty and folder == path
}

void SplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext) {
  dir = DirOf(path);
  // DirOf returns either path itself or its leading part, so dir.size() is never beyond the end.
  name = path.substr(dir.size());
  // The first dot splits, not the last: an existing "/d/a.tar.gz" gives name "a" and extension
  // "tar.gz".
  const size_t dot = name.find('.');
  if (dot == std::string::npos) {
    ext.clear();
  } else {
    ext = name.substr(dot + 1);
    name.resize(dot);
  }
}

std::string ChangeExtension(const std::string& path, std::string& ext) {
  if (Trim(path).empty()) return "";
  size_t dots = 0;
  while (dots < ext.size() && ext[dots] == '.') ++dots;
  // "rdx", ".rdx" and "..rdx" all become ".rdx". A blank path has returned before this and leaves
  // ext unchanged.
  ext = "." + ext.substr(dots);
  std::string dir;
  std::string name;
  std::string old_ext;
  SplitPath(path, dir, name, old_ext);
  // Nothing was split off, so the extension is appended: a missing "/d/new.asc" becomes
  // "/d/new.asc.rdx", whereas an existing "/d/a.asc" becomes "/d/a.rdx".
  if (name.empty() && old_ext.empty()) return path + ext;
  return dir + name + ext;
}

std::string MatchExtension(const std::string& path, const std::string& list) {
  if (path.empty()) return "";
  std::string dir;
  std::string name;
  std::string ext;
  SplitPath(path, dir, name, ext);
  // Rounding lets a last group of two bytes count: length 5 gives two groups, length 4 only one.
  const auto groups = static_cast<size_t>(std::lround(static_cast<double>(list.size()) / 3.0));
  for (size_t g = 0; g < groups; ++g) {
    const std::string group = list.substr(g * 3, 3);
    if (EqualsIgnoreCase(group, ext)) return group;
  }
  return "";
}

void DeleteFiles(const std::string& fileSpec) {
  if (fileSpec.empty()) return;
  std::string folder;
  std::string last;
  SplitLast(fileSpec, folder, last);
  // A path ending in "/" names a folder, and wildcards in the folder part are not expanded;
  // neither deletes anything.
  if (last.empty() || HasWildcard(folder)) return;
  std::vector<std::string> names;
  if (HasWildcard(last)) {
    names = MatchingFiles(folder, last);
  } else {
    std::error_code ec;
    if (fs::is_regular_file(fs::path(fileSpec), ec)) names.push_back(last);
  }
  for (const std::string& name : names) {
    const std::string full = folder + name;
    // Read-only files stay: those the user may not write, and those without
    // any write permission (which root could otherwise delete).
    struct stat info {};
    if (::stat(full.c_str(), &info) != 0) continue;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) continue;
    if (::access(full.c_str(), W_OK) != 0) continue;
    std::error_code ec;
    fs::remove(fs::path(full), ec);
  }
}

void CopyOneFile(const std::string& source, const std::string& destination) {
  std::error_code ec;
  // Checked before the removal, so a missing source leaves the destination in place.
  if (!fs::is_regular_file(fs::path(source), ec)) return;
  fs::remove(fs::path(destination), ec);
  fs::copy_file(fs::path(source), fs::path(destination), fs::copy_options::overwrite_existing, ec);
}

}  // namespace zev::gui
