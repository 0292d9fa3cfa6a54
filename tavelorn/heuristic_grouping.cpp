#include "tavelorn/heuristic_grouping.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

namespace zev::tavelorn {

namespace {
std::atomic<int64_t> parallel_scan_minimum{kDefaultParallelScanMinimum};

// Two doubles side by side, a vector register on the targets the project
// builds for. Each lane does the steps of the one-row code in the same order,
// so its results are the same bits.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));

inline Pair LoadPair(const double* from) {
  Pair pair;
  std::memcpy(&pair, from, sizeof pair);
  return pair;
}

// Squared distances to one row over the columns in column order. Width is
// the column count known at compile time (0: use columns), so that the
// common narrow blocks get straight-line code; then the column starts and
// the row's values are held in locals, which the scans keep in registers (a
// store to the distance array could otherwise alias them).
template <int Width>
class DistanceTo {
 public:
  DistanceTo(const double* const* cols, const double* ref, int32_t columns)
      : cols_(cols), ref_(ref), columns_(columns) {
    if constexpr (Width > 0) {
      for (int c = 0; c < Width; ++c) {
        col_[c] = cols[c];
        ref_value_[c] = ref[c];
      }
    }
  }

  // Of the row at pos.
  double One(int64_t pos) const {
    double sum = 0.0;
    if constexpr (Width > 0) {
      for (int c = 0; c < Width; ++c) {
        const double diff = col_[c][pos] - ref_value_[c];
        sum += diff * diff;
      }
    } else {
      for (int32_t c = 0; c < columns_; ++c) {
        const double diff = cols_[c][pos] - ref_[c];
        sum += diff * diff;
      }
    }
    return sum;
  }

  // Of the rows pos and pos + 1, one per lane.
  Pair Two(int64_t pos) const {
    Pair sum = {0.0, 0.0};
    if constexpr (Width > 0) {
      for (int c = 0; c < Width; ++c) {
        const Pair diff = LoadPair(col_[c] + pos) - ref_value_[c];
        sum += diff * diff;
      }
    } else {
      for (int32_t c = 0; c < columns_; ++c) {
        const Pair diff = LoadPair(cols_[c] + pos) - ref_[c];
        sum += diff * diff;
      }
    }
    return sum;
  }

 private:
  static constexpr int kHeld = Width > 0 ? Width : 1;
  const double* const* cols_;
  const double* ref_;
  int32_t columns_;
  const double* col_[kHeld] = {};
  double ref_value_[kHeld] = {};
};

// Calls fn with the column count as a compile-time constant for 1 to 8
// columns, and with 0 otherwise.
template <typename Fn>
inline void WithWidth(int32_t columns, Fn&& fn) {
  switch (columns) {
    case 1: fn(std::integral_constant<int, 1>{}); break;
    case 2: fn(std::integral_constant<int, 2>{}); break;
    case 3: fn(std::integral_constant<int, 3>{}); break;
    case 4: fn(std::integral_constant<int, 4>{}); break;
    case 5: fn(std::integral_constant<int, 5>{}); break;
    case 6: fn(std::integral_constant<int, 6>{}); break;
    case 7: fn(std::integral_constant<int, 7>{}); break;
    case 8: fn(std::integral_constant<int, 8>{}); break;
    default: fn(std::integral_constant<int, 0>{}); break;
  }
}

// Sums of Width columns over first..end-1, each in ascending position order.
// The sums are kept in registers (a sum kept in memory would wait on its own
// store every row); the columns' chains of additions overlap.
template <int Width>
inline void SumColumns(const double* const* cols, int64_t first, int64_t end, double* sums) {
  double sum[Width] = {};
  for (int64_t pos = first; pos < end; ++pos) {
    for (int c = 0; c < Width; ++c) sum[c] += cols[c][pos];
  }
  for (int c = 0; c < Width; ++c) sums[c] = sum[c];
}
}  // namespace

void SetParallelScanMinimum(int64_t values) { parallel_scan_minimum.store(values); }

HeuristicGrouping::HeuristicGrouping(int64_t rows, int32_t max_columns, int32_t k,
                                     WorkerPool& pool)
    : rows_(rows), k_(k), pool_(pool) {
  values_.resize(static_cast<size_t>(rows) * max_columns);
  records_.resize(rows);
  to_r_.resize(rows);
  centroid_.resize(max_columns);
  ref_row_.resize(max_columns);
  column_ptrs_.resize(max_columns);
  const size_t chunks = static_cast<size_t>(kChunksPerSlot) * pool.Size();
  farthest_.resize(chunks);
  // At most one candidate leaves and one is displaced per pick, so 2k of them
  // always hold the nearest of the k-1 picks.
  candidate_limit_ = static_cast<size_t>(2) * static_cast<size_t>(k);
  chunk_candidates_.resize(chunks);
  for (auto& heap : chunk_candidates_) heap.reserve(candidate_limit_ + 1);
  candidates_.reserve(candidate_limit_ * chunks + 1);
  tree_width_ = IndexWidth(rows, max_columns);
  if (tree_width_ > 0) {
    // Everything the indexed way uses is taken here, so that it allocates
    // nothing once values change; a pass can have every row left as a rival.
    tree_ = std::make_unique<RowTree>(rows, tree_width_);
    tree_->ReserveFarthestSet(kShellRows);
    shell_.reserve(kShellRows);
    rivals_.reserve(rows);
    row_at_.resize(rows);
    pos_of_.resize(rows);
    sums_.resize(max_columns);
    initial_abs_.resize(max_columns);
    centroid_low_.resize(max_columns);
    centroid_high_.resize(max_columns);
    shell_center_.resize(max_columns);
    tree_candidates_.reserve(candidate_limit_ + 1);
  }
}

void HeuristicGrouping::CopyRow(int64_t pos, double* out) const {
  for (int32_t c = 0; c < columns_; ++c) out[c] = values_[static_cast<size_t>(c) * rows_ + pos];
}

void HeuristicGrouping::SwapRows(int64_t a, int64_t b) {
  for (int32_t c = 0; c < columns_; ++c) {
    double* col = Column(c);
    std::swap(col[a], col[b]);
  }
  std::swap(records_[a], records_[b]);
  std::swap(to_r_[a], to_r_[b]);
}

void HeuristicGrouping::ComputeCentroid(int64_t start) {
  const double count = static_cast<double>(rows_ - start);
  // Up to eight columns at a time, so that their chains overlap.
  for (int32_t c = 0; c < columns_; c += 8) {
    const double* const* cols = column_ptrs_.data() + c;
    double* sums = centroid_.data() + c;
    WithWidth(std::min(columns_ - c, 8), [&](auto width) {
      constexpr int kWidth = decltype(width)::value;
      if constexpr (kWidth > 0) SumColumns<kWidth>(cols, start, rows_, sums);
    });
  }
  for (int32_t c = 0; c < columns_; ++c) centroid_[c] /= count;
}

template <typename Fn>
int HeuristicGrouping::ForRange(int64_t first, Fn&& fn) {
  const int64_t length = rows_ - first;
  const int64_t minimum = parallel_scan_minimum.load(std::memory_order_relaxed);
  const int64_t values = length * columns_;
  if (pool_.Size() == 1 || values < minimum) {
    fn(first, rows_, 0);
    return 1;
  }
  // Chunks of about a quarter of the minimum, at least one per slot: small
  // enough that a slow thread's share is taken over in time, large enough
  // that claiming one costs little against scanning it.
  const int64_t chunk_values = std::max<int64_t>(minimum / 4, 1);
  const int chunks = static_cast<int>(std::clamp<int64_t>(
      values / chunk_values, pool_.Size(), static_cast<int64_t>(farthest_.size())));
  auto task = [&](int chunk) {
    const int64_t begin = first + length * chunk / chunks;
    const int64_t end = first + length * (chunk + 1) / chunks;
    fn(begin, end, chunk);
  };
  pool_.Run(chunks, task);
  return chunks;
}

namespace {

// Farthest row in begin..end-1: the first of equal largest distances above
// 0, pos -1 when there is none. With Store, each distance goes to
// to_r[pos]. Rows are taken four at a time; a new largest distance is rare,
// so the four are looked at one by one only when one of them exceeds it.
template <int Width, bool Store>
void ScanFarthest(const DistanceTo<Width>& distance, int64_t begin, int64_t end, double* to_r,
                  double& best, int64_t& best_pos) {
  best = 0.0;
  best_pos = -1;
  int64_t pos = begin;
  for (; pos + 4 <= end; pos += 4) {
    const Pair low = distance.Two(pos);
    const Pair high = distance.Two(pos + 2);
    if constexpr (Store) {
      std::memcpy(to_r + pos, &low, sizeof low);
      std::memcpy(to_r + pos + 2, &high, sizeof high);
    }
    if (!((low[0] > best) | (low[1] > best) | (high[0] > best) | (high[1] > best))) continue;
    const double four[4] = {low[0], low[1], high[0], high[1]};
    for (int i = 0; i < 4; ++i) {
      if (four[i] > best) {
        best = four[i];
        best_pos = pos + i;
      }
    }
  }
  for (; pos < end; ++pos) {
    const double d = distance.One(pos);
    if constexpr (Store) to_r[pos] = d;
    if (d > best) {
      best = d;
      best_pos = pos;
    }
  }
}

}  // namespace

int64_t HeuristicGrouping::FindFarthest(const double* ref, int64_t start, bool store) {
  int used = 0;
  WithWidth(columns_, [&](auto width) {
    constexpr int kWidth = decltype(width)::value;
    const DistanceTo<kWidth> distance(column_ptrs_.data(), ref, columns_);
    double* to_r = to_r_.data();
    used = ForRange(start, [&](int64_t begin, int64_t end, int chunk) {
      Farthest& result = farthest_[chunk];
      if (store) {
        ScanFarthest<kWidth, true>(distance, begin, end, to_r, result.distance, result.pos);
      } else {
        ScanFarthest<kWidth, false>(distance, begin, end, to_r, result.distance, result.pos);
      }
    });
  });
  // Chunks cover ascending ranges, so taking only strictly larger distances
  // keeps the first of equal maxima.
  Farthest best;
  for (int chunk = 0; chunk < used; ++chunk) {
    if (farthest_[chunk].distance > best.distance) best = farthest_[chunk];
  }
  return best.pos < 0 ? start : best.pos;
}

namespace {

// The smallest (distance, position) pairs below bound in begin..end-1, at
// most limit of them, as a max-heap in heap. Distances are to ref, or read
// from to_r with UseStored.
template <int Width, bool UseStored, typename Heap>
void ScanNearest(const DistanceTo<Width>& distance, const double* to_r, int64_t begin,
                 int64_t end, double bound, size_t limit, Heap& heap) {
  heap.clear();
  // `worst` is the heap's top once it is full, so most rows cost one
  // comparison, and four rows at a time are looked at one by one only when
  // one of them is below it. Positions rise, so a pair equal in distance to
  // the top is larger and stays out.
  double worst = bound;
  auto offer = [&](double d, int64_t pos) {
    if (!(d < worst)) return;
    if (heap.size() < limit) {
      heap.push_back({d, pos});
      std::push_heap(heap.begin(), heap.end());
    } else {
      std::pop_heap(heap.begin(), heap.end());
      heap.back() = {d, pos};
      std::push_heap(heap.begin(), heap.end());
    }
    if (heap.size() == limit) worst = heap.front().distance;
  };
  int64_t pos = begin;
  for (; pos + 4 <= end; pos += 4) {
    const Pair low = UseStored ? LoadPair(to_r + pos) : distance.Two(pos);
    const Pair high = UseStored ? LoadPair(to_r + pos + 2) : distance.Two(pos + 2);
    if (!((low[0] < worst) | (low[1] < worst) | (high[0] < worst) | (high[1] < worst))) continue;
    offer(low[0], pos);
    offer(low[1], pos + 1);
    offer(high[0], pos + 2);
    offer(high[1], pos + 3);
  }
  for (; pos < end; ++pos) offer(UseStored ? to_r[pos] : distance.One(pos), pos);
}

}  // namespace

void HeuristicGrouping::SelectCandidates(int64_t seed, int64_t first, double bound,
                                         bool use_stored) {
  CopyRow(seed, ref_row_.data());
  const double* ref = ref_row_.data();
  const size_t limit = candidate_limit_;
  int used = 0;
  WithWidth(columns_, [&](auto width) {
    constexpr int kWidth = decltype(width)::value;
    const DistanceTo<kWidth> distance(column_ptrs_.data(), ref, columns_);
    const double* to_r = to_r_.data();
    used = ForRange(first, [&](int64_t begin, int64_t end, int chunk) {
      std::vector<Candidate>& heap = chunk_candidates_[chunk];
      if (use_stored) {
        ScanNearest<kWidth, true>(distance, to_r, begin, end, bound, limit, heap);
      } else {
        ScanNearest<kWidth, false>(distance, to_r, begin, end, bound, limit, heap);
      }
    });
  });
  candidates_.clear();
  for (int chunk = 0; chunk < used; ++chunk) {
    candidates_.insert(candidates_.end(), chunk_candidates_[chunk].begin(),
                       chunk_candidates_[chunk].end());
  }
  if (candidates_.size() > limit) {
    std::nth_element(candidates_.begin(), candidates_.begin() + limit, candidates_.end());
    candidates_.resize(limit);
  }
}

void HeuristicGrouping::Gather(int64_t seed, double bound, int64_t r_record,
                               int64_t& last_found) {
  SelectCandidates(seed, seed + 1, bound, records_[seed] == r_record);
  for (int64_t i = seed + 1; i < seed + k_; ++i) {
    if (!candidates_.empty()) {
      auto nearest = std::min_element(candidates_.begin(), candidates_.end());
      const int64_t j = nearest->pos;
      *nearest = candidates_.back();
      candidates_.pop_back();
      last_found = j;
      if (j > i) {
        SwapRows(j, i);
        for (Candidate& cand : candidates_) {
          if (cand.pos == i) cand.pos = j;
        }
      }
    } else if (last_found > i) {
      // No candidates are left, so none needs its position updated.
      SwapRows(last_found, i);
    }
  }
}

void HeuristicGrouping::Form(int32_t columns, double progress_base, double progress_total,
                             const ProgressFn& progress) {
  columns_ = columns;
  for (int32_t c = 0; c < columns; ++c) column_ptrs_[c] = Column(c);
  if (IndexPays()) {
    FormIndexed(progress_base, progress_total, progress);
    return;
  }
  const int64_t n = rows_;
  const int64_t k = k_;
  int64_t start = 0;
  int64_t remaining = n;
  while (remaining >= 3 * k) {
    if (progress) {
      progress(TruncatedPercent((progress_base + static_cast<double>(n - remaining)) * 100.0 /
                                progress_total));
    }
    ComputeCentroid(start);
    int64_t r = FindFarthest(centroid_.data(), start, false);
    CopyRow(r, ref_row_.data());
    int64_t s = FindFarthest(ref_row_.data(), start, true);
    const double bound = to_r_[s];
    const int64_t r_record = records_[r];
    if (s < r) std::swap(r, s);
    int64_t last_found = r;
    if (r > start) SwapRows(r, start);
    if (s != start + k) SwapRows(s, start + k);
    Gather(start, bound, r_record, last_found);
    Gather(start + k, bound, r_record, last_found);
    remaining -= 2 * k;
    start += 2 * k;
  }
  if (remaining >= 2 * k) {
    ComputeCentroid(start);
    const int64_t r = FindFarthest(centroid_.data(), start, false);
    CopyRow(r, ref_row_.data());
    const int64_t s = FindFarthest(ref_row_.data(), start, true);
    const double bound = to_r_[s];
    const int64_t r_record = records_[r];
    const int64_t lower = std::min(r, s);
    int64_t last_found = lower;
    if (lower > start) SwapRows(lower, start);
    Gather(start, bound, r_record, last_found);
  }
}

}  // namespace zev::tavelorn
