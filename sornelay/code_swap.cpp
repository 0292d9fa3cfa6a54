// Code swapping of one variable.
#include "sornelay/code_swap.h"

#include <cmath>
#include <utility>

namespace zev::qual {

void SwapCodes(const std::vector<int32_t>& codes, float window, Random15& random,
               std::vector<int32_t>& written) {
  written.assign(codes.size(), -1);
  struct Entry {
    int32_t code;
    uint32_t line;
  };
  std::vector<Entry> entries;
  for (size_t line = 0; line < codes.size(); ++line) {
    if (codes[line] >= 0) entries.push_back({codes[line], static_cast<uint32_t>(line)});
  }
  const size_t n = entries.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (entries[j].code < entries[i].code) std::swap(entries[i], entries[j]);
    }
  }
  const double nd = static_cast<double>(n);
  const double p = window;  // single precision read, double from here on
  std::vector<char> marked(n, 0);
  for (size_t k = 0; k < n; ++k) {
    if (marked[k]) continue;
    const double u = random.Next() / static_cast<double>(Random15::kMax);
    const double kd = static_cast<double>(k);
    // t = integer part of k + N x p, at most N; the partner lies in k + 1 .. t.
    double t = std::trunc(kd + nd * p);
    if (t > nd) t = nd;
    const double j = std::trunc(kd + 1.0 + (t - kd - 1.0) * u);
    marked[k] = 1;
    // A partner at N or beyond (the normal case near the end) or before the
    // first entry (a negative window) leaves entry k with its own code.
    if (!(j >= 0 && j < nd)) continue;
    const size_t partner = static_cast<size_t>(j);
    marked[partner] = 1;
    std::swap(entries[k].code, entries[partner].code);
  }
  for (const Entry& e : entries) written[e.line] = e.code;
}

}  // namespace zev::qual
