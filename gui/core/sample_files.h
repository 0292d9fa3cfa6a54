// The bundled sample pair (a synthetic census-like microdata file in fixed
// format and its metadata), which the build copies into the "samples"
// folder beside the program. It is the default pair of the quick start.
#pragma once

#include <string>

namespace zev::gui {

// ProgramFolder() + "/samples/census.asc".
std::string SampleDataFile();
// ProgramFolder() + "/samples/census.rdx".
std::string SampleMetaFile();

}  // namespace zev::gui
