// The program's version as the splash and About windows show it: the
// build's project version as major.minor.revision and build number 1.
#pragma once

#include <string>

namespace zev::gui {

// The build's project version as numbers.
struct ProgramVersionNumbers {
  int major = 0;
  int minor = 0;
  int revision = 0;
};
ProgramVersionNumbers ProgramVersion();

// "Version " + major + "." + minor + "." + revision.
std::string VersionText();
// "build: 1".
std::string BuildText();

}  // namespace zev::gui
