/*
 * Builds a kd-tree over a fixed set of rows and answers four pruned searches on the rows not yet
 * erased. Build permutes row numbers into slots so that each node owns one contiguous slot range,
 * copies the values in slot order and then fits the boxes from the leaves up. Erase clears a
 * slot's flag, lowers the alive counts up to the root and refits boxes as long as they change. The
 * searches descend from node 0, try the more promising child first and skip a node when its box
 * bound cannot beat what is already held. Build must come before the other calls.
 */
#include "tavelorn/row_tree.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace zev::tavelorn {

namespace {

// Rows per leaf: few enough that a leaf's rows are scanned at once, enough
// that the nodes cost little beside the rows.
constexpr int64_t kLeafRows = 8;

// The heuristic's distance: squared differences summed in column order, no
// multiply-add contraction (see tavelorn/CMakeLists.txt).
inline double Distance(const double* x, const double* ref, int32_t columns) {
  double sum = 0.0;
  for (int32_t c = 0; c < columns; ++c) {
    const double diff = x[c] - ref[c];
    sum += diff * diff;
  }
  return sum;
}

// Calls fn with the column count as a compile-time constant for 1 to 5
// columns, and with 0 otherwise.
template <typename Fn>
inline void WithWidth(int32_t columns, Fn&& fn) {
  // The width travels in the argument's type, so a generic lambda can turn it back into a template
  // argument. With 0, Columns<0>() falls back to columns_ at run time.
  switch (columns) {
    case 1: fn(std::integral_constant<int, 1>{}); break;
    case 2: fn(std::integral_constant<int, 2>{}); break;
    case 3: fn(std::integral_constant<int, 3>{}); break;
    case 4: fn(std::integral_constant<int, 4>{}); break;
    case 5: fn(std::integral_constant<int, 5>{}); break;
    default: fn(std::integral_constant<int, 0>{}); break;
  }
}

}  // namespace

// Sizes everything for the largest block, so that Build with max_columns or fewer columns only
// refills this storage. The row count is fixed here: Build covers rows_ rows each time.
RowTree::RowTree(int64_t rows, int32_t max_columns) : rows_(rows) {
  values_.resize(static_cast<size_t>(rows) * max_columns);
  row_at_.resize(rows);
  slot_of_.resize(rows);
  leaf_of_.resize(rows);
  alive_.resize(rows);
  // Leaves hold more than kLeafRows / 2 rows, so fewer than 2 rows / 4 nodes.
  const size_t nodes = static_cast<size_t>(rows / 2 + 2);
  nodes_.reserve(nodes);
  // BuildNode does not grow boxes_, so this bound on the nodes has to hold. The smallest range
  // that splits has 9 rows and gives 4 and 5; 100 rows therefore make at most 25 leaves and 49
  // nodes, within the 52 provided for.
  boxes_.resize(nodes * 2 * max_columns);
  build_cols_.resize(max_columns);
}

// The order matters: BuildNode settles which row sits in which slot, reading the caller's columns
// through build_cols_, and only then can values_ be laid out by slot and the boxes fitted from it.
// Later searches read values_, not the caller's columns.
void RowTree::Build(const double* const* cols, int32_t columns) {
  columns_ = columns;
  for (int32_t c = 0; c < columns; ++c) build_cols_[c] = cols[c];
  for (int64_t row = 0; row < rows_; ++row) row_at_[row] = row;
  nodes_.clear();
  BuildNode(0, rows_, -1);
  for (int64_t slot = 0; slot < rows_; ++slot) {
    const int64_t row = row_at_[slot];
    slot_of_[row] = slot;
    for (int32_t c = 0; c < columns; ++c) values_[slot * columns + c] = cols[c][row];
    alive_[slot] = 1;
  }
  // Children come after their parents.
  for (int32_t node = static_cast<int32_t>(nodes_.size()) - 1; node >= 0; --node) FitBox(node);
}

// Appends the node before its children, so a child's index is above its parent's and the root is
// node 0. Build's backward loop over the nodes relies on this to have both child boxes ready
// before their parent's.
int32_t RowTree::BuildNode(int64_t begin, int64_t end, int32_t parent) {
  const int32_t node = static_cast<int32_t>(nodes_.size());
  nodes_.push_back({begin, end, -1, -1, parent, end - begin});
  if (end - begin <= kLeafRows) {
    for (int64_t slot = begin; slot < end; ++slot) leaf_of_[slot] = node;
    return node;
  }
  // Split at the median of the widest column.
  int32_t widest = 0;
  // Below any real extent, so column 0 is taken even when all the rows are equal; among equal
  // extents the lowest column stays.
  double widest_extent = -1.0;
  for (int32_t c = 0; c < columns_; ++c) {
    const double* col = build_cols_[c];
    double low = col[row_at_[begin]];
    double high = low;
    for (int64_t slot = begin + 1; slot < end; ++slot) {
      low = std::min(low, col[row_at_[slot]]);
      high = std::max(high, col[row_at_[slot]]);
    }
    if (high - low > widest_extent) {
      widest_extent = high - low;
      widest = c;
    }
  }
  const double* col = build_cols_[widest];
  // The split is by count, not by value: slots 0..8 give 0..3 and 4..8. Both halves are non-empty
  // even when all values are equal, so the recursion ends. Rows equal to the median may land on
  // either side, and sibling boxes may then touch.
  const int64_t mid = begin + (end - begin) / 2;
  std::nth_element(row_at_.begin() + begin, row_at_.begin() + mid, row_at_.begin() + end,
                   [col](int64_t a, int64_t b) { return col[a] < col[b]; });
  const int32_t left = BuildNode(begin, mid, node);
  const int32_t right = BuildNode(mid, end, node);
  nodes_[node].left = left;
  nodes_[node].right = right;
  return node;
}

// Recomputes one box from live rows only. An inner node reads its children's boxes, so those must
// be up to date first. A leaf without live rows gets an inverted infinite box, and an inner node
// without any keeps its old one; the alive counts keep the searches from descending into either.
void RowTree::FitBox(int32_t node) {
  const Node& n = nodes_[node];
  double* low = Low(node);
  double* high = High(node);
  if (n.left < 0) {
    for (int32_t c = 0; c < columns_; ++c) {
      low[c] = std::numeric_limits<double>::infinity();
      high[c] = -std::numeric_limits<double>::infinity();
    }
    for (int64_t slot = n.begin; slot < n.end; ++slot) {
      if (!alive_[slot]) continue;
      const double* x = values_.data() + slot * columns_;
      for (int32_t c = 0; c < columns_; ++c) {
        low[c] = std::min(low[c], x[c]);
        high[c] = std::max(high[c], x[c]);
      }
    }
    return;
  }
  const bool left_alive = nodes_[n.left].alive > 0;
  const bool right_alive = nodes_[n.right].alive > 0;
  if (!left_alive && !right_alive) return;
  // A child whose last row is gone may still carry the box from before that erase, so its bounds
  // must not be merged in.
  const int32_t only = left_alive && right_alive ? -1 : (left_alive ? n.left : n.right);
  for (int32_t c = 0; c < columns_; ++c) {
    if (only >= 0) {
      low[c] = Low(only)[c];
      high[c] = High(only)[c];
    } else {
      low[c] = std::min(Low(n.left)[c], Low(n.right)[c]);
      high[c] = std::max(High(n.left)[c], High(n.right)[c]);
    }
  }
}

// Walks from the row's leaf to the root. Call it once per row: a second call would lower the alive
// counts again, and the searches trust those counts.
void RowTree::Erase(int64_t row) {
  const int64_t slot = slot_of_[row];
  alive_[slot] = 0;
  double before[16];
  bool changed = true;
  for (int32_t node = leaf_of_[slot]; node >= 0; node = nodes_[node].parent) {
    --nodes_[node].alive;
    // Once a box comes out unchanged, those above it cannot change either, but their counts still
    // have to be lowered.
    if (!changed) continue;
    if (nodes_[node].alive == 0) continue;  // the parent leaves it out: its box changes
    // The buffer holds the lows and highs of up to 8 columns. Wider blocks skip the comparison and
    // refit each level that still has live rows.
    const bool keep = 2 * columns_ <= 16;
    // The highs lie directly behind the lows, so one copy starting at Low(node) takes both.
    if (keep) std::memcpy(before, Low(node), 2 * columns_ * sizeof(double));
    FitBox(node);
    changed = !keep || std::memcmp(before, Low(node), 2 * columns_ * sizeof(double)) != 0;
  }
}

// Largest distance a row in the box can have from ref: each column contributes its farther side.
// With the box at 2..5 and ref at 3, the differences are -1 and 2, and the column adds 4.
template <int Width>
double RowTree::UpperTo(int32_t node, const double* ref) const {
  const double* low = Low(node);
  const double* high = High(node);
  double sum = 0.0;
  for (int32_t c = 0; c < Columns<Width>(); ++c) {
    const double a = low[c] - ref[c];
    const double b = high[c] - ref[c];
    sum += std::max(a * a, b * b);
  }
  return sum;
}

// Smallest distance a row in the box can have from ref. A column where ref lies within the box
// adds 0; with the box at 2..5, ref 3 adds 0 and ref 7 adds (5 - 7)^2 = 4.
template <int Width>
double RowTree::LowerTo(int32_t node, const double* ref) const {
  const double* low = Low(node);
  const double* high = High(node);
  double sum = 0.0;
  for (int32_t c = 0; c < Columns<Width>(); ++c) {
    double term = 0.0;
    if (ref[c] < low[c]) {
      const double a = low[c] - ref[c];
      term = a * a;
    } else if (ref[c] > high[c]) {
      const double b = high[c] - ref[c];
      term = b * b;
    }
    sum += term;
  }
  return sum;
}

// As UpperTo, but the point itself may lie anywhere in low..high, so opposite ends are paired. A
// node at 2..5 and a centroid range of 1..4 give -2 and 4, and the column adds 16.
double RowTree::UpperToBox(int32_t node, const double* low, const double* high) const {
  const double* node_low = Low(node);
  const double* node_high = High(node);
  double sum = 0.0;
  for (int32_t c = 0; c < columns_; ++c) {
    const double a = node_low[c] - high[c];
    const double b = node_high[c] - low[c];
    sum += std::max(a * a, b * b);
  }
  return sum;
}

// ---- Farthest ----

struct RowTree::FarthestSearch {
  const double* ref;
  const int64_t* pos_of;
  // Below any sum of squares, so a first row at distance 0 is still taken.
  double best = -1.0;
  int64_t best_pos = std::numeric_limits<int64_t>::max();
  int64_t best_row = -1;
};

// The caller passes in the node's bound, which is tested again here because the sibling searched
// in between may have raised the best.
template <int Width>
void RowTree::SearchFarthest(int32_t node, double upper, FarthestSearch& search) const {
  // A box whose bound equals the best may hold a row at a lower position.
  if (upper < search.best) return;
  const Node& n = nodes_[node];
  if (n.left < 0) {
    for (int64_t slot = n.begin; slot < n.end; ++slot) {
      if (!alive_[slot]) continue;
      const double d = Distance(values_.data() + slot * columns_, search.ref, Columns<Width>());
      if (d < search.best) continue;
      const int64_t row = row_at_[slot];
      const int64_t pos = search.pos_of[row];
      // Equal distances go to the lower position, whatever order the leaves are visited in: with
      // 9.0 at positions 40 and 12, position 12 ends up as the best.
      if (d > search.best || pos < search.best_pos) {
        search.best = d;
        search.best_pos = pos;
        search.best_row = row;
      }
    }
    return;
  }
  const bool left_alive = nodes_[n.left].alive > 0;
  const bool right_alive = nodes_[n.right].alive > 0;
  // A child without live rows gets -1, below any real bound, so it never comes ahead of a live
  // one.
  const double left_upper = left_alive ? UpperTo<Width>(n.left, search.ref) : -1.0;
  const double right_upper = right_alive ? UpperTo<Width>(n.right, search.ref) : -1.0;
  if (left_upper >= right_upper) {
    if (left_alive) SearchFarthest<Width>(n.left, left_upper, search);
    if (right_alive) SearchFarthest<Width>(n.right, right_upper, search);
  } else {
    // No alive test is needed: this bound is strictly above the left one, which is at least -1, so
    // the right child has live rows.
    SearchFarthest<Width>(n.right, right_upper, search);
    if (left_alive) SearchFarthest<Width>(n.left, left_upper, search);
  }
}

// The root's box is read without looking at its alive count, hence the need for a row to be left.
// The distance handed back is squared.
int64_t RowTree::Farthest(const double* ref, const int64_t* pos_of, double& distance) const {
  FarthestSearch search{ref, pos_of};
  WithWidth(columns_, [&](auto width) {
    constexpr int kWidth = decltype(width)::value;
    SearchFarthest<kWidth>(0, UpperTo<kWidth>(0, ref), search);
  });
  distance = search.best;
  return search.best_row;
}

// ---- Nearest ----

struct RowTree::NearestSearch {
  const double* ref;
  const int64_t* pos_of;
  // Exclusive limit that stays fixed during the search; the tightening comes from the heap's worst
  // entry.
  double bound;
  size_t limit;
  std::vector<Candidate>* heap;  // a max-heap of the best so far
};

// Keeps the best `limit` candidates with the worst at the heap's front. Until the heap is full
// only the bound prunes; after that the front's distance does too.
template <int Width>
void RowTree::SearchNearest(int32_t node, double lower, NearestSearch& search) const {
  std::vector<Candidate>& heap = *search.heap;
  if (!(lower < search.bound)) return;
  // A box whose bound equals the worst kept may hold a row at a lower position.
  if (heap.size() == search.limit && lower > heap.front().distance) return;
  const Node& n = nodes_[node];
  if (n.left < 0) {
    for (int64_t slot = n.begin; slot < n.end; ++slot) {
      if (!alive_[slot]) continue;
      const double d = Distance(values_.data() + slot * columns_, search.ref, Columns<Width>());
      // The negated test also drops a NaN distance.
      if (!(d < search.bound)) continue;
      const Candidate cand{d, search.pos_of[row_at_[slot]]};
      if (heap.size() < search.limit) {
        heap.push_back(cand);
        std::push_heap(heap.begin(), heap.end());
      } else if (cand < heap.front()) {
        std::pop_heap(heap.begin(), heap.end());
        heap.back() = cand;
        std::push_heap(heap.begin(), heap.end());
      }
    }
    return;
  }
  const bool left_alive = nodes_[n.left].alive > 0;
  const bool right_alive = nodes_[n.right].alive > 0;
  // Puts a child without live rows last. The right child is searched first only if its bound is
  // strictly smaller, so it is then known to have live rows.
  const double inf = std::numeric_limits<double>::infinity();
  const double left_lower = left_alive ? LowerTo<Width>(n.left, search.ref) : inf;
  const double right_lower = right_alive ? LowerTo<Width>(n.right, search.ref) : inf;
  if (left_lower <= right_lower) {
    if (left_alive) SearchNearest<Width>(n.left, left_lower, search);
    if (right_alive) SearchNearest<Width>(n.right, right_lower, search);
  } else {
    SearchNearest<Width>(n.right, right_lower, search);
    if (left_alive) SearchNearest<Width>(n.left, left_lower, search);
  }
}

void RowTree::Nearest(const double* ref, double bound, size_t limit, const int64_t* pos_of,
                      std::vector<Candidate>& out) const {
  out.clear();
  // With a limit of 0 the search would read the front of an empty heap.
  if (limit == 0 || nodes_[0].alive == 0) return;
  NearestSearch search{ref, pos_of, bound, limit, &out};
  WithWidth(columns_, [&](auto width) {
    constexpr int kWidth = decltype(width)::value;
    SearchNearest<kWidth>(0, LowerTo<kWidth>(0, ref), search);
  });
}

// ---- Rivals for the farthest row from a centroid in a box ----

struct RowTree::RivalSearch {
  const double* low;
  const double* high;
  // Largest guaranteed distance seen so far: wherever the centroid lies, some row is at least this
  // far from it.
  double best_lower = -1.0;
  std::vector<Rival>* out;
};

// Drops rows and boxes whose largest possible distance stays below best_lower, since another row
// is then farther for any centroid in the box. Best_lower rises along the way, so early entries in
// out may be outdated when the search ends.
void RowTree::SearchRivals(int32_t node, double upper, RivalSearch& search) const {
  if (upper < search.best_lower) return;
  const Node& n = nodes_[node];
  if (n.left < 0) {
    for (int64_t slot = n.begin; slot < n.end; ++slot) {
      if (!alive_[slot]) continue;
      double lower_sum = 0.0;
      double upper_sum = 0.0;
      BoundsToBox(values_.data() + slot * columns_, search.low, search.high, columns_, lower_sum,
                  upper_sum);
      // Raised before the test below. A row's upper sum is never under its lower sum, so the row
      // that sets the mark passes it and out cannot end up empty.
      if (lower_sum > search.best_lower) search.best_lower = lower_sum;
      if (upper_sum >= search.best_lower) search.out->push_back({row_at_[slot], upper_sum});
    }
    return;
  }
  const bool left_alive = nodes_[n.left].alive > 0;
  const bool right_alive = nodes_[n.right].alive > 0;
  const double left_upper = left_alive ? UpperToBox(n.left, search.low, search.high) : -1.0;
  const double right_upper = right_alive ? UpperToBox(n.right, search.low, search.high) : -1.0;
  if (left_upper >= right_upper) {
    if (left_alive) SearchRivals(n.left, left_upper, search);
    if (right_alive) SearchRivals(n.right, right_upper, search);
  } else {
    SearchRivals(n.right, right_upper, search);
    if (left_alive) SearchRivals(n.left, left_upper, search);
  }
}

void RowTree::Rivals(const double* low, const double* high, std::vector<Rival>& out) const {
  out.clear();
  if (nodes_[0].alive == 0) return;
  RivalSearch search{low, high, -1.0, &out};
  SearchRivals(0, UpperToBox(0, low, high), search);
  const double best = search.best_lower;
  // Second pass against the final mark. A row with bounds 4..9 met first is pushed; a later row
  // with 10..12 lifts the mark to 10, and the first one goes out here.
  out.erase(std::remove_if(out.begin(), out.end(),
                           [best](const Rival& r) { return r.upper < best; }),
            out.end());
}

// ---- The rows farthest from a point ----

struct RowTree::SetSearch {
  const double* ref;
  size_t limit;
  std::vector<std::pair<double, int64_t>>& heap;  // a min-heap on distance
};

// Prunes on equality too, unlike SearchFarthest: positions play no part here, so which of several
// rows tied at the cut gets in depends on the visiting order.
void RowTree::SearchSet(int32_t node, double upper, SetSearch& search) const {
  auto& heap = search.heap;
  if (heap.size() == search.limit && upper <= heap.front().first) return;
  const Node& n = nodes_[node];
  // Reversed comparison, which makes the standard heap functions keep the smallest distance at the
  // front.
  auto further = [](const auto& a, const auto& b) { return a.first > b.first; };
  if (n.left < 0) {
    for (int64_t slot = n.begin; slot < n.end; ++slot) {
      if (!alive_[slot]) continue;
      const double d = Distance(values_.data() + slot * columns_, search.ref, columns_);
      if (heap.size() < search.limit) {
        heap.push_back({d, row_at_[slot]});
        std::push_heap(heap.begin(), heap.end(), further);
      } else if (d > heap.front().first) {
        std::pop_heap(heap.begin(), heap.end(), further);
        heap.back() = {d, row_at_[slot]};
        std::push_heap(heap.begin(), heap.end(), further);
      }
    }
    return;
  }
  const bool left_alive = nodes_[n.left].alive > 0;
  const bool right_alive = nodes_[n.right].alive > 0;
  const double left_upper = left_alive ? UpperTo(n.left, search.ref) : -1.0;
  const double right_upper = right_alive ? UpperTo(n.right, search.ref) : -1.0;
  if (left_upper >= right_upper) {
    if (left_alive) SearchSet(n.left, left_upper, search);
    if (right_alive) SearchSet(n.right, right_upper, search);
  } else {
    SearchSet(n.right, right_upper, search);
    if (left_alive) SearchSet(n.left, left_upper, search);
  }
}

// Uses the member set_heap_ although the method is const, so calls on the same tree must not run
// at the same time.
double RowTree::FarthestSet(const double* ref, size_t limit, std::vector<int64_t>& out) const {
  out.clear();
  if (nodes_[0].alive == 0 || limit == 0) return -1.0;
  set_heap_.clear();
  SetSearch search{ref, limit, set_heap_};
  SearchSet(0, UpperTo(0, ref), search);
  for (const auto& entry : search.heap) out.push_back(entry.second);
  // Nothing was left out, which includes a limit exactly equal to the number of live rows.
  if (static_cast<int64_t>(out.size()) == nodes_[0].alive) return -1.0;
  // The heap is full here and its front is the nearest row kept: distances 9, 7, 4 and 1 with
  // limit 2 return 7.
  return search.heap.front().first;
}

}  // namespace zev::tavelorn
