// Collects the distinct codes of one variable during a pass. Exploring meets
// every variable of every record, so this is the engine's hottest loop:
// - codes of 1 or 2 bytes are marked in a bitmap of every possible code;
// - codes of 3 to 8 bytes (most other codes) are kept as 64-bit words in an
//   open-addressing set per length, one cache line per lookup;
// - longer codes go to an open-addressing set over a buffer of code bytes.
// The code met in the previous record costs one comparison.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

class CodeCollector {
 public:
  CodeCollector();
  ~CodeCollector();
  CodeCollector(CodeCollector&&) noexcept;
  CodeCollector& operator=(CodeCollector&&) noexcept;

  // Adds code when it is not in the set yet.
  void Add(std::string_view code);
  // Adds every code of other (the threads of a pass collect apart and are
  // joined at the end); other is left empty.
  void Merge(CodeCollector& other);
  // Number of distinct codes.
  size_t Size() const;
  // The distinct codes in ascending byte order (unsigned, shorter first on a
  // common prefix); empties the set.
  std::vector<std::string> TakeSorted();

 private:
  struct Sets;
  std::unique_ptr<Sets> sets_;
};

}  // namespace zev
