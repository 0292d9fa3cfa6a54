// Version texts; see program_version.h. The numbers come from the build
// (ZEV_VERSION_MAJOR, ZEV_VERSION_MINOR, ZEV_VERSION_PATCH).
#include "gui/core/program_version.h"

namespace zev::gui {

std::string VersionText() {
  return "Version " + std::to_string(ZEV_VERSION_MAJOR) + "." + std::to_string(ZEV_VERSION_MINOR) + "." +
         std::to_string(ZEV_VERSION_PATCH);
}

ProgramVersionNumbers ProgramVersion() {
  return {ZEV_VERSION_MAJOR, ZEV_VERSION_MINOR, ZEV_VERSION_PATCH};
}

std::string BuildText() { return "build: 1"; }

}  // namespace zev::gui
