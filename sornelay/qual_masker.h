// The masking core shared by the library component and tirbex: it works on
// code indexes only, one column per variable, read from and written back to
// the caller's lines through CodeColumns, so that the library can keep its
// lines in memory and write code texts left-aligned while tirbex keeps
// columns of millions of lines and writes the engine's own code texts.
//
// Order of work: the "M" variables, in variables-file order, in consecutive
// blocks of numberVar (each block read just before it is masked, after the
// earlier blocks were written back), then every "R" variable in order. The
// draws come from the one generator the caller seeded, in this order.
// A value that is not one of its variable's codes (code index -1) takes no
// part: in microaggregation its line sits out the whole block, in code
// swapping the line keeps its code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/runtime/random15.h"
#include "sornelay/qual_types.h"

namespace zev::qual {

// The column source and sink of a masking run.
class CodeColumns {
 public:
  virtual ~CodeColumns() = default;
  // Number of lines; the same for every column.
  virtual size_t LineCount() const = 0;
  // Sets codes[line] to the code index of variable var's field in every
  // line (-1 when the value is not a code or the field is not in the line).
  virtual void Read(size_t var, std::vector<int32_t>& codes) = 0;
  // Gives variable var code index written[line] in every line where it is
  // >= 0; lines with -1 are left alone.
  virtual void Write(size_t var, const std::vector<int32_t>& written) = 0;
};

// What the core needs of one variable.
struct MaskVariable {
  int32_t kind = kNominal;  // kNominal, kOrdinal or another kind
  int32_t nCodes = 0;       // code count c
  MethodEntry method;
};

enum class MaskResult {
  kDone,
  kBadParams,        // numberVar, constantK or numIterations below 1
  kTooManyClusters,  // a block needs more clusters than the centre draw can reach
};

// The most clusters a block can have: centres are drawn from 32,768 values.
inline constexpr int64_t kMaxClusters = Random15::kMax;

// Masks every variable with a method. Columns already written stay written
// when a later block ends with kTooManyClusters; callers then discard them.
MaskResult MaskVariables(const std::vector<MaskVariable>& vars, const MaskParams& params,
                         CodeColumns& columns, Random15& random);

}  // namespace zev::qual
