// A kd-tree over the rows of one block of the multivariate heuristic, for
// its exact searches at census scale (10^6 rows, a few columns): the row
// farthest from a point, the rows nearest a seed, and the rows that can be
// farthest from a centroid known only to lie in a small box.
//
// Each search must return what the heuristic's full scans return, bit for
// bit: distances are the plain sum of squared differences in column order,
// and among equal distances the row at the lowest current position wins.
// Rows keep being exchanged while the tree stands, so the caller passes its
// row -> position array to every search. The bounds of a node's box are
// the same floating-point expression evaluated at the box's corners; IEEE
// rounding is monotone, so they bound every row's computed distance, and
// pruning is strict so that boxes that may hold a tie are still searched.
//
// A row is erased once it has its place in a group; boxes are tightened on
// the way up, so the searches keep touching only rows still in play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zev::tavelorn {

class RowTree {
 public:
  // A row found by Nearest: its distance and current position.
  struct Candidate {
    double distance;
    int64_t pos;
    bool operator<(const Candidate& other) const {
      return distance < other.distance || (distance == other.distance && pos < other.pos);
    }
  };
  // A row that may be farthest from the centroid, with the largest distance
  // it can have.
  struct Rival {
    int64_t row;
    double upper;
  };

  // Takes the storage for up to `rows` rows of up to `max_columns` columns
  // (throws std::bad_alloc).
  RowTree(int64_t rows, int32_t max_columns);

  // Builds over rows 0..rows-1 of `columns` columns, cols[c][row]; a row is
  // known by its number here for the tree's life. Values must be finite.
  void Build(const double* const* cols, int32_t columns);

  // Takes a row out of every later search.
  void Erase(int64_t row);

  // The row's values (columns of them).
  const double* Values(int64_t row) const { return values_.data() + slot_of_[row] * columns_; }

  // The row farthest from ref among those left, the lowest position among
  // equal distances; its distance goes to distance. At least one row must
  // be left.
  int64_t Farthest(const double* ref, const int64_t* pos_of, double& distance) const;

  // The `limit` smallest (distance, position) pairs with distance below
  // bound among the rows left, in no particular order.
  void Nearest(const double* ref, double bound, size_t limit, const int64_t* pos_of,
               std::vector<Candidate>& out) const;

  // The `limit` rows left farthest from ref (all rows left when there are no
  // more) into out; returns the smallest of their distances, and every row
  // left out is at most that far (-1 when none is left out).
  // ReserveFarthestSet(limit) first takes the memory it needs.
  double FarthestSet(const double* ref, size_t limit, std::vector<int64_t>& out) const;
  void ReserveFarthestSet(size_t limit) { set_heap_.reserve(limit); }

  bool Alive(int64_t row) const { return alive_[slot_of_[row]] != 0; }

  // The smallest and largest distance the row x can have to a centroid
  // anywhere in low..high, in the distance's own floating-point expression.
  static void BoundsToBox(const double* x, const double* low, const double* high,
                          int32_t columns, double& lower, double& upper) {
    lower = 0.0;
    upper = 0.0;
    for (int32_t c = 0; c < columns; ++c) {
      // x - centroid lies between these two.
      const double least = x[c] - high[c];
      const double most = x[c] - low[c];
      double term = 0.0;
      if (most < 0.0) {
        term = most * most;
      } else if (least > 0.0) {
        term = least * least;
      }
      lower += term;
      upper += least * least > most * most ? least * least : most * most;
    }
  }

  // For a centroid anywhere in the box low..high (per column): the rows
  // whose largest possible distance reaches the largest smallest possible
  // distance of any row. The farthest row from the centroid, and every row
  // as far, is among them.
  void Rivals(const double* low, const double* high, std::vector<Rival>& out) const;

 private:
  struct Node {
    int64_t begin;   // first slot
    int64_t end;     // one past the last slot
    int32_t left;    // child nodes, -1 for a leaf
    int32_t right;
    int32_t parent;  // -1 for the root
    int64_t alive;   // rows not erased under it
  };

  int32_t BuildNode(int64_t begin, int64_t end, int32_t parent);
  void FitBox(int32_t node);
  double* Low(int32_t node) { return boxes_.data() + static_cast<size_t>(node) * 2 * columns_; }
  double* High(int32_t node) { return Low(node) + columns_; }
  const double* Low(int32_t node) const {
    return boxes_.data() + static_cast<size_t>(node) * 2 * columns_;
  }
  const double* High(int32_t node) const { return Low(node) + columns_; }

  // The searches and bounds take the column count as a compile-time
  // Width for narrow blocks (0: columns_), so that their loops unroll.
  template <int Width>
  int32_t Columns() const {
    return Width > 0 ? Width : columns_;
  }
  template <int Width = 0>
  double UpperTo(int32_t node, const double* ref) const;
  template <int Width = 0>
  double LowerTo(int32_t node, const double* ref) const;
  double UpperToBox(int32_t node, const double* low, const double* high) const;

  struct FarthestSearch;
  struct NearestSearch;
  struct RivalSearch;
  struct SetSearch;
  template <int Width>
  void SearchFarthest(int32_t node, double upper, FarthestSearch& search) const;
  template <int Width>
  void SearchNearest(int32_t node, double lower, NearestSearch& search) const;
  void SearchRivals(int32_t node, double upper, RivalSearch& search) const;
  void SearchSet(int32_t node, double upper, SetSearch& search) const;

  int64_t rows_;
  int32_t columns_ = 0;
  std::vector<double> values_;    // slot after slot, columns_ values each
  std::vector<int64_t> row_at_;   // the row in each slot
  std::vector<int64_t> slot_of_;  // the slot of each row
  std::vector<int32_t> leaf_of_;  // the leaf holding each slot
  std::vector<uint8_t> alive_;    // per slot: not erased
  std::vector<Node> nodes_;
  std::vector<double> boxes_;     // per node: columns_ lows, then columns_ highs
  std::vector<const double*> build_cols_;
  // FarthestSet's min-heap of (distance, row), kept to reuse its memory.
  mutable std::vector<std::pair<double, int64_t>> set_heap_;
};

}  // namespace zev::tavelorn
