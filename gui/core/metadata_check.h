// The validation of the metadata that the metadata editor runs on opening
// and on OK and that Open Microdata runs silently: per variable, in variable
// order, the first failing check decides.
//
// The checks guard what the metadata file can hold as well as what the
// engine needs: a name that is empty, holds a blank or begins with "<", or a
// missing code holding a double quote, would be written by SchrijfRDX as a
// file that reads back as other variables.
#pragma once

#include <cstdint>
#include <string>

#include "gui/core/working_state.h"

namespace zev::gui {

// How the window shows a failure.
enum class MetaFaultKind {
  kIllegalName,        // no icon; the variable becomes current
  kIllegalMissing,     // no icon; the variable becomes current
  kOverlap,            // critical box; nothing is selected
  kMissingSpec,        // no icon; the variable becomes current
  kMissingTooLong,     // no icon; the variable becomes current
  kRelatedUnknown,     // critical, through ShowMessage; the variable becomes current
  kRelatedNoMissing,   // critical, through ShowMessage; the variable becomes current
};

struct MetaFault {
  MetaFaultKind kind = MetaFaultKind::kIllegalName;
  int32_t varNo = 0;    // 1-based variable the message is about
  std::string message;  // the text of the box
};

// True when every variable 1..NVar of metadata passes; otherwise false with
// the first failure in fault. Overlap is checked for fixed format
// (fileType 1) only.
bool FindMetadataFault(const MetadataRec& metadata, int32_t fileType, MetaFault& fault);

}  // namespace zev::gui
