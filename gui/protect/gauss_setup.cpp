// Finding gsrun and its step files; see gauss_setup.h.
#include "gui/protect/gauss_setup.h"

#include <filesystem>

#include "gui/core/path_helpers.h"
#include "gui/core/services.h"

namespace zev::gui {

namespace {

// Success here means that a regular file is found on disk, tested by IsFile, which turns a file
// system error into false instead of an exception. LocateGauss settles the folder from the
// setting, the program folder or one dialog; KopieerIfNot fills the work folder one file per call.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

bool LocateGauss(const std::string& programFolder, QWidget* parent, std::string& gaussDir) {
  gaussDir = Settings().GetSetting("Settings", "GAUSSDir", "");
  if (gaussDir.empty()) gaussDir = programFolder;
  if (IsFile(gaussDir + "/gsrun")) return true;
  Messages().Box("The GAUSS system could not be found\r\nplease locate the GAUSS (gsrun) system",
                 kMsgInformation, kAppTitle);
  FileDialogRequest request;
  request.open = true;
  request.title = "Find GAUSS Runtime version";
  request.filter = "gsrun|gsrun";
  request.initialDir = gaussDir;
  request.parent = parent;
  const std::string chosen = FileDialogs().Ask(request);
  // After Cancel this is the folder already tried, so the closing message names it. gaussDir and
  // the setting change only once gsrun is seen in the chosen folder.
  std::string folder = chosen.empty() ? gaussDir : std::filesystem::path(chosen).parent_path().generic_string();
  if (!chosen.empty() && IsFile(folder + "/gsrun")) {
    gaussDir = folder;
    Settings().SaveSetting("Settings", "GAUSSDir", gaussDir);
    return true;
  }
  Messages().Box("unable to locate the GAUSS system at " + folder + "/gsrun\r\nSullivan cannot be started",
                 kMsgCritical, kAppTitle);
  return false;
}

bool KopieerIfNot(const std::string& name, const std::string& programFolder, const std::string& sulDir) {
  const std::string target = sulDir + "/" + name;
  // A file already in the work folder is kept, even if its content differs. The copy's own result
  // is not used; the second IsFile decides.
  if (!IsFile(target)) CopyOneFile(programFolder + "/" + name, target);
  if (IsFile(target)) return true;
  Messages().Box("Unable to copy GAUSS program " + name + "\r\nSullivan's method cannot be started", kMsgCritical,
                 kAppTitle);
  return false;
}

}  // namespace zev::gui
