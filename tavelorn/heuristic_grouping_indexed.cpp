// The grouping step through the row tree: the same passes, exchanges and
// progress as the full scans in heuristic_grouping.cpp, with each search a
// tree query.
//
// The centroid is the hard part: it is one sequential sum per column over
// the rows left, in position order, and each pass moves rows, so computing
// it every pass would cost about n^2 / (4k) additions in one dependent
// chain (minutes at 10^6 rows). Instead an exact running sum of the rows
// left is kept (a double-double per column, updated as rows leave), with
// the sum of their absolute values. The sequential sum lies within
// gamma(m - 1) times that sum of absolute values of the exact sum, so the
// centroid's bits lie in a tiny box. Only rows whose largest distance to any
// centroid in the box reaches the largest smallest distance can win; when
// they all hold the same values they tie whatever the centroid, and the
// lowest position wins. Only otherwise (rarely) is the sequential centroid
// computed as the scans do.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <set>

#include "tavelorn/heuristic_grouping.h"

namespace zev::tavelorn {

namespace {

GroupingIndexTuning index_tuning;
GroupingIndexCounts* index_counts = nullptr;

void Count(int64_t GroupingIndexCounts::*what) {
  if (index_counts != nullptr) ++(index_counts->*what);
}

constexpr double kUnit = 0x1p-53;  // unit roundoff


// s + e == a + b exactly.
inline void TwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// high + low += x, with an error of about 2 unit^2 |high|.
inline void AddExact(double& high, double& low, double x) {
  double s = 0.0;
  double e = 0.0;
  TwoSum(high, x, s, e);
  e += low;
  high = s + e;
  low = e - (high - s);
}

// The heuristic's distance (see DistanceTo in heuristic_grouping.cpp).
inline double Distance(const double* x, const double* ref, int32_t columns) {
  double sum = 0.0;
  for (int32_t c = 0; c < columns; ++c) {
    const double diff = x[c] - ref[c];
    sum += diff * diff;
  }
  return sum;
}

}  // namespace

void SetGroupingIndexTuning(const GroupingIndexTuning& tuning, GroupingIndexCounts* counts) {
  index_tuning = tuning;
  index_counts = counts;
}

int32_t HeuristicGrouping::IndexWidth(int64_t rows, int32_t max_columns) {
  if (rows < std::min(index_tuning.minimum_rows, index_tuning.minimum_rows_over_three_columns)) {
    return 0;
  }
  return std::max(0, std::min({max_columns, index_tuning.maximum_columns, 8}));
}

bool HeuristicGrouping::IndexPays() const {
  auto scan = [] {
    Count(&GroupingIndexCounts::scanned_blocks);
    return false;
  };
  const int64_t minimum = columns_ > 3 ? index_tuning.minimum_rows_over_three_columns
                                       : index_tuning.minimum_rows;
  if (!tree_ || rows_ < minimum || columns_ > index_tuning.maximum_columns ||
      columns_ > tree_width_) {
    return scan();
  }
  for (int32_t c = 0; c < columns_; ++c) {
    const double* col = values_.data() + static_cast<size_t>(c) * rows_;
    for (int64_t pos = 0; pos < rows_; ++pos) {
      if (!std::isfinite(col[pos])) return scan();
    }
  }
  // Enough distinct value tuples? Counting stops as soon as there are.
  const int64_t needed = rows_ / std::max<int64_t>(index_tuning.maximum_rows_per_tuple, 1);
  if (needed <= 1) return true;
  try {
    std::set<std::array<double, 8>> tuples;
    for (int64_t pos = 0; pos < rows_; ++pos) {
      std::array<double, 8> tuple{};
      for (int32_t c = 0; c < columns_; ++c) {
        tuple[c] = values_[static_cast<size_t>(c) * rows_ + pos];
      }
      tuples.insert(tuple);
      if (static_cast<int64_t>(tuples.size()) >= needed) return true;
    }
  } catch (const std::bad_alloc&) {
    // The scans need no more memory.
  }
  return scan();
}

void HeuristicGrouping::SwapIndexed(int64_t a, int64_t b) {
  for (int32_t c = 0; c < columns_; ++c) {
    double* col = Column(c);
    std::swap(col[a], col[b]);
  }
  std::swap(records_[a], records_[b]);
  std::swap(row_at_[a], row_at_[b]);
  pos_of_[row_at_[a]] = a;
  pos_of_[row_at_[b]] = b;
}

void HeuristicGrouping::Retire(int64_t pos) {
  tree_->Erase(row_at_[pos]);
  for (int32_t c = 0; c < columns_; ++c) {
    const double x = values_[static_cast<size_t>(c) * rows_ + pos];
    AddExact(sums_[c].high, sums_[c].low, -x);
    AddExact(sums_[c].abs_high, sums_[c].abs_low, -std::fabs(x));
  }
  ++sum_updates_;
}

int64_t HeuristicGrouping::FarthestFromCentroid(int64_t start) {
  const int64_t left = rows_ - start;
  const double count = static_cast<double>(left);
  // |sequential sum - exact sum| <= gamma(left - 1) * sum |x|; the running
  // sums' own error is far below the second term, and the margins cover
  // the rounding of the bounds themselves.
  const double steps = static_cast<double>(left - 1) * kUnit;
  const double gamma = steps / (1.0 - steps) * (1.0 + 1e-6);
  const double drift = static_cast<double>(sum_updates_) * 8.0 * kUnit * kUnit;
  const double inf = std::numeric_limits<double>::infinity();
  for (int32_t c = 0; c < columns_; ++c) {
    const ExactSum& sum = sums_[c];
    const double abs_sum = std::max(0.0, sum.abs_high + sum.abs_low) * (1.0 + 1e-6);
    const double error = gamma * abs_sum + drift * initial_abs_[c];
    const double slack =
        error * (1.0 + 1e-6) + 4.0 * kUnit * std::fabs(sum.high) + 4.0 * kUnit * error +
        std::numeric_limits<double>::denorm_min();
    const double low_sum = std::nextafter((sum.high - slack) + sum.low, -inf);
    const double high_sum = std::nextafter((sum.high + slack) + sum.low, inf);
    centroid_low_[c] = low_sum / count;
    centroid_high_[c] = high_sum / count;
  }
  if (!ShellRivals()) {
    Count(&GroupingIndexCounts::tree_rival_searches);
    tree_->Rivals(centroid_low_.data(), centroid_high_.data(), rivals_);
  }
  const double* first = tree_->Values(rivals_.front().row);
  bool all_equal = true;
  for (const RowTree::Rival& rival : rivals_) {
    const double* x = tree_->Values(rival.row);
    for (int32_t c = 0; c < columns_ && all_equal; ++c) all_equal = x[c] == first[c];
    if (!all_equal) break;
  }
  int64_t best_pos = std::numeric_limits<int64_t>::max();
  if (all_equal) {
    for (const RowTree::Rival& rival : rivals_) best_pos = std::min(best_pos, pos_of_[rival.row]);
    return best_pos;
  }
  Count(&GroupingIndexCounts::exact_centroids);
  ComputeCentroid(start);
  double best = -1.0;
  for (const RowTree::Rival& rival : rivals_) {
    const double d = Distance(tree_->Values(rival.row), centroid_.data(), columns_);
    const int64_t pos = pos_of_[rival.row];
    if (d > best || (d == best && pos < best_pos)) {
      best = d;
      best_pos = pos;
    }
  }
  return best_pos;
}

void HeuristicGrouping::BuildShell() {
  Count(&GroupingIndexCounts::shell_builds);
  for (int32_t c = 0; c < columns_; ++c) {
    shell_center_[c] = centroid_low_[c] + (centroid_high_[c] - centroid_low_[c]) * 0.5;
  }
  shell_threshold_ = tree_->FarthestSet(shell_center_.data(), kShellRows, shell_);
  shell_ready_ = true;
}

bool HeuristicGrouping::ShellRivals() {
  bool fresh = false;
  if (!shell_ready_) {
    BuildShell();
    fresh = true;
  }
  for (;;) {
    shell_.erase(std::remove_if(shell_.begin(), shell_.end(),
                                [this](int64_t row) { return !tree_->Alive(row); }),
                 shell_.end());
    rivals_.clear();
    double best_lower = -1.0;
    for (int64_t row : shell_) {
      double lower = 0.0;
      double upper = 0.0;
      RowTree::BoundsToBox(tree_->Values(row), centroid_low_.data(), centroid_high_.data(),
                           columns_, lower, upper);
      if (lower > best_lower) best_lower = lower;
      if (upper >= best_lower) rivals_.push_back({row, upper});
    }
    rivals_.erase(std::remove_if(rivals_.begin(), rivals_.end(),
                                 [best_lower](const RowTree::Rival& r) {
                                   return r.upper < best_lower;
                                 }),
                  rivals_.end());
    if (shell_threshold_ < 0.0 && !shell_.empty()) return true;
    if (!shell_.empty()) {
      // A row left out is within sqrt(threshold) of the list's centre (up to
      // the distance's rounding), and the centroid within delta of it; so no
      // distance of such a row to the centroid reaches this bound.
      constexpr double kMargin = 1.0 + 1e-9;
      double delta_squared = 0.0;
      for (int32_t c = 0; c < columns_; ++c) {
        const double a = std::fabs(centroid_low_[c] - shell_center_[c]);
        const double b = std::fabs(centroid_high_[c] - shell_center_[c]);
        delta_squared += std::max(a, b) * std::max(a, b);
      }
      const double reach =
          std::sqrt(shell_threshold_ * kMargin) * kMargin + std::sqrt(delta_squared) * kMargin;
      if (best_lower > reach * reach * kMargin * kMargin) return true;
    }
    if (fresh) return false;
    BuildShell();
    fresh = true;
  }
}

void HeuristicGrouping::GatherIndexed(int64_t seed, double bound, int64_t& last_found) {
  Retire(seed);
  CopyRow(seed, ref_row_.data());
  tree_->Nearest(ref_row_.data(), bound, candidate_limit_, pos_of_.data(), tree_candidates_);
  std::vector<RowTree::Candidate>& candidates = tree_candidates_;
  for (int64_t i = seed + 1; i < seed + k_; ++i) {
    if (!candidates.empty()) {
      auto nearest = std::min_element(candidates.begin(), candidates.end());
      const int64_t j = nearest->pos;
      *nearest = candidates.back();
      candidates.pop_back();
      last_found = j;
      if (j > i) {
        SwapIndexed(j, i);
        for (RowTree::Candidate& cand : candidates) {
          if (cand.pos == i) cand.pos = j;
        }
      }
    } else if (last_found > i) {
      SwapIndexed(last_found, i);
    }
    Retire(i);
  }
}

void HeuristicGrouping::FormIndexed(double progress_base, double progress_total,
                                    const ProgressFn& progress) {
  Count(&GroupingIndexCounts::indexed_blocks);
  const int64_t n = rows_;
  const int64_t k = k_;
  tree_->Build(column_ptrs_.data(), columns_);
  for (int64_t pos = 0; pos < n; ++pos) {
    row_at_[pos] = pos;
    pos_of_[pos] = pos;
  }
  for (int32_t c = 0; c < columns_; ++c) {
    ExactSum& sum = sums_[c];
    sum = ExactSum{};
    const double* col = Column(c);
    for (int64_t pos = 0; pos < n; ++pos) {
      AddExact(sum.high, sum.low, col[pos]);
      AddExact(sum.abs_high, sum.abs_low, std::fabs(col[pos]));
    }
    initial_abs_[c] = sum.abs_high;
  }
  sum_updates_ = n;
  shell_ready_ = false;

  auto farthest_from = [&](int64_t r, double& bound) {
    CopyRow(r, ref_row_.data());
    const int64_t row = tree_->Farthest(ref_row_.data(), pos_of_.data(), bound);
    return pos_of_[row];
  };
  int64_t start = 0;
  int64_t remaining = n;
  while (remaining >= 3 * k) {
    if (progress) {
      progress(TruncatedPercent((progress_base + static_cast<double>(n - remaining)) * 100.0 /
                                progress_total));
    }
    int64_t r = FarthestFromCentroid(start);
    double bound = 0.0;
    int64_t s = farthest_from(r, bound);
    if (s < r) std::swap(r, s);
    int64_t last_found = r;
    if (r > start) SwapIndexed(r, start);
    if (s != start + k) SwapIndexed(s, start + k);
    GatherIndexed(start, bound, last_found);
    GatherIndexed(start + k, bound, last_found);
    remaining -= 2 * k;
    start += 2 * k;
  }
  if (remaining >= 2 * k) {
    const int64_t r = FarthestFromCentroid(start);
    double bound = 0.0;
    const int64_t s = farthest_from(r, bound);
    const int64_t lower = std::min(r, s);
    int64_t last_found = lower;
    if (lower > start) SwapIndexed(lower, start);
    GatherIndexed(start, bound, last_found);
  }
}

}  // namespace zev::tavelorn
