// Path splitting, extension changes and file deletion and copying for the
// workbench's windows. Paths use "/". DirOf, SplitPath and ChangeExtension
// look the path up in the file system: only a path that exists is split into
// folder, name and extension; for any other the whole path is the folder.
// DeleteFiles and CopyOneFile ignore every error: callers use them to tidy
// temporary files and never depend on their success.
#pragma once

#include <string>
#include <string_view>

namespace zev::gui {

// Path without the trailing part that names the entry found: for an existing
// file its folder with the final "/"; for an existing folder given without a
// final "/" its parent with "/"; a folder given with its final "/" stays as
// it is; a last component with "*" or "?" that matches a file gives its
// folder; when nothing exists, the whole path.
std::string DirOf(const std::string& path);

// Dir = DirOf(path); Name = the rest; when Name holds a ".", Ext = the text
// after its first "." and Name the text before it, else Ext empty.
void SplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext);

// Path with its extension replaced by ext: "" for a blank path; otherwise
// Dir + Name + "." + ext for an existing file, or path + "." + ext when it
// does not exist. Exactly one "." separates name and extension, and ext is
// changed in place to begin with that ".".
std::string ChangeExtension(const std::string& path, std::string& ext);

// The group of three bytes of list (as written there) that equals the
// extension of path ignoring ASCII case; "" for an empty path or no match.
std::string MatchExtension(const std::string& path, const std::string& list);

// True when name matches the pattern, where "*" stands for any run of bytes
// and "?" for one byte; bytes compare exactly.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Deletes every regular file that fileSpec names. Wildcards count in the last
// component only and match the files of that one folder, never recursively.
// A file the user may not write stays. Every error is ignored.
void DeleteFiles(const std::string& fileSpec);

// Copies source to destination, removing an existing destination first.
// Every error is ignored.
void CopyOneFile(const std::string& source, const std::string& destination);

}  // namespace zev::gui
