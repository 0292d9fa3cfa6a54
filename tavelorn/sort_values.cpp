#include "tavelorn/sort_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace zev::tavelorn {

namespace {

SortTuning tuning;
SortPathCounts* path_counts = nullptr;

void Count(int64_t SortPathCounts::*path) {
  if (path_counts != nullptr) ++(path_counts->*path);
}

void Exchange(double* values, int64_t* recs, int64_t a, int64_t b) {
  std::swap(values[a], values[b]);
  std::swap(recs[a], recs[b]);
}

// Moves the first entry of lo..hi to its end, the others one place down.
void RotateLeft(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  std::rotate(values + lo, values + lo + 1, values + hi + 1);
  std::rotate(recs + lo, recs + lo + 1, recs + hi + 1);
}

// The partition loop from state (m, j) with pivot p: entries m+1..j-1 are
// still to be looked at. Returns where the pivot goes; the pivot itself is
// not moved.
int64_t PartitionLoop(double* values, int64_t* recs, double p, int64_t m, int64_t j) {
  while (j != m + 1) {
    const int64_t e = m + 1;
    if (values[e] <= p) {
      m = e;
    } else {
      if (values[j - 1] < p) {
        Exchange(values, recs, e, j - 1);
        ++m;
      }
      --j;
    }
  }
  return m;
}

// The quicksort itself, for short ranges.
void PlainSort(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  while (lo < hi) {
    const int64_t m = PartitionLoop(values, recs, values[lo], lo, hi + 1);
    Exchange(values, recs, lo, m);
    if (m - lo < hi - m) {
      PlainSort(values, recs, lo, m - 1);
      lo = m + 1;
    } else {
      PlainSort(values, recs, m + 1, hi);
      hi = m - 1;
    }
  }
}

// Both false when a NaN is in the range: the one-pass finishes below hold
// only for ordered values.
bool NonDecreasing(const double* values, int64_t lo, int64_t hi) {
  for (int64_t i = lo; i < hi; ++i) {
    if (!(values[i] <= values[i + 1])) return false;
  }
  return true;
}

bool NonIncreasing(const double* values, int64_t lo, int64_t hi) {
  for (int64_t i = lo; i < hi; ++i) {
    if (!(values[i] >= values[i + 1])) return false;
  }
  return true;
}

// What the partition scheme leaves of a non-decreasing range: each run of
// equal values with its first record moved to its end.
void FinishNonDecreasing(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  int64_t run = lo;
  while (run <= hi) {
    int64_t end = run;
    while (end < hi && values[end + 1] == values[run]) ++end;
    if (end > run) RotateLeft(values, recs, run, end);
    run = end + 1;
  }
}

// What the partition scheme leaves of a non-increasing range. Each partition
// takes the first (largest) entry as pivot, finds every other entry not above
// it and exchanges it with the last; the rest then starts with the smallest
// entry as pivot, which stays in place, unless everything left is equal.
void FinishNonIncreasing(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  while (lo < hi) {
    Exchange(values, recs, lo, hi);
    if (hi - 1 == lo) return;
    if (values[lo + 1] == values[lo]) {
      // lo..hi-1 is all equal now.
      RotateLeft(values, recs, lo, hi - 1);
      return;
    }
    ++lo;
    --hi;
  }
}

// Sorts (value, record) pairs; true and the result written back when no two
// values are equal (then the order is unique). Otherwise, and when a value is
// NaN, nothing changes.
bool SortIfDistinct(double* values, int64_t* recs, int64_t lo, int64_t hi) {
  for (int64_t i = lo; i <= hi; ++i) {
    if (std::isnan(values[i])) return false;
  }
  // Columns of few distinct values repeat one within their first entries;
  // looking there first saves them the sort of all pairs.
  std::vector<double> head(values + lo, values + lo + std::min<int64_t>(hi - lo + 1, 1024));
  std::sort(head.begin(), head.end());
  if (std::adjacent_find(head.begin(), head.end()) != head.end()) return false;
  const size_t count = static_cast<size_t>(hi - lo + 1);
  std::vector<std::pair<double, int64_t>> pairs(count);
  for (size_t i = 0; i < count; ++i) pairs[i] = {values[lo + i], recs[lo + i]};
  std::sort(pairs.begin(), pairs.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < count; ++i) {
    if (pairs[i].first == pairs[i - 1].first) return false;
  }
  for (size_t i = 0; i < count; ++i) {
    values[lo + i] = pairs[i].first;
    recs[lo + i] = pairs[i].second;
  }
  return true;
}

// Ordered keys: for a pivot that is not NaN, key(x) <= key(p) exactly when
// x <= p, and key(x) < key(p) exactly when x < p. Both zeros share a key;
// every NaN gets the largest, above +inf.
constexpr uint64_t kSignBit = uint64_t{1} << 63;
constexpr uint64_t kNanKey = ~uint64_t{0};

uint64_t Key(double x) {
  if (std::isnan(x)) return kNanKey;
  if (x == 0.0) return kSignBit;
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
}

// The quicksort of lo..hi, partition by partition, each either by the plain
// loop or simulated on the tree. Both give the loop's exact exchanges.
class TieExactSort {
 public:
  TieExactSort(double* values, int64_t* recs, int64_t lo, int64_t hi)
      : values_(values), recs_(recs), base_(lo) {
    leaves_ = std::bit_ceil(static_cast<uint64_t>(hi - lo + 1));
    min_.assign(2 * leaves_, 0);
    max_.assign(2 * leaves_, 0);
    // Pending ranges: at most one per halving, plus the two just pushed.
    jobs_.reserve(2 * 64 + 2);
  }

  void Run(int64_t lo, int64_t hi) {
    uint64_t kmin = kNanKey;
    uint64_t kmax = 0;
    for (int64_t i = lo; i <= hi; ++i) {
      const uint64_t key = Key(values_[i]);
      kmin = std::min(kmin, key);
      kmax = std::max(kmax, key);
    }
    jobs_.push_back({lo, hi, kmin, kmax, Mode::kPlain});
    while (!jobs_.empty()) {
      const Job job = jobs_.back();
      jobs_.pop_back();
      Partition(job);
    }
  }

 private:
  enum class Mode : uint8_t {
    kPlain,    // the plain loop
    kNewTree,  // the tree, to be built over the range first
    kTree,     // the tree, valid over the range
  };
  struct Job {
    int64_t lo;
    int64_t hi;
    uint64_t kmin;  // no key in lo..hi is below it
    uint64_t kmax;  // nor above it
    Mode mode;
  };

  size_t Leaf(int64_t pos) const { return leaves_ + static_cast<size_t>(pos - base_); }

  // Sets the leaves of lo..hi and every node over them. Nodes reaching
  // outside lo..hi may combine stale leaves; queries only trust nodes that
  // lie wholly inside their range, which are exact.
  void Build(int64_t lo, int64_t hi) {
    for (int64_t pos = lo; pos <= hi; ++pos) {
      const uint64_t key = Key(values_[pos]);
      min_[Leaf(pos)] = key;
      max_[Leaf(pos)] = key;
    }
    for (size_t first = Leaf(lo) / 2, last = Leaf(hi) / 2; first >= 1; first /= 2, last /= 2) {
      for (size_t node = first; node <= last; ++node) Combine(node);
    }
  }

  void Combine(size_t node) {
    min_[node] = std::min(min_[2 * node], min_[2 * node + 1]);
    max_[node] = std::max(max_[2 * node], max_[2 * node + 1]);
  }

  // Every node holds the combination of its children's entries, so the
  // walk up stops at the first node that does not change.
  void Update(int64_t pos) {
    size_t node = Leaf(pos);
    const uint64_t key = Key(values_[pos]);
    if (min_[node] == key) return;
    min_[node] = max_[node] = key;
    for (node /= 2; node >= 1; node /= 2) {
      const uint64_t old_min = min_[node];
      const uint64_t old_max = max_[node];
      Combine(node);
      if (min_[node] == old_min && max_[node] == old_max) return;
    }
  }

  void ExchangeKept(int64_t a, int64_t b) {
    Exchange(values_, recs_, a, b);
    Update(a);
    Update(b);
  }

  // The smallest and largest key in lo..hi.
  void Bounds(int64_t lo, int64_t hi, uint64_t& kmin, uint64_t& kmax) const {
    kmin = kNanKey;
    kmax = 0;
    for (size_t l = Leaf(lo), r = Leaf(hi) + 1; l < r; l /= 2, r /= 2) {
      if ((l & 1) != 0) {
        kmin = std::min(kmin, min_[l]);
        kmax = std::max(kmax, max_[l++]);
      }
      if ((r & 1) != 0) {
        kmin = std::min(kmin, min_[--r]);
        kmax = std::max(kmax, max_[r]);
      }
    }
  }

  // First position in a..b whose key is above kp, -1 when there is none.
  int64_t FirstAbove(int64_t a, int64_t b, uint64_t kp) const {
    const int64_t probed = std::min(b, a + tuning.probes - 1);
    for (; a <= probed; ++a) {
      if (max_[Leaf(a)] > kp) return a;
    }
    if (a > b) return -1;
    const int64_t found = DescendAbove(1, 0, static_cast<int64_t>(leaves_) - 1, a - base_,
                                       b - base_, kp);
    return found < 0 ? -1 : found + base_;
  }

  int64_t DescendAbove(size_t node, int64_t nl, int64_t nr, int64_t a, int64_t b,
                       uint64_t kp) const {
    if (nr < a || nl > b) return -1;
    if (a <= nl && nr <= b && max_[node] <= kp) return -1;
    if (nl == nr) return nl;
    const int64_t mid = nl + (nr - nl) / 2;
    const int64_t left = DescendAbove(2 * node, nl, mid, a, b, kp);
    return left >= 0 ? left : DescendAbove(2 * node + 1, mid + 1, nr, a, b, kp);
  }

  // Last position in a..b whose key is below kp, -1 when there is none.
  int64_t LastBelow(int64_t a, int64_t b, uint64_t kp) const {
    const int64_t probed = std::max(a, b - tuning.probes + 1);
    for (; b >= probed; --b) {
      if (min_[Leaf(b)] < kp) return b;
    }
    if (a > b) return -1;
    const int64_t found = DescendBelow(1, 0, static_cast<int64_t>(leaves_) - 1, a - base_,
                                       b - base_, kp);
    return found < 0 ? -1 : found + base_;
  }

  int64_t DescendBelow(size_t node, int64_t nl, int64_t nr, int64_t a, int64_t b,
                       uint64_t kp) const {
    if (nr < a || nl > b) return -1;
    if (a <= nl && nr <= b && min_[node] >= kp) return -1;
    if (nl == nr) return nl;
    const int64_t mid = nl + (nr - nl) / 2;
    const int64_t right = DescendBelow(2 * node + 1, mid + 1, nr, a, b, kp);
    return right >= 0 ? right : DescendBelow(2 * node, nl, mid, a, b, kp);
  }

  // The partition loop on the tree: each step jumps to where the left scan
  // stops on an entry above the pivot and the right scan on one below it.
  // After more exchanges than the budget it finishes with the plain loop
  // (its state is just (m, j)) and sets fell_back; the tree is then stale
  // over lo..hi.
  int64_t TreeLoop(int64_t lo, int64_t hi, double p, uint64_t kp, bool& fell_back) {
    const int64_t budget = (hi - lo + 1) / tuning.budget_divisor + 1;
    int64_t exchanges = 0;
    int64_t m = lo;
    int64_t j = hi + 1;
    while (j != m + 1) {
      const int64_t high = FirstAbove(m + 1, j - 1, kp);
      if (high < 0) return j - 1;
      const int64_t low = LastBelow(high + 1, j - 1, kp);
      if (low < 0) return high - 1;
      ExchangeKept(high, low);
      m = high;
      j = low;
      if (++exchanges > budget) {
        fell_back = true;
        Count(&SortPathCounts::budget_fallbacks);
        return PartitionLoop(values_, recs_, p, m, j);
      }
    }
    return m;
  }

  void Partition(Job job) {
    const int64_t lo = job.lo;
    const int64_t hi = job.hi;
    if (lo >= hi) return;
    const int64_t length = hi - lo + 1;
    if (length <= tuning.small_range) {
      PlainSort(values_, recs_, lo, hi);
      return;
    }
    if (job.mode == Mode::kNewTree) {
      Build(lo, hi);
      Count(&SortPathCounts::tree_builds);
      job.mode = Mode::kTree;
    }
    const bool tree = job.mode == Mode::kTree;
    if (tree) Bounds(lo, hi, job.kmin, job.kmax);
    if (job.kmin == job.kmax) {
      // Every pivot takes all the rest and changes places with the last
      // entry; a range of NaNs stays as it is.
      if (job.kmin != kNanKey) RotateLeft(values_, recs_, lo, hi);
      Count(&SortPathCounts::equal_rotations);
      return;
    }
    const double p = values_[lo];
    const uint64_t kp = Key(p);
    bool fell_back = false;
    int64_t m;
    if (std::isnan(p)) {
      m = lo;  // nothing is <= p nor below it: nothing moves
      Count(&SortPathCounts::bound_exits);
    } else if (kp == job.kmax) {
      m = hi;  // nothing is above p
      Count(&SortPathCounts::bound_exits);
    } else if (kp == job.kmin) {
      // Nothing is below p: the left scan stops at the first entry above it
      // and the right scan walks down to there.
      int64_t high;
      if (tree) {
        high = FirstAbove(lo + 1, hi, kp);
      } else {
        high = lo + 1;
        while (high <= hi && values_[high] <= p) ++high;
        if (high > hi) high = -1;
      }
      m = high < 0 ? hi : high - 1;
      Count(&SortPathCounts::bound_exits);
    } else if (tree) {
      m = TreeLoop(lo, hi, p, kp, fell_back);
      Count(&SortPathCounts::tree_partitions);
    } else {
      m = PartitionLoop(values_, recs_, p, lo, hi + 1);
      Count(&SortPathCounts::plain_partitions);
    }
    if (tree && !fell_back) {
      // The pivot's place m belongs to no later range: only lo is kept.
      Exchange(values_, recs_, lo, m);
      Update(lo);
    } else {
      Exchange(values_, recs_, lo, m);
    }

    Job left{lo, m - 1, job.kmin, kp, Mode::kPlain};
    Job right{m + 1, hi, kp, job.kmax, Mode::kPlain};
    if (std::isnan(p)) right.kmin = job.kmin;
    const int64_t smaller = std::min(m - lo, hi - m);
    const bool left_larger = m - lo >= hi - m;
    Job& larger_job = left_larger ? left : right;
    if (tree && !fell_back) {
      left.mode = right.mode = Mode::kTree;
    } else if (!tree && smaller < length / tuning.balance_divisor) {
      larger_job.mode = Mode::kNewTree;
    }
    // The smaller part on top keeps the stack logarithmic.
    jobs_.push_back(larger_job);
    jobs_.push_back(left_larger ? right : left);
  }

  double* values_;
  int64_t* recs_;
  int64_t base_;                // the position of leaf 0
  size_t leaves_;               // the tree's leaf count, a power of two
  std::vector<uint64_t> min_;   // smallest key under each node (node 1 the root)
  std::vector<uint64_t> max_;   // largest key under each node
  std::vector<Job> jobs_;
};

}  // namespace

void SetSortTuning(const SortTuning& new_tuning, SortPathCounts* counts) {
  tuning = new_tuning;
  path_counts = counts;
}

void SortValuesWithIndex(double* values, int64_t* record_numbers, int64_t lo, int64_t hi) {
  if (lo >= hi) return;
  if (NonDecreasing(values, lo, hi)) {
    FinishNonDecreasing(values, record_numbers, lo, hi);
    return;
  }
  if (NonIncreasing(values, lo, hi)) {
    FinishNonIncreasing(values, record_numbers, lo, hi);
    return;
  }
  if (SortIfDistinct(values, record_numbers, lo, hi)) return;
  if (hi - lo + 1 <= tuning.small_range) {
    PlainSort(values, record_numbers, lo, hi);
    return;
  }
  TieExactSort sort(values, record_numbers, lo, hi);
  sort.Run(lo, hi);
}

}  // namespace zev::tavelorn
