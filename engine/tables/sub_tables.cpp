#include "engine/tables/sub_tables.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <new>
#include <vector>

#include "engine/runtime/pass_workers.h"
#include "engine/tables/physical_memory.h"
#include "engine/tables/sub_table_order.h"
#include "engine/tables/unsafe_cells.h"

namespace zev {

namespace {

// Where an entry of the list comes from while it is built: the declared
// table and the set of that table's dimensions it keeps (bit k = dimension k).
struct SubsetPlace {
  int32_t table = 0;
  uint32_t dims = 0;
};

uint32_t AllDims(int32_t nDim) { return (uint32_t{1} << nDim) - 1; }

// Stores, after the entries already in list, every subset that extends the
// chosen dimensions by dimensions from next on, in the order x, xy, xyz, xz,
// y, yz, z for the variables x, y, z.
void EnumerateSubsets(const TableInfo& table, int32_t t, int32_t tableIdx, uint32_t chosen,
                      int32_t next, std::vector<SubTableInfo>& list,
                      std::vector<SubsetPlace>& places) {
  for (int32_t k = next; k < table.nDim; ++k) {
    const uint32_t dims = chosen | (uint32_t{1} << k);
    SubTableInfo sub;
    sub.TableIdx = tableIdx;
    for (int32_t d = 0; d < table.nDim; ++d) {
      if (dims & (uint32_t{1} << d)) sub.TabVars[sub.nDim++] = table.TabVars[d];
    }
    sub.Threshold = table.Threshold;
    list.push_back(sub);
    places.push_back({t, dims});
    EnumerateSubsets(table, t, tableIdx, dims, k + 1, list, places);
  }
}

// Adds from, a block of outer x mid x inner values in index order, into to,
// of outer x inner values: the middle index is summed away, each value of
// from added in index order.
template <typename T>
void AddDroppingMiddle(const T* from, T* to, int64_t outer, int64_t mid, int64_t inner) {
  for (int64_t o = 0; o < outer; ++o) {
    T* row = to + o * inner;
    for (int64_t m = 0; m < mid; ++m, from += inner) {
      for (int64_t j = 0; j < inner; ++j) row[j] += from[j];
    }
  }
}

// Aggregates parent into sub, which keeps every dimension of parent but
// dimension drop: each cell of parent, in index order, is added to the cell
// of sub with the same positions in the kept dimensions (counts, and weight
// sums for a risk table). sub's variables and threshold are set already.
void AggregateSubTable(const TableInfo& parent, int32_t drop, TableInfo& sub) {
  sub.nDim = parent.nDim - 1;
  int64_t outer = 1, inner = 1;
  for (int32_t d = 0, s = 0; d < parent.nDim; ++d) {
    if (d == drop) continue;
    sub.Sizes[s++] = parent.Sizes[d];
    (d < drop ? outer : inner) *= parent.Sizes[d];
  }
  for (int32_t s = sub.nDim; s < kMaxTableDim; ++s) sub.Sizes[s] = 0;
  sub.IsBIR = parent.IsBIR;
  sub.BIRThreshold = parent.BIRThreshold;
  sub.BIRWeightVar = parent.BIRWeightVar;
  sub.UsesRecodedCopy = false;
  sub.AllocCells();

  const int64_t mid = parent.Sizes[drop];
  AddDroppingMiddle(parent.Cells.data(), sub.Cells.data(), outer, mid, inner);
  if (parent.IsBIR) {
    AddDroppingMiddle(parent.WeightSums.data(), sub.WeightSums.data(), outer, mid, inner);
  }
}

// Sums and products of byte counts saturate here, far above any memory.
constexpr uint64_t kByteCap = uint64_t{1} << 60;

uint64_t SaturatingMul(uint64_t a, uint64_t b) {
  if (a != 0 && b > kByteCap / a) return kByteCap;
  return a * b;
}

// Bytes the cells of the proper sub-tables of every table in use will take
// (4 per cell, 12 under a risk table), and the entries of the list, both
// saturating at kByteCap; false when a table in use has no cells matching
// its sizes.
bool NeededBytes(const EngineState& st, uint64_t& cellBytes, uint64_t& listBytes) {
  cellBytes = 0;
  listBytes = 0;
  for (int32_t t = 0; t < st.nTab; ++t) {
    const TableInfo& declared = st.Tables[static_cast<size_t>(t)];
    if (declared.nDim < 1) continue;
    const TableInfo& table = st.Tables[static_cast<size_t>(TableInUseIndex(st, t))];
    if (table.nDim != declared.nDim || !table.HasCells()) return false;
    const uint64_t perCell = table.IsBIR ? 12 : 4;
    const uint32_t all = AllDims(table.nDim);
    listBytes = std::min(kByteCap, listBytes + SaturatingMul(all, sizeof(SubTableInfo)));
    for (uint32_t dims = 1; dims < all && cellBytes < kByteCap; ++dims) {
      uint64_t cells = 1;
      for (int32_t d = 0; d < table.nDim; ++d) {
        if (dims & (uint32_t{1} << d)) cells = SaturatingMul(cells, static_cast<uint64_t>(table.Sizes[d]));
      }
      cellBytes = std::min(kByteCap, cellBytes + SaturatingMul(cells, perCell));
    }
  }
  return true;
}

int16_t Percent(int64_t done, int64_t total) {
  if (total <= 0) return 0;
  return static_cast<int16_t>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

int32_t Build(EngineState& st, uint64_t limit) {
  uint64_t cellBytes = 0, listBytes = 0;
  if (!NeededBytes(st, cellBytes, listBytes)) return -1;
  if (cellBytes > limit || listBytes > PhysicalMemoryBytes()) return -1;

  st.UnsafeCounters.assign(kUnsafeRowWidth, 0);

  size_t entries = 0;
  for (int32_t t = 0; t < st.nTab; ++t) {
    const int32_t nDim = st.Tables[static_cast<size_t>(t)].nDim;
    if (nDim >= 1) entries += AllDims(nDim);
  }
  std::vector<SubTableInfo> list;
  std::vector<SubsetPlace> places;
  list.reserve(entries);
  places.reserve(entries);
  // Per declared table, the list position of each set of its dimensions.
  std::vector<std::vector<int32_t>> positionOf(static_cast<size_t>(st.nTab));
  int32_t maxDim = 0;
  for (int32_t t = 0; t < st.nTab; ++t) {
    const int32_t tableIdx = TableInUseIndex(st, t);
    const TableInfo& table = st.Tables[static_cast<size_t>(tableIdx)];
    if (table.nDim < 1) continue;
    const size_t first = list.size();
    EnumerateSubsets(table, t, tableIdx, 0, 0, list, places);
    auto& positions = positionOf[static_cast<size_t>(t)];
    positions.assign(size_t{AllDims(table.nDim)} + 1, -1);
    for (size_t i = first; i < list.size(); ++i) {
      positions[places[i].dims] = static_cast<int32_t>(i);
    }
    if (table.nDim > maxDim) maxDim = table.nDim;
  }
  const auto nSub = static_cast<int64_t>(list.size());

  // Each declared table's sub-tables come from its own cells and its own
  // larger sub-tables only, so the tables are aggregated on many threads at
  // once, each table's in the same order as on one thread. Progress counts
  // the sub-tables made from a whole table, in the order of one thread.
  const int32_t threads = PassThreads();
  const bool inlineProgress = threads <= 1;
  std::atomic<int64_t> fromWhole{0};
  auto aggregate = [&](int32_t only) {
    for (int32_t d = maxDim - 1; d >= 1; --d) {
      for (size_t i = 0; i < list.size(); ++i) {
        SubTableInfo& sub = list[i];
        const SubsetPlace place = places[i];
        if (only >= 0 && place.table != only) continue;
        const TableInfo& table = st.Tables[static_cast<size_t>(sub.TableIdx)];
        if (sub.nDim != d || place.dims == AllDims(table.nDim)) continue;
        // The parent: the first entry in list order of the same table with
        // one dimension more that holds all of sub's.
        const auto& positions = positionOf[static_cast<size_t>(place.table)];
        int32_t parentAt = -1;
        int32_t added = -1;
        for (int32_t k = 0; k < table.nDim; ++k) {
          const uint32_t bit = uint32_t{1} << k;
          if (place.dims & bit) continue;
          const int32_t at = positions[place.dims | bit];
          if (parentAt < 0 || at < parentAt) {
            parentAt = at;
            added = k;
          }
        }
        const SubTableInfo& parent = list[static_cast<size_t>(parentAt)];
        const uint32_t parentDims = places[static_cast<size_t>(parentAt)].dims;
        const bool parentWhole = parentDims == AllDims(table.nDim);
        const TableInfo& source = parentWhole ? table : parent.OwnTable;
        const int32_t drop = std::popcount(parentDims & ((uint32_t{1} << added) - 1));

        TableInfo& own = sub.OwnTable;
        own.Threshold = sub.Threshold;
        for (int32_t s = 0; s < kMaxTableDim; ++s) own.TabVars[s] = sub.TabVars[s];
        AggregateSubTable(source, drop, own);
        if (parentWhole) {
          const int64_t done = fromWhole.fetch_add(1, std::memory_order_relaxed) + 1;
          if (inlineProgress && st.FireUpdateProgress) st.FireUpdateProgress(Percent(done, nSub));
        }
      }
    }
  };
  int32_t missingPos[kMaxTableDim];
  if (inlineProgress) {
    aggregate(-1);
    if (st.FireUpdateProgress) st.FireUpdateProgress(100);
    for (auto& sub : list) {
      const TableInfo& cells = SubTableCells(st, sub);
      MissingPositions(st.Vars, cells, missingPos);
      sub.nUnsafe = CountUnsafeCells(cells, missingPos);
    }
  } else {
    PassWorkers workers(threads);
    auto byTable = [&](size_t t, int32_t) { aggregate(static_cast<int32_t>(t)); };
    if (!workers.Run(static_cast<size_t>(st.nTab), byTable)) throw std::bad_alloc();
    if (st.FireUpdateProgress) {
      const int64_t made = fromWhole.load(std::memory_order_relaxed);
      for (int64_t done = 1; done <= made; ++done) st.FireUpdateProgress(Percent(done, nSub));
      st.FireUpdateProgress(100);
    }
    auto unsafe = [&](size_t i, int32_t) {
      SubTableInfo& sub = list[i];
      const TableInfo& cells = SubTableCells(st, sub);
      int32_t positions[kMaxTableDim];
      MissingPositions(st.Vars, cells, positions);
      sub.nUnsafe = CountUnsafeCells(cells, positions);
    };
    if (!workers.Run(list.size(), unsafe)) throw std::bad_alloc();
  }
  for (const auto& sub : list) st.UnsafeCounters[static_cast<size_t>(sub.nDim)] = sub.nUnsafe;

  SortSubTables(list);
  const SubTableInfo* reference = nullptr;
  for (auto& sub : list) {
    sub.IsUnique = reference == nullptr || !SameSubTableVars(sub, *reference) ? 1 : 0;
    if (sub.IsUnique) reference = &sub;
  }

  st.SubTables = std::move(list);
  st.nSubTables = static_cast<int32_t>(st.SubTables.size());
  st.SubTableFill = st.nSubTables;
  // The overview asks for every unique sub-table of a dimension by its
  // position; the index answers each in constant time instead of a scan.
  st.UniqueByDim.assign(static_cast<size_t>(kMaxTableDim) + 1, {});
  for (size_t i = 0; i < st.SubTables.size(); ++i) {
    const SubTableInfo& sub = st.SubTables[i];
    if (sub.IsUnique && sub.nDim >= 1 && sub.nDim <= kMaxTableDim) {
      st.UniqueByDim[static_cast<size_t>(sub.nDim)].push_back(static_cast<int32_t>(i));
    }
  }
  return maxDim;
}

}  // namespace

int32_t TableInUseIndex(const EngineState& st, int32_t t) {
  return st.Tables[static_cast<size_t>(t)].UsesRecodedCopy ? st.nTab + t : t;
}

bool IsWholeTable(const EngineState& st, const SubTableInfo& sub) {
  return sub.nDim == st.Tables[static_cast<size_t>(sub.TableIdx)].nDim;
}

const TableInfo& SubTableCells(const EngineState& st, const SubTableInfo& sub) {
  return IsWholeTable(st, sub) ? st.Tables[static_cast<size_t>(sub.TableIdx)] : sub.OwnTable;
}

int32_t BuildSubTables(EngineState& st) { return BuildSubTables(st, PhysicalMemoryBytes()); }

int32_t BuildSubTables(EngineState& st, uint64_t memoryLimit) {
  // Whatever the outcome, the old list and a per-code preparation are gone.
  st.SubTables = {};
  st.UniqueByDim = {};
  st.nSubTables = 0;
  st.SubTableFill = 0;
  st.UnsafeCounters = {};
  st.UnsafePreparedVar = -1;
  st.UnsafePreparedRows = 0;
  st.UnsafeMaxDim = 0;
  try {
    return Build(st, memoryLimit);
  } catch (const std::bad_alloc&) {
    st.SubTables = {};
    st.UniqueByDim = {};
    st.nSubTables = 0;
    st.SubTableFill = 0;
    return -1;
  }
}

}  // namespace zev
