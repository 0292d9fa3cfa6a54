// The row tree's searches against full scans of the same rows, on tied
// data, after erasures and with positions shuffled as the heuristic's
// exchanges shuffle them.
#include "tavelorn/row_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace zev::tavelorn {
namespace {

// Runs RowTree's four searches and checks each against a full scan of the same rows. A Fixture
// fills random columns, builds the tree over them, erases about a third of the rows and records in
// alive which ones are left, so that scan and tree see the same set. The tests then pass in a
// reference point or a box and compare rows, positions and distances. Distances are compared for
// exact equality, so the sum of squares here, added in column order, must come to the same double
// as the tree's.
double Distance(const std::vector<std::vector<double>>& cols, int64_t row, const double* ref) {
  double sum = 0.0;
  for (size_t c = 0; c < cols.size(); ++c) {
    const double diff = cols[c][row] - ref[c];
    sum += diff * diff;
  }
  return sum;
}

// ptrs holds addresses inside cols, so the columns must keep their size once ptrs is filled.
// pos_of and alive are both indexed by row number, never by position.
struct Fixture {
  std::vector<std::vector<double>> cols;
  std::vector<const double*> ptrs;
  std::vector<int64_t> pos_of;
  std::vector<bool> alive;
  std::unique_ptr<RowTree> tree;

  Fixture(int64_t rows, int32_t columns, int levels, uint32_t seed) {
    std::mt19937 gen(seed);
    cols.assign(columns, std::vector<double>(rows));
    for (auto& col : cols) {
      for (auto& x : col) {
        // With levels above 0 the values are the whole numbers 0 to levels - 1, so 3 gives 0, 1, 2
        // and 1 makes all rows equal, which ties every distance.
        x = levels == 0 ? std::uniform_real_distribution<double>(-2.0, 2.0)(gen)
                        : static_cast<double>(gen() % levels);
      }
    }
    for (auto& col : cols) ptrs.push_back(col.data());
    pos_of.resize(rows);
    std::iota(pos_of.begin(), pos_of.end(), 0);
    // A shuffled 0..rows-1 stays a permutation, so no two rows share a position and a tie on
    // distance has exactly one winner. The shuffle also keeps row order from passing for position
    // order.
    std::shuffle(pos_of.begin(), pos_of.end(), gen);
    alive.assign(rows, true);
    tree = std::make_unique<RowTree>(rows, columns);
    tree->Build(ptrs.data(), columns);
    for (int64_t row = 0; row < rows; ++row) {
      // Erase takes the row number, and alive must change with it or the scans would judge another
      // set of rows. In the one-row case this can leave the tree empty.
      if (gen() % 3 == 0) {
        tree->Erase(row);
        alive[row] = false;
      }
    }
  }

  // The scan: farthest, and among equal distances the lowest position, or
  // with highest_wins the highest (a wrong rule).
  int64_t ScanFarthest(const double* ref, bool highest_wins = false) const {
    int64_t best_row = -1;
    // A sum of squares is at least 0, so -1 lets the first living row win even at distance 0. With
    // no living row the result stays -1.
    double best = -1.0;
    for (int64_t row = 0; row < static_cast<int64_t>(alive.size()); ++row) {
      if (!alive[row]) continue;
      const double d = Distance(cols, row, ref);
      // The test of best_row comes first because pos_of must not be indexed with -1.
      const bool tie_wins = best_row >= 0 && (highest_wins ? pos_of[row] > pos_of[best_row]
                                                           : pos_of[row] < pos_of[best_row]);
      if (d > best || (d == best && tie_wins)) {
        best = d;
        best_row = row;
      }
    }
    return best_row;
  }
};

struct TreeCase {
  int64_t rows;
  int32_t columns;
  int levels;  // distinct values per column; 0 for reals
};

// The cases run from a single row to 1000, and from reals, where ties are rare, to {400, 4, 1},
// where each row is the same point and the position alone decides.
const TreeCase kCases[] = {
    {1, 1, 0}, {9, 2, 0}, {300, 1, 3}, {300, 3, 0}, {1000, 3, 3},
    {1000, 2, 2}, {777, 5, 21}, {500, 6, 0}, {400, 4, 1},
};

TEST(RowTree, FarthestIsTheScansRow) {
  for (const TreeCase& c : kCases) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      Fixture f(c.rows, c.columns, c.levels, seed);
      // With no living row the scan gives -1, and the distance check below would then index the
      // columns with -1.
      if (std::none_of(f.alive.begin(), f.alive.end(), [](bool a) { return a; })) continue;
      for (int64_t probe = 0; probe < std::min<int64_t>(c.rows, 20); ++probe) {
        std::vector<double> ref(c.columns);
        // The reference point is a copy of a stored row, which may itself be erased: cols keeps
        // its values either way.
        for (int32_t col = 0; col < c.columns; ++col) ref[col] = f.cols[col][probe];
        double distance = 0.0;
        const int64_t row = f.tree->Farthest(ref.data(), f.pos_of.data(), distance);
        ASSERT_EQ(row, f.ScanFarthest(ref.data()))
            << c.rows << "x" << c.columns << " levels " << c.levels << " seed " << seed;
        ASSERT_EQ(distance, Distance(f.cols, row, ref.data()));
      }
    }
  }
}

TEST(RowTree, TheComparisonCatchesAnotherTieRule) {
  // With three values per column ties are everywhere: taking the highest
  // position among equals picks other rows.
  Fixture f(1000, 2, 3, 4);
  // Two columns of three values leave 9 distinct points for 1000 rows, so the farthest point is
  // shared by many rows. A count of 0 would mean that the data cannot tell the two tie rules
  // apart.
  int differ = 0;
  for (int64_t probe = 0; probe < 20; ++probe) {
    const double ref[2] = {f.cols[0][probe], f.cols[1][probe]};
    double distance = 0.0;
    const int64_t row = f.tree->Farthest(ref, f.pos_of.data(), distance);
    EXPECT_EQ(row, f.ScanFarthest(ref));
    if (row != f.ScanFarthest(ref, true)) ++differ;
  }
  EXPECT_GT(differ, 0);
}

TEST(RowTree, NearestAreTheScansSmallestPairs) {
  for (const TreeCase& c : kCases) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      Fixture f(c.rows, c.columns, c.levels, seed);
      for (int64_t probe = 0; probe < std::min<int64_t>(c.rows, 10); ++probe) {
        std::vector<double> ref(c.columns);
        for (int32_t col = 0; col < c.columns; ++col) ref[col] = f.cols[col][probe];
        for (size_t limit : {size_t{1}, size_t{4}, size_t{20}}) {
          // The bound is strict: in three whole-number columns a row at 1 + 1 + 1 = 3 is left out
          // under bound 3.0. Infinity leaves the limit as the one restriction.
          for (double bound : {0.5, 3.0, std::numeric_limits<double>::infinity()}) {
            std::vector<RowTree::Candidate> expected;
            for (int64_t row = 0; row < c.rows; ++row) {
              const double d = Distance(f.cols, row, ref.data());
              if (f.alive[row] && d < bound) expected.push_back({d, f.pos_of[row]});
            }
            std::sort(expected.begin(), expected.end());
            // The cut comes after the sort, so that the smallest pairs stay. An emptied tree is
            // not skipped in this test: expected is then empty and found must be too.
            if (expected.size() > limit) expected.resize(limit);
            std::vector<RowTree::Candidate> found;
            f.tree->Nearest(ref.data(), bound, limit, f.pos_of.data(), found);
            // The order in which Nearest delivers its candidates is not part of the check, so both
            // lists are sorted before they are compared.
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found.size(), expected.size());
            for (size_t i = 0; i < found.size(); ++i) {
              ASSERT_EQ(found[i].pos, expected[i].pos);
              ASSERT_EQ(found[i].distance, expected[i].distance);
            }
          }
        }
      }
    }
  }
}

TEST(RowTree, RivalsHoldEveryRowThatCanBeFarthest) {
  for (const TreeCase& c : kCases) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      Fixture f(c.rows, c.columns, c.levels, seed);
      if (std::none_of(f.alive.begin(), f.alive.end(), [](bool a) { return a; })) continue;
      std::mt19937 gen(seed);
      std::vector<double> low(c.columns), high(c.columns);
      for (int32_t col = 0; col < c.columns; ++col) {
        low[col] = std::uniform_real_distribution<double>(-0.5, 0.5)(gen);
        // Even seeds make a box of no width, a single centroid; odd seeds give each side a width
        // of 0.001.
        high[col] = low[col] + (seed % 2 == 0 ? 0.0 : 1e-3);
      }
      std::vector<RowTree::Rival> rivals;
      f.tree->Rivals(low.data(), high.data(), rivals);
      std::vector<int64_t> rows;
      for (const auto& r : rivals) rows.push_back(r.row);
      std::sort(rows.begin(), rows.end());
      // The scan's rivals, and the farthest row from centroids in the box.
      double best_lower = -1.0;
      // The greatest lower bound must be known over all living rows before any row can be judged,
      // hence two passes.
      for (int64_t row = 0; row < c.rows; ++row) {
        if (!f.alive[row]) continue;
        std::vector<double> x(c.columns);
        for (int32_t col = 0; col < c.columns; ++col) x[col] = f.cols[col][row];
        double lower = 0, upper = 0;
        RowTree::BoundsToBox(x.data(), low.data(), high.data(), c.columns, lower, upper);
        best_lower = std::max(best_lower, lower);
      }
      std::vector<int64_t> expected;
      for (int64_t row = 0; row < c.rows; ++row) {
        if (!f.alive[row]) continue;
        std::vector<double> x(c.columns);
        for (int32_t col = 0; col < c.columns; ++col) x[col] = f.cols[col][row];
        double lower = 0, upper = 0;
        RowTree::BoundsToBox(x.data(), low.data(), high.data(), c.columns, lower, upper);
        // A row whose upper bound is below best_lower is nearer than some other row wherever in
        // the box the centroid lies. Equality is kept, since such a row may still tie for
        // farthest.
        if (upper >= best_lower) expected.push_back(row);
      }
      ASSERT_EQ(rows, expected);
      for (const std::vector<double>& centroid : {low, high}) {
        const int64_t farthest = f.ScanFarthest(centroid.data());
        EXPECT_TRUE(std::binary_search(rows.begin(), rows.end(), farthest));
      }
    }
  }
}

TEST(RowTree, FarthestSetLeavesOutOnlyNearerRows) {
  for (const TreeCase& c : kCases) {
    Fixture f(c.rows, c.columns, c.levels, 3);
    const int64_t left = std::count(f.alive.begin(), f.alive.end(), true);
    std::vector<double> ref(c.columns, 0.25);
    // 5000 exceeds the row count of every case, so that limit takes all living rows and reaches
    // the branch where nothing is left out.
    for (size_t limit : {size_t{1}, size_t{7}, size_t{5000}}) {
      std::vector<int64_t> out;
      const double threshold = f.tree->FarthestSet(ref.data(), limit, out);
      ASSERT_EQ(static_cast<int64_t>(out.size()), std::min<int64_t>(left, limit));
      if (static_cast<int64_t>(out.size()) == left) {
        EXPECT_EQ(threshold, -1.0);
        continue;
      }
      std::sort(out.begin(), out.end());
      for (int64_t row = 0; row < c.rows; ++row) {
        if (!f.alive[row]) continue;
        const double d = Distance(f.cols, row, ref.data());
        // Rows at exactly the threshold may fall on either side of the cut, so both comparisons
        // admit equality. With one value per column each row lies at the threshold.
        if (std::binary_search(out.begin(), out.end(), row)) {
          EXPECT_GE(d, threshold);
        } else {
          EXPECT_LE(d, threshold);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zev::tavelorn
