// Progress percentages of passes over files: position x 100 / size,
// truncated, clamped to 0..100, and 0 when the size is 0 (the size may belong
// to another file than the one being read).
#pragma once

#include <cstdint>

namespace zev {

inline int16_t ProgressPercent(uint64_t position, uint64_t size) {
  if (size == 0) return 0;
  const double perc = static_cast<double>(position) * 100.0 / static_cast<double>(size);
  if (!(perc > 0.0)) return 0;
  if (perc >= 100.0) return 100;
  return static_cast<int16_t>(perc);
}

}  // namespace zev
