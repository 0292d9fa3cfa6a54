// The qualitative microaggregation component: masks categorical fields of a
// fixed-width text file into a masked file, driven by a variables file and a
// methods file. It has no events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interfaces/Export.h"

class IQualMicroAgg {
 public:
  virtual ~IQualMicroAgg() = default;
  // 1
  virtual bool DoMicroAgg(const std::string& variablesFile, const std::string& methodsFile,
                          const std::string& originalFile, const std::string& maskedFile,
                          int32_t alwaysMode, int32_t randomSelection, int32_t makeConvex,
                          int32_t numberVar, int32_t constantK, int32_t numIterations,
                          double alfa) noexcept = 0;
  // 2
  virtual bool Test(const std::string& TestString) noexcept = 0;
};

// Creates one instance (exported by libSornelay).
ZEV_EXPORT std::unique_ptr<IQualMicroAgg> CreateQualMicroAgg();
