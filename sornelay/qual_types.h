// The plain values that the qualitative masking passes around: one variable
// as the variables file describes it, its method from the methods file, and
// the seven numbers of a run. Shared by the library component and tirbex.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zev::qual {

// Variable kinds of the variables file; any other kind is kept as read and
// makes every two values of the variable lie at distance 1.
inline constexpr int32_t kNominal = 1;
inline constexpr int32_t kOrdinal = 2;

// One entry of the variables file.
struct QualVariable {
  std::string name;                // single token
  int32_t start = 0;               // 1-based column of the field in each line
  int32_t width = 0;               // field width in bytes
  int32_t kind = kNominal;         // kNominal, kOrdinal or another kind
  std::vector<std::string> codes;  // code i has code index i; ordinal: the order of the scale
};

enum class QualMethod {
  kNone,      // the variable keeps its fields
  kMicroAgg,  // "M": microaggregation into clusters
  kSwap,      // "R": code swapping within a window
};

// One entry of the methods file (kNone for variables it does not reach).
struct MethodEntry {
  QualMethod method = QualMethod::kNone;
  float window = 0;  // p of code swapping: the window as a fraction of the records
};

// The seven numbers of a run, in the order of DoMicroAgg.
struct MaskParams {
  int32_t alwaysMode = 0;       // flag: every representative is the mode
  int32_t randomSelection = 0;  // flag: ordinal representatives are drawn
  int32_t makeConvex = 0;       // flag: ordinal histograms become unimodal first
  int32_t numberVar = 1;        // microaggregation variables clustered together
  int32_t constantK = 1;        // minimum records of a cluster
  int32_t numIterations = 1;    // clustering rounds before the final one
  double alfa = 1;              // exponent of the ordinal power transform
};

}  // namespace zev::qual
