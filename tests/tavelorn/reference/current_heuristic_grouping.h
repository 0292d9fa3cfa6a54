// The grouping step as it was before the index (see current_routines.h).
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
#pragma once

#include <cstdint>
#include <vector>

#include "tavelorn/progress_fn.h"
#include "tavelorn/worker_pool.h"

namespace zev::tavelorn::current {

// Scans over fewer values than this (rows x columns) run on the caller alone:
// handing them out would cost more than it saves. Longer scans are cut into
// chunks of about a quarter of it, at most kChunksPerSlot per pool slot.
// Tests lower it to reach the split scans, and many chunks, on small data.
inline constexpr int64_t kDefaultParallelScanMinimum = 24000;
inline constexpr int kChunksPerSlot = 8;
void SetParallelScanMinimum(int64_t values);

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
};

}  // namespace zev::tavelorn::current
