// The bundled sample pair; see sample_files.h.
#include "gui/core/sample_files.h"

#include "gui/core/open_microdata.h"

namespace zev::gui {

std::string SampleDataFile() { return ProgramFolder() + "/samples/census.asc"; }
std::string SampleMetaFile() { return ProgramFolder() + "/samples/census.rdx"; }

}  // namespace zev::gui
