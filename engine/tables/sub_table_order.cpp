/*
 * Orders sub-tables by keys made once per entry. KeyOf flattens an entry into bytes and a
 * threshold, CompareKeys ranks two such keys, and SortSubTables sorts positions by them before it
 * rearranges the list itself. CompareSubTables applies the same ranking to two single entries.
 */
#include "engine/tables/sub_table_order.h"

#include <cstring>
#include <numeric>
#include <utility>

#include "engine/runtime/middle_pivot_sort.h"

namespace zev {

namespace {

// The sort key of a sub-table: its slots as bytes, and its threshold.
struct OrderKey {
  uint8_t bytes[kMaxTableDim * 4];
  int32_t threshold;
};

OrderKey KeyOf(const SubTableInfo& s) {
  OrderKey key{};
  for (int32_t slot = 0; slot < kMaxTableDim; ++slot) {
    const auto value = static_cast<uint32_t>(s.TabVars[slot]);
    for (int32_t b = 0; b < 4; ++b) {
      // Value 1 gives the bytes 1, 0, 0, 0 and value 256 gives 0, 1, 0, 0, so 256 sorts before 1.
      key.bytes[slot * 4 + b] = static_cast<uint8_t>(value >> (8 * b));
    }
  }
  key.threshold = s.Threshold;
  return key;
}

int CompareKeys(const OrderKey& a, const OrderKey& b) {
  const int bytes = std::memcmp(a.bytes, b.bytes, sizeof a.bytes);
  if (bytes != 0) return bytes;
  // Comparing the thresholds instead of subtracting them cannot overflow.
  if (a.threshold > b.threshold) return -1;
  if (a.threshold < b.threshold) return 1;
  return 0;
}

}  // namespace

int CompareSubTables(const SubTableInfo& a, const SubTableInfo& b) {
  return CompareKeys(KeyOf(a), KeyOf(b));
}

void SortSubTables(std::vector<SubTableInfo>& list) {
  if (list.size() < 2) return;
  std::vector<OrderKey> keys;
  keys.reserve(list.size());
  for (const auto& s : list) keys.push_back(KeyOf(s));
  std::vector<size_t> order(list.size());
  std::iota(order.begin(), order.end(), size_t{0});
  MiddlePivotSort(keys, order, 0, static_cast<int64_t>(list.size()) - 1, CompareKeys);
  std::vector<SubTableInfo> sorted;
  sorted.reserve(list.size());
  // The sort only rearranges order, which holds each position once, so no entry is moved from
  // twice.
  for (size_t from : order) sorted.push_back(std::move(list[from]));
  list = std::move(sorted);
}

bool SameSubTableVars(const SubTableInfo& a, const SubTableInfo& b) {
  if (a.nDim != b.nDim) return false;
  for (int32_t d = 0; d < a.nDim; ++d) {
    if (a.TabVars[d] != b.TabVars[d]) return false;
  }
  return true;
}

}  // namespace zev
