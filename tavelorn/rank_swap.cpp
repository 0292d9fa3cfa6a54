#include "tavelorn/rank_swap.h"

#include <algorithm>

#include "tavelorn/sort_values.h"

namespace zev::tavelorn {

namespace {

// Nearest free position at or beside a given one, in one direction. Node x
// stands for position x - offset; a free node is its own root, a taken node
// points to its neighbour in the search direction. The sentinel node at the
// far end is never taken.
class FreeFinder {
 public:
  FreeFinder(int64_t count) : parent_(count + 1) {
    for (int64_t x = 0; x <= count; ++x) parent_[x] = x;
  }
  int64_t Find(int64_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];  // path halving
      x = parent_[x];
    }
    return x;
  }
  void Take(int64_t x, int64_t neighbour) { parent_[x] = neighbour; }

 private:
  std::vector<int64_t> parent_;
};

}  // namespace

std::vector<int64_t> PairRanks(int64_t n, int32_t perc, Random15& random,
                               const SeedSource& seeds) {
  random.Seed(seeds.Next());
  std::vector<int64_t> partner(n, -1);
  const int64_t maxd = n * static_cast<int64_t>(perc) / 100;
  if (maxd == 0) {
    for (int64_t i = 0; i < n; ++i) partner[i] = i;
    return partner;
  }
  // down: node x + 1 is position x, node 0 the sentinel below position 0.
  // up: node x is position x, node n the sentinel above position n - 1.
  FreeFinder down(n);
  FreeFinder up(n);
  auto take = [&](int64_t pos) {
    down.Take(pos + 1, pos);
    up.Take(pos, pos + 1);
  };
  for (int64_t i = 0; i < n; ++i) {
    if (partner[i] != -1) continue;
    const int64_t t = static_cast<int64_t>(random.Next()) * maxd / 32768;
    const int64_t j0 = std::min(i + 1 + t, n - 1);
    int64_t j = -1;
    if (j0 == i) {
      j = i;  // the last position, still free
    } else {
      const int64_t below = down.Find(j0 + 1) - 1;  // largest free <= j0
      if (below >= i + 1) {
        j = below;
      } else {
        const int64_t above = up.Find(j0);  // smallest free >= j0
        if (above <= std::min(n - 1, i + maxd)) j = above;
      }
    }
    if (j < 0) j = i;
    partner[i] = j;
    partner[j] = i;
    take(i);
    if (j != i) take(j);
  }
  return partner;
}

int32_t RankSwap(DataMatrix& matrix, int32_t perc, Random15& random, const SeedSource& seeds) {
  if (perc < 0 || perc > 100) return 0;
  const int64_t n = matrix.rows;
  if (n < 2) return -1;
  if (matrix.cols < 1) return -2;
  std::vector<double> result(matrix.values.size());
  std::vector<double> sorted(n);
  std::vector<int64_t> recs(n);
  for (int32_t col = 0; col < matrix.cols; ++col) {
    for (int64_t row = 0; row < n; ++row) {
      sorted[row] = matrix.At(row, col);
      recs[row] = row;
    }
    SortValuesWithIndex(sorted.data(), recs.data(), 0, n - 1);
    const std::vector<int64_t> partner = PairRanks(n, perc, random, seeds);
    // Rank position i receives the value of rank partner(i), and the value
    // goes back to the record numbered at position i.
    for (int64_t i = 0; i < n; ++i) {
      result[static_cast<size_t>(recs[i]) * matrix.cols + col] = sorted[partner[i]];
    }
  }
  matrix.values.swap(result);
  return 1;
}

}  // namespace zev::tavelorn
