// The order of work of a masking run.
#include "sornelay/qual_masker.h"

#include <algorithm>

#include "sornelay/code_swap.h"
#include "sornelay/microagg_block.h"

namespace zev::qual {

MaskResult MaskVariables(const std::vector<MaskVariable>& vars, const MaskParams& params,
                         CodeColumns& columns, Random15& random) {
  // Checked before the casts and the block loop: a numberVar of 0 would give a block size of 0,
  // and the loop would never advance.
  if (params.numberVar < 1 || params.constantK < 1 || params.numIterations < 1) {
    return MaskResult::kBadParams;
  }
  std::vector<size_t> micro;
  for (size_t v = 0; v < vars.size(); ++v) {
    if (vars[v].method.method == QualMethod::kMicroAgg) micro.push_back(v);
  }
  const size_t blockSize = static_cast<size_t>(params.numberVar);
  std::vector<MaskVariable> blockVars;
  std::vector<std::vector<int32_t>> blockColumns, written;
  for (size_t first = 0; first < micro.size(); first += blockSize) {
    // The last block may be shorter: five variables with numberVar 2 give blocks of 2, 2 and 1.
    const size_t last = std::min(micro.size(), first + blockSize);
    blockVars.clear();
    blockColumns.resize(last - first);
    for (size_t k = first; k < last; ++k) {
      blockVars.push_back(vars[micro[k]]);
      columns.Read(micro[k], blockColumns[k - first]);
    }
    const MaskResult result = MicroAggregateBlock(blockVars, blockColumns, params, random, written);
    if (result != MaskResult::kDone) return result;
    // written is indexed by position in the block; micro maps that position back to the variable's
    // index.
    for (size_t k = first; k < last; ++k) columns.Write(micro[k], written[k - first]);
  }
  // A separate pass, because swapping must take its draws after those of every microaggregation
  // block, even when an "R" variable comes first in the file.
  std::vector<int32_t> codes, swapped;
  for (size_t v = 0; v < vars.size(); ++v) {
    if (vars[v].method.method != QualMethod::kSwap) continue;
    columns.Read(v, codes);
    SwapCodes(codes, vars[v].method.window, random, swapped);
    columns.Write(v, swapped);
  }
  return MaskResult::kDone;
}

}  // namespace zev::qual
