// The record passes of the risk model on all threads: chunks of the file are
// read and each record's codes looked up and its risk in every pass table
// worked out on any thread (the tables' risk caches are shared; a cell's risk
// depends on the cell alone); the calling thread then takes the records in
// file order, raising progress after every 1000th as the sequential pass
// does. Used only for a file that passes cleanly: a record of the wrong
// length, a failed read or anything left uncertain makes Run return false
// with nothing of the pass's answer changed, and the pass then reads the file
// in sequence, which gives every answer as it always has.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/risk/risk_walk.h"

namespace zev {

// One table of a chunked risk pass.
struct ChunkedRiskTable {
  const TableInfo* table = nullptr;
  const int32_t* missingPos = nullptr;  // kMaxTableDim positions
  CellRiskCache* cache = nullptr;
};

class ChunkedRisks {
 public:
  ChunkedRisks(EngineState& st, std::vector<ChunkedRiskTable> tables, int32_t threads);
  ~ChunkedRisks();

  // Per record in file order (names line left out), on the calling thread:
  // record(found, risks) with found false when its codes could not all be
  // looked up (the sequential pass's SetRecordCodes failing), else risks the
  // record's risk in each table (0 when it reaches no counted cell). record
  // returns false to stop the pass there (nothing after that record is
  // taken). Afterwards the variables' current codes are those the sequential
  // pass leaves: the codes of the last record taken, looked up again.
  bool Run(const std::function<bool(bool found, const double* risks)>& record);

  // Highest progress percentage raised (-1: none).
  int16_t ProgressSent() const { return sent_; }

 private:
  EngineState& st_;
  std::vector<ChunkedRiskTable> tables_;
  int32_t threads_;
  int16_t sent_ = -1;
};

}  // namespace zev
