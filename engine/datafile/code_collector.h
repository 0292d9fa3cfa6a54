// Collects the distinct codes of one variable during a pass: an
// open-addressing hash set over codes of one width, stored side by side in
// one buffer. Exploring meets every variable of every record, so an insert
// of a code already seen costs one hash and one comparison, and the code met
// in the previous record costs one comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

class CodeCollector {
 public:
  CodeCollector() = default;

  // Adds code when it is not in the set yet.
  void Add(std::string_view code);
  // Number of distinct codes.
  size_t Size() const { return offsets_.size(); }
  // The distinct codes in ascending byte order (unsigned, shorter first on a
  // common prefix); empties the set.
  std::vector<std::string> TakeSorted();

 private:
  std::string_view At(uint32_t slot_value) const;
  void Grow();

  std::string arena_;              // the codes, back to back
  std::vector<uint64_t> offsets_;  // start of each code in arena_ (low 40 bits) and its length
  std::vector<uint32_t> slots_;    // index + 1 into offsets_, 0 = empty
  std::string last_;               // the code added last
  bool has_last_ = false;
};

}  // namespace zev
