// Collects the distinct codes of one variable during a pass: an
// open-addressing hash set over byte texts stored side by side in one
// buffer. Exploring meets every variable of every record, so an insert of a
// code already seen costs one hash and one comparison, and the code met in
// the previous record costs one comparison. Codes of up to 8 bytes (most
// codes) are kept in the slot itself, so a lookup in a large set touches one
// cache line.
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
  struct Slot {
    uint64_t word = 0;    // the code's bytes when it has at most 8, else its hash
    uint32_t index = 0;   // index + 1 into offsets_, 0 = empty
    uint32_t length = 0;  // the code's length
  };

  std::string_view Code(uint32_t index) const;
  bool Matches(const Slot& slot, std::string_view code, uint64_t word) const;
  void Grow();

  std::string arena_;              // the codes, back to back
  std::vector<uint64_t> offsets_;  // start of each code in arena_
  std::vector<uint32_t> lengths_;  // length of each code
  std::vector<Slot> slots_;
  uint32_t last_ = 0;  // index + 1 of the code added last, 0 = none
};

}  // namespace zev
