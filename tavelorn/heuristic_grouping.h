// The grouping step of the multivariate heuristic for one column group: on a
// block of standardised values (rows move together with their record
// numbers) it forms the groups of k rows around the rows farthest from the
// centroid and from each other, leaving group g at positions g*k.. of the
// block.
//
// One call handles up to 10^6 rows, so every scan over the remaining rows
// counts: per pass of two groups there are three distance passes (the
// farthest row from the centroid, its farthest partner, which also gives the
// distances to the first seed, and the distances to the other seed), each
// split over the worker pool. The k-1 nearest rows of a seed come from the
// 2k smallest (distance, position) pairs selected in the same pass; a swap
// moves at most one unpicked row and only to a later position, so the true
// nearest row is always among them.
//
// The block is held column after column, so that the scans take four rows
// at a time, each lane doing exactly the steps of the one-row distance (same
// operations in the same column order, hence the same bits). The centroid is
// one chain of additions per column and stays sequential: it bounds the
// speed once the scans are spread over threads.
//
// Scans cost about n^2 / k distances: 10^6 rows take minutes. Blocks of
// thousands of rows and a few columns therefore go through a kd-tree of the
// rows instead (row_tree.h, heuristic_grouping_indexed.cpp), with the same
// exchanges in the same order, the same progress and the same bits; the
// sequential centroid is then computed only in the rare passes where its
// last bits decide. 10^6 x 3 columns, k = 3 take about 10 s.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavelorn/progress_fn.h"
#include "tavelorn/row_tree.h"
#include "tavelorn/worker_pool.h"

namespace zev::tavelorn {

// Scans over fewer values than this (rows x columns) run on the caller alone:
// handing them out would cost more than it saves. Longer scans are cut into
// chunks of about a quarter of it, at most kChunksPerSlot per pool slot.
// Tests lower it to reach the split scans, and many chunks, on small data.
inline constexpr int64_t kDefaultParallelScanMinimum = 24000;
inline constexpr int kChunksPerSlot = 8;
void SetParallelScanMinimum(int64_t values);

// When a block is grouped through the row tree (row_tree.h) rather than by
// full scans. The tree pays from a few thousand rows on, for a few columns,
// and where rows do not pile up on a few distinct value tuples (with huge tie
// sets every search gathers all equal rows, which the scans do faster). The
// choice never changes the result; tests change it to reach both ways.
struct GroupingIndexTuning {
  // Measured (tavelorn_bench crossover, k = 3): the tree is level with the
  // scans at about 3,000 rows for 3 columns and 6,000 for 5.
  int64_t minimum_rows = 4000;                   // up to 3 columns
  int64_t minimum_rows_over_three_columns = 8000;
  int32_t maximum_columns = 5;
  int64_t maximum_rows_per_tuple = 1000;  // on average over the block
};
// What the indexed way did, added up while counting is on (tests).
struct GroupingIndexCounts {
  int64_t indexed_blocks = 0;
  int64_t scanned_blocks = 0;
  int64_t exact_centroids = 0;  // the sequential centroid was needed to decide
  int64_t shell_builds = 0;     // the list of outermost rows taken from the tree
  int64_t tree_rival_searches = 0;  // passes where the list could not decide
};
// Tests only, not thread-safe.
void SetGroupingIndexTuning(const GroupingIndexTuning& tuning,
                            GroupingIndexCounts* counts = nullptr);

class HeuristicGrouping {
 public:
  // Takes all working storage for blocks of up to `rows` rows and
  // `max_columns` columns (throws std::bad_alloc before anything changes).
  HeuristicGrouping(int64_t rows, int32_t max_columns, int32_t k, WorkerPool& pool);

  // The block: `columns` columns of rows standardised values each, column
  // after column (Column(c)[pos]), and the record number of each row. Fill
  // them before Form; Form leaves the rows in group order.
  double* Column(int32_t c) { return values_.data() + static_cast<size_t>(c) * rows_; }
  int64_t* Records() { return records_.data(); }

  // Forms the groups of a block of `columns` columns. progress_base and
  // progress_total give the reported value: (progress_base + rows grouped)
  // * 100 / progress_total, once per pass that forms two groups.
  void Form(int32_t columns, double progress_base, double progress_total,
            const ProgressFn& progress);

 private:
  struct Candidate {
    double distance;
    int64_t pos;
    bool operator<(const Candidate& other) const {
      return distance < other.distance || (distance == other.distance && pos < other.pos);
    }
  };
  struct Farthest {
    double distance = 0.0;
    int64_t pos = -1;
  };

  // Copies the values of the row at pos to out (columns_ values).
  void CopyRow(int64_t pos, double* out) const;
  void SwapRows(int64_t a, int64_t b);
  void ComputeCentroid(int64_t start);
  // Farthest row from `ref` (columns_ values) in start..rows-1 (first of
  // equal maxima, start when all are at distance 0); with store, the
  // distances go to to_r_.
  int64_t FindFarthest(const double* ref, int64_t start, bool store);
  // Candidates at positions first..rows-1 with distance below bound:
  // distances to the row at seed, or taken from to_r_ when use_stored.
  void SelectCandidates(int64_t seed, int64_t first, double bound, bool use_stored);
  // Gathers the k-1 rows of the group whose seed is at `seed`.
  void Gather(int64_t seed, double bound, int64_t r_record, int64_t& last_found);
  // Runs fn(begin, end, chunk) over first..rows-1, cut into ascending chunks
  // run on the pool when the range is long enough; returns the chunk count.
  template <typename Fn>
  int ForRange(int64_t first, Fn&& fn);

  // ---- The indexed way (see heuristic_grouping_indexed.cpp) ----
  // Exact running sums of the rows left, per column: a double-double and the
  // same of the absolute values.
  struct ExactSum {
    double high = 0.0;
    double low = 0.0;
    double abs_high = 0.0;
    double abs_low = 0.0;
  };
  // The columns a tree for blocks of this shape needs room for, 0 when no
  // block of it would use the tree.
  static int32_t IndexWidth(int64_t rows, int32_t max_columns);
  bool IndexPays() const;
  // Rows in the shell list: the farthest-from-centroid search scans it every
  // pass, and a longer list needs taking anew less often (measured at 3 x
  // 10^5 rows, 3 columns: 300 to 700 rows about equal, 1,500 and 3,000 rows
  // a quarter slower).
  static constexpr size_t kShellRows = 700;
  void FormIndexed(double progress_base, double progress_total, const ProgressFn& progress);
  void SwapIndexed(int64_t a, int64_t b);
  // Takes the row at pos out of the tree and the sums.
  void Retire(int64_t pos);
  int64_t FarthestFromCentroid(int64_t start);
  // The rivals from the shell list, taken anew when needed; false when even
  // a new list cannot rule out the rows outside it.
  bool ShellRivals();
  void BuildShell();
  void GatherIndexed(int64_t seed, double bound, int64_t& last_found);

  int64_t rows_;
  int32_t columns_ = 0;
  int32_t k_;
  WorkerPool& pool_;
  std::vector<double> values_;      // column after column, rows_ values each
  std::vector<int64_t> records_;
  std::vector<double> to_r_;        // distance of each row to the current r row
  std::vector<double> centroid_;
  std::vector<double> ref_row_;     // the row distances are measured to
  std::vector<const double*> column_ptrs_;  // Column(c) for each column of the block
  std::vector<Farthest> farthest_;  // one per chunk
  std::vector<std::vector<Candidate>> chunk_candidates_;  // bounded heaps, one per chunk
  std::vector<Candidate> candidates_;
  size_t candidate_limit_;

  std::unique_ptr<RowTree> tree_;         // only for blocks the tree may pay for
  int32_t tree_width_ = 0;                // the columns tree_ has room for
  std::vector<int64_t> row_at_;           // tree row at each position
  std::vector<int64_t> pos_of_;           // position of each tree row
  std::vector<ExactSum> sums_;            // per column, over the rows left
  std::vector<double> initial_abs_;       // per column: the sum of |x| over the block
  int64_t sum_updates_ = 0;               // additions into sums_ since Form began
  std::vector<double> centroid_low_;      // the box the sequential centroid lies in
  std::vector<double> centroid_high_;
  std::vector<RowTree::Rival> rivals_;
  // The shell list: rows that were farthest from shell_center_. Every row
  // left out was at most shell_threshold_ from it (-1: none was left out).
  std::vector<int64_t> shell_;
  std::vector<double> shell_center_;
  double shell_threshold_ = -1.0;
  bool shell_ready_ = false;
  std::vector<RowTree::Candidate> tree_candidates_;
};

}  // namespace zev::tavelorn
