// Microaggregation of one block of categorical variables: the lines whose
// block fields are all codes are grouped by their vector of code indexes
// into patterns (ascending order of the vectors), the patterns are clustered
// around centres drawn among them, and after numIterations rounds and a
// final round every line receives its cluster's centre.
//
// tirbex runs this on millions of lines, so lines are put in pattern order
// by a stable counting sort per variable (linear in lines times variables);
// the order of lines inside a pattern changes nothing. A round then costs
// patterns x clusters x block variables.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/random15.h"
#include "sornelay/qual_masker.h"

namespace zev::qual {

// columns[b][line]: code index of block variable b (-1: not a code).
// On kDone, written[b][line] is the centre value the line receives, or -1
// for lines that sit out the block; all -1 when the block is left unchanged
// (no line takes part, or every cluster is dissolved). vars[b] gives kind
// and code count; params must hold numberVar, constantK, numIterations >= 1.
MaskResult MicroAggregateBlock(const std::vector<MaskVariable>& vars,
                               const std::vector<std::vector<int32_t>>& columns,
                               const MaskParams& params, Random15& random,
                               std::vector<std::vector<int32_t>>& written);

}  // namespace zev::qual
