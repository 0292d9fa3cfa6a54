#include "tavelorn/heuristic_grouping.h"

#include <algorithm>
#include <atomic>

namespace zev::tavelorn {

namespace {
std::atomic<int64_t> parallel_scan_minimum{kDefaultParallelScanMinimum};
}  // namespace

void SetParallelScanMinimum(int64_t values) { parallel_scan_minimum.store(values); }

HeuristicGrouping::HeuristicGrouping(int64_t rows, int32_t max_columns, int32_t k,
                                     WorkerPool& pool)
    : rows_(rows), k_(k), pool_(pool) {
  values_.resize(static_cast<size_t>(rows) * max_columns);
  records_.resize(rows);
  to_r_.resize(rows);
  centroid_.resize(max_columns);
  farthest_.resize(pool.Size());
  // At most one candidate leaves and one is displaced per pick, so 2k of them
  // always hold the nearest of the k-1 picks.
  candidate_limit_ = static_cast<size_t>(2) * static_cast<size_t>(k);
  slot_candidates_.resize(pool.Size());
  for (auto& heap : slot_candidates_) heap.reserve(candidate_limit_ + 1);
  candidates_.reserve(candidate_limit_ * pool.Size() + 1);
}

double HeuristicGrouping::Distance(const double* a, const double* b) const {
  double sum = 0.0;
  for (int32_t c = 0; c < columns_; ++c) {
    const double diff = a[c] - b[c];
    sum += diff * diff;
  }
  return sum;
}

void HeuristicGrouping::SwapRows(int64_t a, int64_t b) {
  double* ra = values_.data() + a * columns_;
  double* rb = values_.data() + b * columns_;
  std::swap_ranges(ra, ra + columns_, rb);
  std::swap(records_[a], records_[b]);
  std::swap(to_r_[a], to_r_[b]);
}

void HeuristicGrouping::ComputeCentroid(int64_t start) {
  std::fill(centroid_.begin(), centroid_.begin() + columns_, 0.0);
  for (int64_t pos = start; pos < rows_; ++pos) {
    const double* row = Row(pos);
    for (int32_t c = 0; c < columns_; ++c) centroid_[c] += row[c];
  }
  const double count = static_cast<double>(rows_ - start);
  for (int32_t c = 0; c < columns_; ++c) centroid_[c] /= count;
}

template <typename Fn>
int HeuristicGrouping::ForRange(int64_t first, Fn&& fn) {
  const int64_t length = rows_ - first;
  const int slots = pool_.Size();
  if (slots == 1 || length * columns_ < parallel_scan_minimum.load(std::memory_order_relaxed)) {
    fn(first, rows_, 0);
    return 1;
  }
  auto task = [&](int slot) {
    const int64_t begin = first + length * slot / slots;
    const int64_t end = first + length * (slot + 1) / slots;
    fn(begin, end, slot);
  };
  pool_.Run(task);
  return slots;
}

int64_t HeuristicGrouping::FindFarthest(const double* ref, int64_t start, bool store) {
  const int used = ForRange(start, [&](int64_t begin, int64_t end, int slot) {
    Farthest best;
    for (int64_t pos = begin; pos < end; ++pos) {
      const double d = Distance(Row(pos), ref);
      if (store) to_r_[pos] = d;
      if (d > best.distance) best = {d, pos};
    }
    farthest_[slot] = best;
  });
  // Slots cover ascending ranges, so taking only strictly larger distances
  // keeps the first of equal maxima.
  Farthest best;
  for (int slot = 0; slot < used; ++slot) {
    if (farthest_[slot].distance > best.distance) best = farthest_[slot];
  }
  return best.pos < 0 ? start : best.pos;
}

void HeuristicGrouping::SelectCandidates(int64_t seed, int64_t first, double bound,
                                         bool use_stored) {
  const double* seed_row = Row(seed);
  const size_t limit = candidate_limit_;
  const int used = ForRange(first, [&](int64_t begin, int64_t end, int slot) {
    std::vector<Candidate>& heap = slot_candidates_[slot];  // max-heap of the smallest
    heap.clear();
    for (int64_t pos = begin; pos < end; ++pos) {
      const double d = use_stored ? to_r_[pos] : Distance(Row(pos), seed_row);
      if (!(d < bound)) continue;
      const Candidate cand{d, pos};
      if (heap.size() < limit) {
        heap.push_back(cand);
        std::push_heap(heap.begin(), heap.end());
      } else if (cand < heap.front()) {
        std::pop_heap(heap.begin(), heap.end());
        heap.back() = cand;
        std::push_heap(heap.begin(), heap.end());
      }
    }
  });
  candidates_.clear();
  for (int slot = 0; slot < used; ++slot) {
    candidates_.insert(candidates_.end(), slot_candidates_[slot].begin(),
                       slot_candidates_[slot].end());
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
