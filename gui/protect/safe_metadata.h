// The safe metadata file (".rds") beside the protected file: per variable the
// protected file still holds, its place and width there, its missing codes
// and the attributes a user of the released data needs (codelist,
// categorical, numerical, weight, decimals), in the line shapes of the
// metadata file but without its protection keywords. Free formats keep the
// layout header (separator, names line) so that the file reads back as the
// description of the protected file.
#pragma once

#include <string>

#include "gui/core/working_state.h"
#include "interfaces/INewZeVirCtrl.h"

namespace zev::gui {

// The text of the safe metadata file for the variables of state, with the
// places the engine reports (GetVarProperties) for the protected file it
// wrote last. Variables the engine leaves out (width 0) or does not answer
// for get no entry. Every line ends with CR LF.
std::string SafeMetadataText(INewZeVirCtrl& engine, const WorkingState& state);

// Writes SafeMetadataText to CompanionName(safeName, ".rds"), replacing a
// file of that name only once the new one is complete. False when it cannot
// be written.
bool WriteSafeMetadata(INewZeVirCtrl& engine, const std::string& safeName);

}  // namespace zev::gui
