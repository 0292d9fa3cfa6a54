#include "engine/recode/apply_recode.h"

#include <algorithm>

#include "engine/recode/recode_checks.h"
#include "engine/tables/physical_memory.h"
#include "engine/tables/recoded_copies.h"
#include "engine/tables/sub_tables.h"

namespace zev {

namespace {

// Saturating sums and products of cell and byte counts.
constexpr uint64_t kByteCap = uint64_t{1} << 62;

uint64_t AddCapped(uint64_t a, uint64_t b) { return a > kByteCap - std::min(b, kByteCap) ? kByteCap : a + b; }

uint64_t MulCapped(uint64_t a, uint64_t b) {
  if (a == 0 || b == 0) return 0;
  return a > kByteCap / b ? kByteCap : a * b;
}

// Bytes of the proper subsets of the dimensions chosen from next on, with
// the product so far; every non-empty proper subset is counted once.
uint64_t SubsetBytes(const int32_t* sizes, int32_t nDim, int32_t next, int32_t chosen,
                     uint64_t product, uint64_t perCell) {
  uint64_t total = 0;
  for (int32_t k = next; k < nDim; ++k) {
    const uint64_t cells = MulCapped(product, static_cast<uint64_t>(std::max(sizes[k], 0)));
    if (chosen + 1 < nDim) total = AddCapped(total, MulCapped(cells, perCell));
    total = AddCapped(total, SubsetBytes(sizes, nDim, k + 1, chosen + 1, cells, perCell));
  }
  return total;
}

// Back to declared but not counted, with nothing of the copies read.
void ReleaseCounts(EngineState& st) {
  st.ReleaseComputed();
  st.CountsLost = true;
  for (auto& table : st.Tables) table.UsesRecodedCopy = false;
}

}  // namespace

uint64_t RecodedTablesBytes(const EngineState& st) {
  uint64_t total = 0;
  for (int32_t t = 0; t < st.nTab; ++t) {
    const TableInfo& table = st.Tables[static_cast<size_t>(t)];
    const uint64_t perCell = table.IsBIR ? 12 : 4;
    int32_t sizes[kMaxTableDim] = {};
    uint64_t cells = 1;
    for (int32_t d = 0; d < table.nDim; ++d) {
      const VariableInfo& var = st.Vars[static_cast<size_t>(table.TabVars[d])];
      sizes[d] = var.IsRecoded ? var.nRecodedCodes : table.Sizes[d];
      cells = MulCapped(cells, static_cast<uint64_t>(std::max(sizes[d], 0)));
    }
    if (HasRecodedVar(st, table)) total = AddCapped(total, MulCapped(cells, perCell));
    total = AddCapped(total, SubsetBytes(sizes, table.nDim, 0, 0, 1, perCell));
  }
  return total;
}

void ApplyRecode(EngineState& st) {
  if (!TablesCounted(st)) return;
  if (RecodedTablesBytes(st) > PhysicalMemoryBytes()) {
    ReleaseCounts(st);
    return;
  }
  // Both report memory that cannot be had by their result, never by throwing.
  if (!DeriveRecodedCopies(st) || BuildSubTables(st) < 0) ReleaseCounts(st);
}

}  // namespace zev
