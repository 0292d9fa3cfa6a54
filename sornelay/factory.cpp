// The library's one exported entry point.
#include "sornelay/qual_micro_agg.h"

std::unique_ptr<IQualMicroAgg> CreateQualMicroAgg() {
  try {
    return std::make_unique<zev::QualMicroAgg>();
  } catch (...) {
    return nullptr;
  }
}
