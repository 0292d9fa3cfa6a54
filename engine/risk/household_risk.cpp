/*
 * Turns the members' individual risks into one risk per household and table, then serves
 * histogram, threshold and frequency queries from the stored results. CalculateBaseHouseholdRisk
 * must succeed first, because the three queries only read what it leaves in each household's
 * Risks, at the table's ordinal. It tries a multi-threaded pass over the file and falls back to
 * reading in sequence, which also settles the error code. Both routes gather one household's
 * member risks in a shared buffer and combine them with ComputeHouseholdRisk. The queries take
 * logarithms only of positive risks, since a household can have risk 0.
 */
#include "engine/risk/household_risk.h"

#include <algorithm>
#include <cmath>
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

// The households exist as ComputeTables made them.
bool HouseholdsMade(const EngineState& st) {
  return st.nHouseholds > 0 && static_cast<int64_t>(st.Households.size()) == st.nHouseholds;
}

// Declared table (from 0) whose table in use is a ready risk table, with
// its risk ordinal inside every household's risks; -1 otherwise.
int32_t ReadyHouseholdTable(const EngineState& st, int32_t tableIndex, int32_t& ordinal) {
  const int32_t t = RiskTableNumber(st, tableIndex);
  if (t < 0 || !TablesCounted(st) || !RiskTableReady(st, TableInUse(st, t))) return -1;
  ordinal = RiskOrdinal(st, t);
  if (ordinal < 0) return -1;
  // Later code indexes Risks with this ordinal unchecked, so one household with too short a list
  // rejects the table. With no households the loop passes trivially, which is why callers also
  // test HouseholdsMade.
  for (const HouseholdInfo& household : st.Households) {
    if (static_cast<size_t>(ordinal) >= household.Risks.size()) return -1;
  }
  return t;
}

// One risk table of the household pass: its table in use and the risks of
// its cells as records reach them.
struct PassTable {
  const TableInfo* table = nullptr;
  int32_t ordinal = 0;
  int32_t missingPos[kMaxTableDim] = {};
  // Null until CalculateBaseHouseholdRisk has built the caches; RecordTableRisks dereferences it
  // without a test.
  CellRiskCache* cache = nullptr;
};

// RecordTableRisks: the current record's risk in each pass table into
// risks[k * members + member].
void RecordTableRisks(const EngineState& st, std::vector<PassTable>& tables, int32_t member,
                      int32_t members, std::vector<double>& risks) {
  int32_t positions[kMaxTableDim];
  for (size_t k = 0; k < tables.size(); ++k) {
    PassTable& pt = tables[k];
    double risk = 0.0;
    int64_t index = 0;
    bool withMissing = false;
    // RecordCell fills positions, index and withMissing from the current codes in st, so the
    // record's codes must be set beforehand. The count is read only after it succeeds, as index
    // means nothing otherwise.
    if (RecordCell(st, *pt.table, pt.missingPos, positions, index, withMissing) &&
        pt.table->Cells[static_cast<size_t>(index)] > 0) {
      risk = pt.cache->Risk(index, positions, withMissing);
    }
    // Each table's members lie side by side, so ComputeHouseholdRisk can take a plain pointer.
    // With 3 members, member 2 of table 1 goes to 1 * 3 + 2 = 5.
    risks[k * static_cast<size_t>(members) + static_cast<size_t>(member)] = risk;
  }
}

}  // namespace

double ComputeHouseholdRisk(const double* r, int32_t n) {
  double risk = 0.0;
  double none = 1.0;  // (1 - r[0]) ... (1 - r[j-1])
  for (int32_t j = 0; j < n; ++j) {
    // Adds the chance that member j is the first one re-identified. For risks 0.5 and 0.2 the sum
    // goes 0.5, then 0.5 + 0.2 * 0.5 = 0.6.
    risk += r[j] * none;
    none *= 1.0 - r[j];
  }
  return risk;
}

bool CalculateBaseHouseholdRisk(EngineState& st, int32_t& ErrorCode) {
  if (st.nHouseholds <= 0) {
    ErrorCode = kErrNoHouseholds;
    return false;
  }
  if (!st.AnyRiskTable) {
    ErrorCode = kErrNoRiskTables;
    return false;
  }
  if (st.ExploredFile.empty()) {
    ErrorCode = kErrNoDataFile;
    return false;
  }
  // The risk tables in table order, each ready, with room for its risk.
  std::vector<PassTable> tables;
  bool ready = TablesCounted(st) && HouseholdsMade(st);
  for (int32_t t = 0; t < st.nTab; ++t) {
    if (!st.Tables[static_cast<size_t>(t)].IsBIR) continue;
    PassTable pt;
    // Failures are gathered instead of returned, so that having no risk table is still reported
    // ahead of tables not being ready. Once ready is false the remaining ordinals stay 0, which
    // does no harm because the function returns before using them.
    ready = ready && ReadyHouseholdTable(st, t + 1, pt.ordinal) >= 0;
    pt.table = &TableInUse(st, t);
    MissingPositions(st.Vars, *pt.table, pt.missingPos);
    tables.push_back(pt);
  }
  if (tables.empty()) {
    ErrorCode = kErrNoRiskTables;
    return false;
  }
  if (!ready) {
    ErrorCode = kErrNoTableInMemory;
    return false;
  }
  // Opened before the threaded attempt, which reads through its own file object; this reader
  // therefore still stands at the start if the sequential pass is needed.
  MicrodataReader reader(st);
  if (!reader.Open(st.ExploredFile)) {
    ErrorCode = kErrFileNotFound;
    return false;
  }
  std::vector<CellRiskCache> caches;
  // The reservation keeps the vector from reallocating while it fills, which would leave the cache
  // pointers already stored in tables dangling.
  caches.reserve(tables.size());
  for (PassTable& pt : tables) {
    caches.emplace_back(st, *pt.table);
    pt.cache = &caches.back();
  }

  // Many threads take the chunks of a file that passes cleanly; anything
  // else is read again in sequence (households it reaches get the same
  // risks again).
  std::vector<double> memberRisks;
  ProgressFloor floor(st.FireUpdateProgress);
  int64_t totalMembers = 0;
  for (const HouseholdInfo& household : st.Households) totalMembers += std::max(household.Size, 0);
  // At least one member must exist, or the first call of next would run past the last household
  // and the record callback would index beyond the list.
  if (const int32_t threads = PassThreads(); threads > 1 && totalMembers > 0) {
    std::vector<ChunkedRiskTable> chunkTables;
    // These entries point into the elements of tables, so that vector must not grow or move while
    // the pass runs.
    for (PassTable& pt : tables) chunkTables.push_back({pt.table, pt.missingPos, pt.cache});
    ChunkedRisks pass(st, chunkTables, threads);
    const size_t nHouseholds = st.Households.size();
    size_t h = 0;
    int32_t members = 0, j = 0;
    bool failed = false;
    // Gives households without members their risks and gets the next one
    // with members ready.
    auto next = [&] {
      for (; h < nHouseholds; ++h) {
        HouseholdInfo& household = st.Households[h];
        members = std::max(household.Size, 0);
        if (members > 0) break;
        for (const PassTable& pt : tables) {
          household.Risks[static_cast<size_t>(pt.ordinal)] = ComputeHouseholdRisk(nullptr, 0);
        }
      }
      memberRisks.assign(tables.size() * static_cast<size_t>(members), 0.0);
      j = 0;
    };
    next();
    const bool read = pass.Run([&](bool found, const double* risks) {
      if (!found) {
        failed = true;
        return false;
      }
      for (size_t k = 0; k < tables.size(); ++k) memberRisks[k * static_cast<size_t>(members) + static_cast<size_t>(j)] = risks[k];
      // The household is finished only when its last member has arrived; until then the callback
      // just asks for another record.
      if (++j < members) return true;
      HouseholdInfo& household = st.Households[h];
      for (size_t k = 0; k < tables.size(); ++k) {
        household.Risks[static_cast<size_t>(tables[k].ordinal)] =
            ComputeHouseholdRisk(memberRisks.data() + k * static_cast<size_t>(members), members);
      }
      ++h;
      // Runs after the risks are stored, because it resets members, j and the buffer for the
      // following household.
      next();
      return h < nHouseholds;
    });
    floor.Raise(pass.ProgressSent());
    // Run also returns true when the file ends early or the callback stops it, so a code not found
    // and households left over are tested separately. Either one leads to the sequential pass.
    if (read && !failed && h == nHouseholds) {
      CountChunkedPass();
      return true;
    }
  }
  RecordCodes codes(st);
  reader.SkipNamesLine();
  std::string_view line;
  int64_t records = 0;
  auto fail = [&](int32_t code) {
    ErrorCode = code;
    return false;
  };
  for (HouseholdInfo& household : st.Households) {
    const int32_t members = std::max(household.Size, 0);
    memberRisks.assign(tables.size() * static_cast<size_t>(members), 0.0);
    for (int32_t j = 0; j < members; ++j) {
      const LineResult got = reader.ReadDataLine(line);
      if (got == LineResult::kWrongLength) return fail(kErrWrongLength);
      if (got == LineResult::kEnd) return fail(reader.Failed() ? kErrFileNotFound : kErrWrongRecord);
      if (++records % 1000 == 0 && st.FireUpdateProgress) {
        st.FireUpdateProgress(
            ProgressPercent(reader.Position(), static_cast<uint64_t>(st.InFileSize)));
      }
      // Sets the current codes in st that RecordTableRisks reads next, so the two calls cannot be
      // swapped.
      if (!codes.Set(st, line)) return fail(kErrWrongRecord);
      RecordTableRisks(st, tables, j, members, memberRisks);
    }
    for (size_t k = 0; k < tables.size(); ++k) {
      household.Risks[static_cast<size_t>(tables[k].ordinal)] =
          ComputeHouseholdRisk(memberRisks.data() + k * static_cast<size_t>(members), members);
    }
  }
  return true;
}

bool GetBHRHistogramData(EngineState& st, int32_t TableIndex, int32_t nClasses,
                         double* ClassLeftValue, int32_t* HHFrequency, int32_t* RecFrequency) {
  int32_t k = -1;
  const int32_t t = ReadyHouseholdTable(st, TableIndex, k);
  if (t < 0 || nClasses < 2 || !HouseholdsMade(st) || ClassLeftValue == nullptr ||
      HHFrequency == nullptr || RecFrequency == nullptr) {
    return false;
  }
  // The bounds of the positive risks; a linear scan gives the ends of the sort.
  double smallest = 0.0, largest = 0.0;
  // Needed because both bounds start at 0, which would otherwise stay the smallest value against
  // positive risks.
  bool any = false;
  for (const HouseholdInfo& household : st.Households) {
    const double risk = household.Risks[static_cast<size_t>(k)];
    // Written as a negation so that a NaN risk is skipped as well.
    if (!(risk > 0.0)) continue;
    if (!any || risk < smallest) smallest = risk;
    if (!any || risk > largest) largest = risk;
    any = true;
  }
  const RiskClasses classes =
      MakeRiskClasses(any ? std::log(smallest) : 0.0, any ? std::log(largest) : 0.0, nClasses);
  TableInfo& table = TableInUse(st, t);
  table.BHRLowerBound = classes.lower;
  table.BHRUpperBound = classes.upper;
  table.BHRClassWidth = classes.width;
  table.BHRnClasses = nClasses;
  ClassLeftValues(classes, ClassLeftValue);
  std::fill(HHFrequency, HHFrequency + nClasses, 0);
  std::fill(RecFrequency, RecFrequency + nClasses, 0);
  for (const HouseholdInfo& household : st.Households) {
    const double risk = household.Risks[static_cast<size_t>(k)];
    // A household of risk 0 has no logarithm: class 0.
    const int32_t cls = risk > 0.0 ? RiskClassOf(classes, std::log(risk)) : 0;
    AddSaturated(HHFrequency[cls], 1);
    AddSaturated(RecFrequency[cls], household.Size);
  }
  return true;
}

bool SetBHRThreshold(EngineState& st, int32_t TableIndex, double BHRThreshold, int32_t& nUnsafeHH,
                     int32_t& nUnsafeRec) {
  int32_t k = -1;
  const int32_t t = ReadyHouseholdTable(st, TableIndex, k);
  if (t < 0 || std::isnan(BHRThreshold)) return false;
  StoreThreshold(st, t, &TableInfo::BHRThreshold, BHRThreshold);
  int32_t households = 0, members = 0;
  for (const HouseholdInfo& household : st.Households) {
    const double risk = household.Risks[static_cast<size_t>(k)];
    // The positive test comes first because ln 0 is minus infinity, which would meet a threshold
    // of minus infinity. With threshold -2, a risk of 0.2 (ln about -1.61) counts and 0.1 (ln
    // about -2.30) does not.
    if (risk > 0.0 && std::log(risk) >= BHRThreshold) {
      AddSaturated(households, 1);
      AddSaturated(members, household.Size);
    }
  }
  nUnsafeHH = households;
  nUnsafeRec = members;
  return true;
}

bool CalculateBHRFreq(const EngineState& st, int32_t TableIndex, bool UseNumOfHH,
                      int32_t nUnsafeHH, int32_t nUnsafeRec, double& ResBHR, int32_t& ErrCode) {
  if (TableIndex < 1 || TableIndex > st.nTab) {
    ErrCode = kErrNoTables;
    return false;
  }
  if (RiskTableNumber(st, TableIndex) < 0) {
    ErrCode = kErrNoRiskTables;
    return false;
  }
  if (st.nHouseholds <= 0) {
    ErrCode = kErrNoHouseholds;
    return false;
  }
  int32_t k = -1;
  if (ReadyHouseholdTable(st, TableIndex, k) < 0 || !HouseholdsMade(st)) return false;
  std::vector<double> risks;
  std::vector<int32_t> weights;  // 1 per household, or its members
  risks.reserve(st.Households.size());
  weights.reserve(st.Households.size());
  for (const HouseholdInfo& household : st.Households) {
    risks.push_back(household.Risks[static_cast<size_t>(k)]);
    weights.push_back(UseNumOfHH ? 1 : std::max(household.Size, 0));
  }
  // The weights are reordered along with the risks, so that each running count still belongs to
  // the risk at its position.
  SortRisksWith(risks, weights);
  const int64_t at = FirstPositionAbove(weights, UseNumOfHH ? nUnsafeHH : nUnsafeRec);
  if (at < 0) return false;
  // With sorted risks 0.1, 0.2, 0.4, weights 2, 3, 1 and a limit of 4, the running count first
  // exceeds it at the second risk (5), so the result is 0.1.
  ResBHR = risks[static_cast<size_t>(at - 1)];
  return true;
}

}  // namespace zev
