// Open-microdata pieces; see open_microdata.h.
#include "gui/core/open_microdata.h"

#include <filesystem>
#include <system_error>

#include "gui/core/path_helpers.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// A name shorter than four bytes is compared whole, which keeps the start of substr from wrapping
// below zero.
int32_t FileTypeFromName(const std::string& dataFile) {
  const std::string tail = UpperAscii(dataFile.size() >= 4 ? dataFile.substr(dataFile.size() - 4) : dataFile);
  if (tail == ".CSV") return 2;
  // The last four bytes of "x.zsav" are "ZSAV", without the dot, so the longer extension needs its
  // own test on five bytes.
  if (tail == ".SAV" || UpperAscii(dataFile.size() >= 5 ? dataFile.substr(dataFile.size() - 5) : dataFile) == ".ZSAV") {
    return 4;
  }
  return 1;
}

std::string OpenBestand(const std::string& filter, const std::string& title, QWidget* parent) {
  FileDialogRequest request;
  request.open = true;
  request.title = title;
  request.filter = filter + "|All Files (*.*)|*.*";
  request.initialDir = Settings().GetSetting("Settings", "DataDir", ProgramFolder() + "/");
  request.parent = parent;
  return FileDialogs().Ask(request);
}

void VerwerkDataFiles() {
  ZeKelVirekData& kel = State().Kel;
  kel.DataDir = DirOf(kel.DataFile);
  if (!kel.DataFile.empty() && !kel.MetaFile.empty()) {
    Settings().SaveSetting("Settings", "DataDir", kel.DataDir);
  }
  // The name gives only a first answer: a later LeesRDX keeps this value unless a header line of
  // the metadata sets another.
  kel.FileType = FileTypeFromName(kel.DataFile);
  kel.FilesChosen = 1;
}

std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read the current folder stands in, and the default start folder in
  // OpenBestand becomes "./".
  if (ec) return ".";
  return exe.parent_path().string();
}

}  // namespace zev::gui
