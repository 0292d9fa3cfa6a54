// The qualitative microaggregation component: one call of DoMicroAgg reads
// the variables file, the methods file and the original file (at most 2000
// lines), masks the fields in memory and writes the masked file, which
// differs from the original only in the masked fields.
//
// The component keeps no state between calls but its generator: it is
// seeded at the start of every DoMicroAgg from the clock in seconds, or from
// the seed a test has fixed with SetTestSeed. Nothing is thrown out of an
// operation; a call that cannot be done returns false and writes no masked
// file.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/random15.h"
#include "interfaces/IQualMicroAgg.h"
#include "sornelay/variables_file.h"

namespace zev {

class QualMicroAgg final : public IQualMicroAgg {
 public:
  // Refused (false, no masked file): a file that cannot be opened or
  // created, a methods entry naming another variable or one entry too many,
  // numberVar, constantK or numIterations below 1, and calls beyond the
  // capacity (more than 40 variables or 40 codes of one variable, more than
  // 2000 lines, a token over 19 bytes, a path over 99 bytes, a variables-file
  // number that is not an integer). An empty original file gives an empty
  // masked file and true.
  bool DoMicroAgg(const std::string& variablesFile, const std::string& methodsFile,
                  const std::string& originalFile, const std::string& maskedFile,
                  int32_t alwaysMode, int32_t randomSelection, int32_t makeConvex,
                  int32_t numberVar, int32_t constantK, int32_t numIterations,
                  double alfa) noexcept override;
  // Always true; the text is not used.
  bool Test(const std::string& TestString) noexcept override;

  // Test hook: every later call seeds its generator with seed.
  void SetTestSeed(uint32_t seed) { seeds_.Fix(seed); }

 private:
  Random15 random_;
  SeedSource seeds_;
};

}  // namespace zev
