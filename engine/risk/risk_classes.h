// The classes of the two risk histograms (individual and household risks):
// nClasses classes of equal width on the natural-log scale from a lower
// bound, their left bounds, and counts that saturate rather than wrap
// (records with missing codes count in several cells, so the individual
// histogram's frequencies can exceed the number of records).
#pragma once

#include <cstdint>
#include <limits>

namespace zev {

// Where a histogram's classes lie, as kept in the table in use.
struct RiskClasses {
  double lower = 0.0;  // ln risk
  double upper = 0.0;  // ln risk
  double width = 0.0;  // (upper - lower) / count
  int32_t count = 0;   // number of classes, at least 2
};

inline RiskClasses MakeRiskClasses(double lower, double upper, int32_t count) {
  return {lower, upper, (upper - lower) / count, count};
}

// left[i] := i * width + lower for i = 0 to count (count + 1 bounds).
inline void ClassLeftValues(const RiskClasses& c, double* left) {
  for (int32_t i = 0; i <= c.count; ++i) left[i] = i * c.width + c.lower;
}

// Class of ln risk lr: (lr - lower) / width truncated toward zero, the upper
// end in the last class; with a width of 0 the last class. Always 0 to
// count - 1.
inline int32_t RiskClassOf(const RiskClasses& c, double lr) {
  if (!(c.width > 0.0)) return c.count - 1;
  const double at = (lr - c.lower) / c.width;
  if (!(at > 0.0)) return 0;
  if (at >= c.count) return c.count - 1;
  return static_cast<int32_t>(at);
}

// to := to + add, at most the largest 32-bit count.
inline void AddSaturated(int32_t& to, int64_t add) {
  const int64_t sum = int64_t{to} + add;
  to = sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                  : static_cast<int32_t>(sum);
}

}  // namespace zev
