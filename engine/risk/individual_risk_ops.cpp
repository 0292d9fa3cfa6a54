/*
 * Turns the risks of a table's cells into figures for a chart and for choosing a threshold. Three
 * of the operations pass ReadyRiskTable, then sum over the list that WalkRiskCells gives them.
 * CalculateBIRFreq reads the data file instead: its records fill a CellRiskCache, through
 * ChunkedRisks on several threads or line by line, and the cached risks are then sorted and
 * searched by count.
 */
#include "engine/risk/individual_risk_ops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/datafile/microdata_reader.h"
#include "engine/datafile/progress_floor.h"
#include "engine/risk/chunked_risks.h"
#include "engine/risk/record_codes.h"
#include "engine/risk/risk_classes.h"
#include "engine/risk/risk_tables.h"
#include "engine/risk/risk_walk.h"
#include "engine/risk/sort_risks.h"
#include "engine/runtime/pass_workers.h"
#include "engine/runtime/progress.h"
#include "engine/tables/unsafe_cells.h"
#include "interfaces/EngineErrors.h"

namespace zev {

namespace {

// Declared table number (from 0) of a ready risk table, or -1.
int32_t ReadyRiskTable(const EngineState& st, int32_t tabIndex) {
  const int32_t t = RiskTableNumber(st, tabIndex);
  if (t < 0 || !TablesCounted(st) || !RiskTableReady(st, TableInUse(st, t))) return -1;
  return t;
}

}  // namespace

bool SetBirThreshold(EngineState& st, int32_t TabIndex, double Threshold, int32_t& nUnsafe) {
  const int32_t t = ReadyRiskTable(st, TabIndex);
  if (t < 0 || std::isnan(Threshold)) return false;
  const std::vector<RiskCell> cells = WalkRiskCells(st, TableInUse(st, t));
  StoreThreshold(st, t, &TableInfo::BIRThreshold, Threshold);
  int32_t unsafe = 0;
  for (const RiskCell& cell : cells) {
    // The walk drops cells of risk 0, so the logarithm is finite. With Threshold -2.3, risk 0.2
    // (ln about -1.61) counts and risk 0.05 (about -3.00) does not.
    if (std::log(cell.risk) >= Threshold) AddSaturated(unsafe, cell.count);
  }
  nUnsafe = unsafe;
  TableInUse(st, t).BIRnUnsafe = nUnsafe;
  return true;
}

bool GetBIRHistogramData(EngineState& st, int32_t TabIndex, int32_t nClasses,
                         double* ClassLeftValue, double& Ksi, int32_t* Frequency) {
  const int32_t t = ReadyRiskTable(st, TabIndex);
  if (t < 0 || nClasses < 2 || ClassLeftValue == nullptr || Frequency == nullptr) return false;
  const std::vector<RiskCell> cells = WalkRiskCells(st, TableInUse(st, t));

  double lower = DBL_MAX, upper = -DBL_MAX;
  for (const RiskCell& cell : cells) {
    const double lr = std::log(cell.risk);
    if (lr > upper) upper = lr;
    if (lr < lower) lower = lr;
  }
  // Without cells the start values would remain and give a width of minus infinity; two zeros make
  // the width and bounds 0.
  if (cells.empty()) lower = upper = 0.0;
  // With lower -4, upper 0 and 4 classes the width is 1: ln risk -2.5 falls in class 1, and the
  // upper end 0 in class 3.
  const RiskClasses classes = MakeRiskClasses(lower, upper, nClasses);
  TableInfo& table = TableInUse(st, t);
  table.BIRLowerBound = classes.lower;
  table.BIRUpperBound = classes.upper;
  table.BIRClassWidth = classes.width;
  table.BIRnClasses = nClasses;
  ClassLeftValues(classes, ClassLeftValue);

  std::fill(Frequency, Frequency + nClasses, 0);
  double sum = 0.0;
  for (const RiskCell& cell : cells) {
    AddSaturated(Frequency[RiskClassOf(classes, std::log(cell.risk))], cell.fk);
    sum += cell.fk * cell.risk;
  }
  Ksi = st.nRecords > 0 ? sum / st.nRecords : 0.0;
  return true;
}

bool ComputeBIRRateThreshold(const EngineState& st, int32_t TableIndex, double risk,
                             double& ReIdentRate) {
  const int32_t t = ReadyRiskTable(st, TableIndex);
  // std::min below returns its first argument when the second is NaN, so NaN would act as no cap.
  if (t < 0 || std::isnan(risk)) return false;
  double sum = 0.0;
  for (const RiskCell& cell : WalkRiskCells(st, TableInUse(st, t))) {
    // Example: fk 4 at risk 0.5 and fk 10 at risk 0.05, capped at 0.2, sum to 0.8 + 0.5 = 1.3;
    // over 100 records the rate is 0.013.
    sum += cell.fk * std::min(cell.risk, risk);
  }
  ReIdentRate = st.nRecords > 0 ? sum / st.nRecords : 0.0;
  return true;
}

bool CalculateBIRFreq(EngineState& st, int32_t TableIndex, int32_t nUnsafe, double& BIRResult,
                      int32_t& ErrorCode) {
  // RiskTableNumber answers -1 for a bad index too, so this test is what keeps the two error codes
  // apart.
  if (TableIndex < 1 || TableIndex > st.nTab) {
    ErrorCode = kErrNoTables;
    return false;
  }
  const int32_t t = RiskTableNumber(st, TableIndex);
  if (t < 0) {
    ErrorCode = kErrNoRiskTables;
    return false;
  }
  const TableInfo& table = TableInUse(st, t);
  if (st.ExploredFile.empty()) {
    ErrorCode = kErrNoDataFile;
    return false;
  }
  if (!TablesCounted(st) || !RiskTableReady(st, table)) {
    ErrorCode = kErrNoTableInMemory;
    return false;
  }
  MicrodataReader reader(st);
  if (!reader.Open(st.ExploredFile)) {
    ErrorCode = kErrFileNotFound;
    return false;
  }

  int32_t missingPos[kMaxTableDim], positions[kMaxTableDim];
  MissingPositions(st.Vars, table, missingPos);
  // Many threads take the chunks of a file that passes cleanly; anything
  // else is read again in sequence with fresh risks.
  auto cachePtr = std::make_unique<CellRiskCache>(st, table);
  bool chunked = false;
  ProgressFloor floor(st.FireUpdateProgress);
  if (const int32_t threads = PassThreads(); threads > 1) {
    ChunkedRisks pass(st, {{&table, missingPos, cachePtr.get()}}, threads);
    chunked = pass.Run([](bool, const double*) { return true; });
    floor.Raise(pass.ProgressSent());
    if (chunked) {
      CountChunkedPass();
    } else {
      // Known would otherwise return risks stored by the failed pass, even for cells that the
      // sequential read does not reach.
      cachePtr = std::make_unique<CellRiskCache>(st, table);
    }
  }
  // Bound only now, because the replacement above destroys the first cache.
  CellRiskCache& cache = *cachePtr;
  if (!chunked) {
    RecordCodes codes(st);
    reader.SkipNamesLine();
    std::string_view line;
    int64_t records = 0;
    for (;;) {
      const LineResult got = reader.ReadDataLine(line);
      if (got == LineResult::kEnd) break;
      if (got == LineResult::kWrongLength) return false;
      if (++records % 1000 == 0 && st.FireUpdateProgress) {
        st.FireUpdateProgress(
            ProgressPercent(reader.Position(), static_cast<uint64_t>(st.InFileSize)));
      }
      if (!codes.Set(st, line)) continue;
      int64_t index = 0;
      bool withMissing = false;
      if (!RecordCell(st, table, missingPos, positions, index, withMissing)) continue;
      // The list built below leaves out cells without a count, so their risk would be worked out
      // for nothing.
      if (table.Cells[static_cast<size_t>(index)] <= 0) continue;
      cache.Risk(index, positions, withMissing);
    }
    if (reader.Failed()) {
      // A read error part way is no end of the file: risks would be missing.
      ErrorCode = kErrFileNotFound;
      return false;
    }
  }
  reader.Close();

  // The non-empty cells in index order: a cell no record reached keeps 0.
  std::vector<double> risks;
  std::vector<int32_t> counts;
  for (int64_t index = 0; index < table.nCells; ++index) {
    const int32_t count = table.Cells[static_cast<size_t>(index)];
    if (count <= 0) continue;
    risks.push_back(std::max(cache.Known(index), 0.0));
    counts.push_back(count);
  }
  // Cells of risk 0 come to the front, so their counts use up nUnsafe before those of riskier
  // cells.
  SortRisksWith(risks, counts);
  // Example: sorted counts 3, 4, 5 with nUnsafe 5 run to 3, then 7, so at is 1 and the result is
  // risks[0]. A found position is at least 1, which keeps at - 1 in range.
  const int64_t at = FirstPositionAbove(counts, nUnsafe);
  if (at < 0) return false;
  BIRResult = risks[static_cast<size_t>(at - 1)];
  return true;
}

}  // namespace zev
