// How the routines report progress to the component: a percentage 0 to 100,
// raised on the caller's thread. An empty function reports nowhere.
#pragma once

#include <cstdint>
#include <functional>

namespace zev::tavelorn {

using ProgressFn = std::function<void(int16_t)>;

// value truncated to a whole percent, as the routines report it.
inline int16_t TruncatedPercent(double value) { return static_cast<int16_t>(value); }

}  // namespace zev::tavelorn
