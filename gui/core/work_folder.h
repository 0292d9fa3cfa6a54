// Private work folders for the exchange files of the protection roads that
// run outside programs, so that a refused or failed run leaves the temporary
// folder as it was and no other user can plant or read a file of the run.
//
// A folder is made in the temporary folder with a unique name ("zevirek-"
// and random characters), readable by its owner only, and is removed with
// its contents when its owner goes (links inside are removed, never
// followed). Only a finished result leaves it, by MoveIntoPlace.
#pragma once

#include <string>

namespace zev::gui {

class WorkFolder {
 public:
  WorkFolder() = default;
  ~WorkFolder() { Remove(); }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Makes a new folder parent + "/zevirek-" + random, mode 0700; a folder
  // made earlier is removed first. False (and no folder) when it cannot.
  bool Make(const std::string& parent);

  // The folder's full name, "" when none is made.
  const std::string& Path() const { return path_; }
  bool Made() const { return !path_.empty(); }

  // path + "/" + name.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Removes the folder and everything in it; every error is ignored.
  void Remove();

 private:
  std::string path_;
};

// Renames the file from to the name to, replacing a file or link of that name
// without following it (a folder there is not replaced). False when it
// cannot; from is then left where it was.
bool MoveIntoPlace(const std::string& from, const std::string& to);

}  // namespace zev::gui
