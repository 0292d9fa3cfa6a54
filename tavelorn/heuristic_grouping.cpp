#include "tavelorn/heuristic_grouping.h"

#include <algorithm>
#include <atomic>
#include <type_traits>

namespace zev::tavelorn {

namespace {
std::atomic<int64_t> parallel_scan_minimum{kDefaultParallelScanMinimum};

// Squared distance over the columns in column order. Width is the column
// count known at compile time (0: use columns), so that the common narrow
// blocks get straight-line code.
template <int Width>
inline double Distance(const double* a, const double* b, int32_t columns) {
  const int32_t count = Width > 0 ? Width : columns;
  double sum = 0.0;
  for (int32_t c = 0; c < count; ++c) {
    const double diff = a[c] - b[c];
    sum += diff * diff;
  }
  return sum;
}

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
}  // namespace

void SetParallelScanMinimum(int64_t values) { parallel_scan_minimum.store(values); }

HeuristicGrouping::HeuristicGrouping(int64_t rows, int32_t max_columns, int32_t k,
                                     WorkerPool& pool)
    : rows_(rows), k_(k), pool_(pool) {
  values_.resize(static_cast<size_t>(rows) * max_columns);
  records_.resize(rows);
  to_r_.resize(rows);
  centroid_.resize(max_columns);
  const size_t chunks = static_cast<size_t>(kChunksPerSlot) * pool.Size();
  farthest_.resize(chunks);
  // At most one candidate leaves and one is displaced per pick, so 2k of them
  // always hold the nearest of the k-1 picks.
  candidate_limit_ = static_cast<size_t>(2) * static_cast<size_t>(k);
  chunk_candidates_.resize(chunks);
  for (auto& heap : chunk_candidates_) heap.reserve(candidate_limit_ + 1);
  candidates_.reserve(candidate_limit_ * chunks + 1);
}

void HeuristicGrouping::SwapRows(int64_t a, int64_t b) {
  double* ra = values_.data() + a * columns_;
  double* rb = values_.data() + b * columns_;
  std::swap_ranges(ra, ra + columns_, rb);
  std::swap(records_[a], records_[b]);
  std::swap(to_r_[a], to_r_[b]);
}

void HeuristicGrouping::ComputeCentroid(int64_t start) {
  // The sums are kept in registers (a sum kept in memory would wait on its
  // own store every row); each column is summed in ascending position order.
  const double count = static_cast<double>(rows_ - start);
  const int32_t columns = columns_;
  WithWidth(columns, [&](auto width) {
    constexpr int kWidth = decltype(width)::value;
    if constexpr (kWidth > 0) {
      double sum[kWidth] = {};
      const double* row = values_.data() + start * columns;
      for (int64_t pos = start; pos < rows_; ++pos, row += columns) {
        for (int c = 0; c < kWidth; ++c) sum[c] += row[c];
      }
      for (int c = 0; c < kWidth; ++c) centroid_[c] = sum[c] / count;
    } else {
      for (int32_t c = 0; c < columns; ++c) {
        double sum = 0.0;
        for (int64_t pos = start; pos < rows_; ++pos) sum += values_[pos * columns + c];
        centroid_[c] = sum / count;
      }
    }
  });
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

int64_t HeuristicGrouping::FindFarthest(const double* ref, int64_t start, bool store) {
  int used = 0;
  WithWidth(columns_, [&](auto width) {
    constexpr int kWidth = decltype(width)::value;
    const int32_t columns = columns_;
    const double* values = values_.data();
    double* to_r = to_r_.data();
    used = ForRange(start, [&](int64_t begin, int64_t end, int chunk) {
      double best = 0.0;
      int64_t best_pos = -1;
      const double* row = values + begin * columns;
      for (int64_t pos = begin; pos < end; ++pos, row += columns) {
        const double d = Distance<kWidth>(row, ref, columns);
        if (store) to_r[pos] = d;
        if (d > best) {
          best = d;
          best_pos = pos;
        }
      }
      farthest_[chunk] = {best, best_pos};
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

void HeuristicGrouping::SelectCandidates(int64_t seed, int64_t first, double bound,
                                         bool use_stored) {
  const double* seed_row = Row(seed);
  const size_t limit = candidate_limit_;
  int used = 0;
  WithWidth(columns_, [&](auto width) {
    constexpr int kWidth = decltype(width)::value;
    const int32_t columns = columns_;
    const double* values = values_.data();
    const double* to_r = to_r_.data();
    used = ForRange(first, [&](int64_t begin, int64_t end, int chunk) {
      // A max-heap of the smallest (distance, position) pairs; `worst` is its
      // top once it is full, so most rows cost one comparison.
      std::vector<Candidate>& heap = chunk_candidates_[chunk];
      heap.clear();
      double worst = bound;
      const double* row = values + begin * columns;
      for (int64_t pos = begin; pos < end; ++pos, row += columns) {
        const double d = use_stored ? to_r[pos] : Distance<kWidth>(row, seed_row, columns);
        // Positions rise, so a pair equal in distance to the top is larger.
        if (!(d < worst)) continue;
        if (heap.size() < limit) {
          heap.push_back({d, pos});
          std::push_heap(heap.begin(), heap.end());
        } else {
          std::pop_heap(heap.begin(), heap.end());
          heap.back() = {d, pos};
          std::push_heap(heap.begin(), heap.end());
        }
        if (heap.size() == limit) worst = heap.front().distance;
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
    int64_t s = FindFarthest(Row(r), start, true);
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
    const int64_t s = FindFarthest(Row(r), start, true);
    const double bound = to_r_[s];
    const int64_t r_record = records_[r];
    const int64_t lower = std::min(r, s);
    int64_t last_found = lower;
    if (lower > start) SwapRows(lower, start);
    Gather(start, bound, r_record, last_found);
  }
}

}  // namespace zev::tavelorn
