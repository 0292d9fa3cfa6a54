// Plain multivariate heuristic: every search is a scan of the remaining rows
// of the matrix itself, rows exchanged in the columns of the group (see
// plain_routines.h).
#include <algorithm>
#include <vector>

#include "tavelorn/microaggregate.h"
#include "tavelorn/optimal_univariate.h"
#include "tests/tavelorn/reference/plain_routines.h"

namespace zev::tavelorn::plain {

namespace {

// Forms groups of at least k similar records and replaces their values by the group mean. Columns
// are standardised in a working copy, then each column group is handled separately: a Group view
// picks distant rows as seeds and moves near rows next to them, until every block of k positions
// is one group. Block means are scaled back and returned to record order through rec. Group owns
// nothing; it changes the matrix and rec it refers to, and the two must be permuted together.
struct Group {
  DataMatrix& m;
  std::vector<int64_t>& rec;
  int32_t first_col;
  int32_t width;

  // Squared distance; without a root it orders rows the same way, and the bound given to Gather is
  // on the same scale.
  double Dist(int64_t a, int64_t b) const {
    double sum = 0.0;
    for (int32_t c = first_col; c < first_col + width; ++c) {
      sum += (m.At(a, c) - m.At(b, c)) * (m.At(a, c) - m.At(b, c));
    }
    return sum;
  }
  double DistTo(int64_t a, const std::vector<double>& centroid) const {
    double sum = 0.0;
    for (int32_t c = 0; c < width; ++c) {
      sum += (m.At(a, first_col + c) - centroid[c]) * (m.At(a, first_col + c) - centroid[c]);
    }
    return sum;
  }
  // Only this group's columns move, so the other column groups keep their row order. rec[p] goes
  // on naming the record whose values stand at position p.
  void Swap(int64_t a, int64_t b) {
    for (int32_t c = first_col; c < first_col + width; ++c) std::swap(m.At(a, c), m.At(b, c));
    std::swap(rec[a], rec[b]);
  }
  // The strict comparison lets the first of equally distant rows win, and returns start when all
  // rows coincide with the centroid.
  int64_t FarthestFromCentroid(int64_t start) const {
    std::vector<double> centroid(width);
    for (int32_t c = 0; c < width; ++c) {
      double sum = 0.0;
      for (int64_t p = start; p < m.rows; ++p) sum += m.At(p, first_col + c);
      centroid[c] = sum / static_cast<double>(m.rows - start);
    }
    double best = 0.0;
    int64_t pos = start;
    for (int64_t p = start; p < m.rows; ++p) {
      if (DistTo(p, centroid) > best) {
        best = DistTo(p, centroid);
        pos = p;
      }
    }
    return pos;
  }
  int64_t FarthestFrom(int64_t r, int64_t start) const {
    double best = 0.0;
    int64_t pos = start;
    for (int64_t p = start; p < m.rows; ++p) {
      if (Dist(p, r) > best) {
        best = Dist(p, r);
        pos = p;
      }
    }
    return pos;
  }
  // Fills positions seed+1 to seed+k-1, each with the nearest row not yet placed; the first row
  // wins a tie. The bound is exclusive, so the opposite seed, which lies exactly at that distance,
  // is not selected by the search. If no row is nearer than the bound, the row at last, the
  // position most recently taken from, is used when it lies beyond i. last is a reference so that
  // the second seed's call carries on from the first.
  void Gather(int64_t seed, int64_t k, double bound, int64_t& last) {
    for (int64_t i = seed + 1; i < seed + k; ++i) {
      double best = bound;
      int64_t found = -1;
      for (int64_t j = i; j < m.rows; ++j) {
        if (Dist(j, seed) < best) {
          best = Dist(j, seed);
          found = j;
        }
      }
      if (found >= 0) {
        last = found;
        if (found > i) Swap(found, i);
      } else if (last > i) {
        Swap(last, i);
      }
    }
  }
};

}  // namespace

// Returns 1 on success, also when n is below k and nothing changes. The negative codes are
// returned before matrix is written, because the work is done on a copy.
int32_t MicroAggregate(DataMatrix& matrix, int32_t k, int32_t n_groups,
                       int32_t* sizes, const int32_t* order, int32_t type_solution,
                       const ProgressFn& progress) {
  const int64_t n = matrix.rows;
  const int32_t n_var = matrix.cols;
  if (n < 3) return -1;
  if (n_var < 1) return -2;
  if (k < 2) return -3;
  if (n_groups < 1) return -4;
  std::vector<int32_t> one(1, n_var);
  if (n_groups == 1) {
    // With a single group, sizes is an output and may be null, and order is not read; otherwise
    // both are inputs.
    if (sizes != nullptr) sizes[0] = n_var;
  } else {
    int64_t total = 0;
    for (int32_t g = 0; g < n_groups; ++g) {
      if (sizes[g] < 1) return -5;
      total += sizes[g];
    }
    if (total != n_var) return -5;
    // order must be a permutation of 1..n_var: {2,1,3} passes, while {1,1,3} fails at the second
    // sorted entry.
    std::vector<int32_t> sorted(order, order + n_var);
    std::sort(sorted.begin(), sorted.end());
    for (int32_t p = 0; p < n_var; ++p) {
      if (sorted[p] != p + 1) return -6;
    }
  }
  if (n < k) return 1;
  // As the sizes add up to n_var, as many groups as columns means one column each, the case the
  // univariate method can solve.
  if (n_groups == n_var && type_solution != 0) {
    return plain::OptimalUnivariate(matrix, k, progress) == 1 ? 1 : 0;
  }
  const int32_t* group_sizes = n_groups == 1 ? one.data() : sizes;
  // Column position p holds variable order[p].
  DataMatrix work = matrix;
  if (n_groups > 1) {
    for (int64_t row = 0; row < n; ++row) {
      for (int32_t p = 0; p < n_var; ++p) work.At(row, p) = matrix.At(row, order[p] - 1);
    }
  }
  std::vector<double> mean(n_var);
  std::vector<double> spread(n_var);
  for (int32_t c = 0; c < n_var; ++c) {
    if (!ColumnSpread(work, c, mean[c], spread[c])) return -7;
  }
  for (int64_t row = 0; row < n; ++row) {
    // Puts the columns on a common scale so that none dominates the distances by its unit; mean
    // and spread are kept to undo this later.
    for (int32_t c = 0; c < n_var; ++c) work.At(row, c) = (work.At(row, c) - mean[c]) / spread[c];
  }
  if (progress) progress(0);
  int32_t first_col = 0;
  for (int32_t g = 0; g < n_groups; ++g) {
    std::vector<int64_t> rec(n);
    for (int64_t row = 0; row < n; ++row) rec[row] = row;
    Group grp{work, rec, first_col, group_sizes[g]};
    int64_t start = 0;
    int64_t remaining = n;
    int64_t formed = 0;
    // Takes two groups per round and stops early enough to leave at least k rows. For n=10 and k=3
    // one round takes 6, and the remaining 4 become the last block.
    while (remaining >= 3 * k) {
      if (progress) {
        const double done = static_cast<double>(g) * n + (n - remaining);
        progress(static_cast<int16_t>(done * 100.0 / (static_cast<double>(n) * n_groups)));
      }
      int64_t r = grp.FarthestFromCentroid(start);
      int64_t s = grp.FarthestFrom(r, start);
      const double bound = grp.Dist(r, s);
      // Ordering the positions keeps the first swap from displacing the other seed: with r=5 and
      // s=0 at start 0, it would move s away before s is used.
      if (s < r) std::swap(r, s);
      int64_t last = r;
      if (r > start) grp.Swap(r, start);
      if (s != start + k) grp.Swap(s, start + k);
      grp.Gather(start, k, bound, last);
      grp.Gather(start + k, k, bound, last);
      formed += 2;
      remaining -= 2 * k;
      start += 2 * k;
    }
    if (remaining >= 2 * k) {
      start = formed * k;
      int64_t r = grp.FarthestFromCentroid(start);
      const int64_t s = grp.FarthestFrom(r, start);
      const double bound = grp.Dist(r, s);
      // Only one group is split off here, around whichever seed stands first; the k to 2k-1 rows
      // left over form the last block.
      r = std::min(r, s);
      int64_t last = r;
      if (r > start) grp.Swap(r, start);
      grp.Gather(start, k, bound, last);
    }
    // Group means, block by block.
    const int64_t groups = n / k;
    for (int64_t b = 0; b < groups; ++b) {
      const int64_t from = b * k;
      // The last block absorbs the remainder n % k: for n=7 and k=3 the blocks are 0..2 and 3..6.
      const int64_t to = b == groups - 1 ? n : from + k;
      for (int32_t c = first_col; c < first_col + group_sizes[g]; ++c) {
        double sum = 0.0;
        for (int64_t p = from; p < to; ++p) sum += work.At(p, c);
        for (int64_t p = from; p < to; ++p) work.At(p, c) = sum / static_cast<double>(to - from);
      }
    }
    for (int64_t row = 0; row < n; ++row) {
      for (int32_t c = first_col; c < first_col + group_sizes[g]; ++c) {
        work.At(row, c) = work.At(row, c) * spread[c] + mean[c];
      }
    }
    // Back in record order.
    DataMatrix copy = work;
    // Reads from a copy, since writing to rec[p] in place would overwrite positions still to be
    // read.
    for (int64_t p = 0; p < n; ++p) {
      for (int32_t c = first_col; c < first_col + group_sizes[g]; ++c) {
        work.At(rec[p], c) = copy.At(p, c);
      }
    }
    first_col += group_sizes[g];
  }
  for (int64_t row = 0; row < n; ++row) {
    for (int32_t p = 0; p < n_var; ++p) {
      // Inverse of the column reordering above: position p returns to variable order[p], counted
      // from 1.
      matrix.At(row, n_groups > 1 ? order[p] - 1 : p) = work.At(row, p);
    }
  }
  return 1;
}

}  // namespace zev::tavelorn::plain
