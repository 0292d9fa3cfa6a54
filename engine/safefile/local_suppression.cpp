#include "engine/safefile/local_suppression.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/risk/risk_tables.h"
#include "engine/tables/cell_walk.h"
#include "engine/tables/sub_tables.h"
#include "engine/tables/unsafe_cells.h"

namespace zev {

namespace {

// The heuristic B's running minimum starts here: a variable that costs as
// much or more is chosen only as the combination's first variable.
constexpr double kNoCost = 100000.0;

// A cost difference below this is no difference: A wins.
constexpr double kCostMargin = 0.1;

// What a cell of a risk table means for flagging, worked out when a record
// first reaches it.
enum RiskCellState : uint8_t {
  kRiskUnknown = 0,
  kRiskSafe,       // no count, no frequencies or risk 0: never flagged
  kRiskUnsafe,     // individual risk at or above the threshold: always flagged
  kRiskHousehold,  // below it: flagged by the household's risk
};

}  // namespace

// One unique sub-table taking part in suppression, with what the flagging
// needs of it per record.
struct LocalSuppression::Combination {
  int32_t nDim = 0;
  int32_t vars[kMaxTableDim] = {};
  int32_t sizes[kMaxTableDim] = {};
  int64_t strides[kMaxTableDim] = {};
  int32_t missingPos[kMaxTableDim] = {};
  const int32_t* cells = nullptr;  // counts of the sub-table's cells
  // Frequency tables: per cell 1 when a record in it is unsafe (count 1 to
  // the threshold, no code missing). Shared by the copies of a run.
  std::shared_ptr<const std::vector<char>> unsafe;
  CellRiskCache* risk = nullptr;   // risk tables only
  // Risk tables: RiskCellState per cell, shared by the copies of a run (a
  // cell's state depends on the cell alone, so threads that work it out at
  // once store the same value).
  std::shared_ptr<std::vector<std::atomic<uint8_t>>> states;
  double birThreshold = 0.0;       // of the table it comes from, ln scale
  double bhrThreshold = 0.0;
  int32_t ordinal = -1;            // household risks' place of that table
  // The household whose risk in that table was compared last (households'
  // records come together), and whether it reached the threshold.
  int32_t household = -1;
  bool householdUnsafe = false;
};

namespace {

// Per cell of a frequency table in index order: 1 when its count is 1 to
// threshold and none of its positions is at or after its dimension's
// missing position.
std::vector<char> UnsafeCells(const TableInfo& cells, const int32_t* missingPos,
                              int32_t threshold) {
  std::vector<char> unsafe(static_cast<size_t>(cells.nCells), 0);
  CellOdometer odometer(cells.Sizes, cells.nDim);
  const int32_t* positions = odometer.Positions();
  for (int64_t index = 0; index < cells.nCells; ++index, odometer.Advance()) {
    const int32_t n = cells.Cells[static_cast<size_t>(index)];
    if (n <= 0 || n > threshold) continue;
    bool withMissing = false;
    for (int32_t d = 0; d < cells.nDim; ++d) {
      if (positions[d] >= missingPos[d]) withMissing = true;
    }
    unsafe[static_cast<size_t>(index)] = !withMissing;
  }
  return unsafe;
}

}  // namespace

void ComputeEntropies(EngineState& st) {
  int32_t missingPos[kMaxTableDim];
  for (int32_t v = 0; v < st.nVar; ++v) {
    VariableInfo& var = st.Vars[static_cast<size_t>(v)];
    if (!var.IsCategorical) continue;
    var.Entropy = 0.0;
    for (const SubTableInfo& sub : st.SubTables) {
      if (sub.nDim != 1 || sub.TabVars[0] != v) continue;
      const TableInfo& cells = SubTableCells(st, sub);
      if (!cells.HasCells()) break;
      MissingPositions(st.Vars, cells, missingPos);
      double n = 0.0, sum = 0.0;
      for (int32_t c = 0; c < missingPos[0]; ++c) {
        const double count = cells.Cells[static_cast<size_t>(c)];
        if (count <= 0.0) continue;
        n += count;
        sum += count * std::log(count);
      }
      if (n > 0.0) var.Entropy = std::log2(n) - sum / (n * std::log(2.0));
      break;
    }
  }
}

void MarkPramSubTables(EngineState& st) {
  for (SubTableInfo& sub : st.SubTables) {
    bool pram = false;
    for (int32_t d = 0; d < sub.nDim; ++d) {
      if (st.Vars[static_cast<size_t>(sub.TabVars[d])].DoPram) pram = true;
    }
    sub.RecordFlag1 = sub.IsUnique != 0 && pram;
  }
}

double SuppressionCost(const VariableInfo& var, int32_t members, int32_t hhOption, bool withPrior,
                       bool withEntropy) {
  const double weight = hhOption != 0 && var.IsHHVar ? members : 1;
  double cost = 0.0;
  if (withPrior) cost += weight * var.SuppressWeight;
  if (withEntropy) cost += weight * var.Entropy;
  return cost;
}

LocalSuppression::LocalSuppression(const EngineState& st, bool withPrior, bool withEntropy,
                                   int32_t hhOption)
    : st_(st), withPrior_(withPrior), withEntropy_(withEntropy), hhOption_(hhOption) {
  combosOf_.resize(static_cast<size_t>(st.nVar));
  for (int32_t v = 0; v < st.nVar; ++v) {
    if (st.Vars[static_cast<size_t>(v)].IsCategorical) categorical_.push_back(v);
  }
  for (const SubTableInfo& sub : st.SubTables) {
    if (sub.IsUnique == 0 || sub.RecordFlag1) continue;
    const TableInfo& cells = SubTableCells(st, sub);
    if (!cells.HasCells()) continue;
    Combination c;
    c.nDim = sub.nDim;
    for (int32_t d = 0; d < sub.nDim; ++d) {
      c.vars[d] = sub.TabVars[d];
      c.sizes[d] = cells.Sizes[d];
    }
    CellStrides(cells, c.strides);
    MissingPositions(st.Vars, cells, c.missingPos);
    c.cells = cells.Cells.data();
    if (!cells.IsBIR) {
      c.unsafe = std::make_shared<const std::vector<char>>(UnsafeCells(cells, c.missingPos, sub.Threshold));
    }
    if (cells.IsBIR) {
      const TableInfo& from = st.Tables[static_cast<size_t>(sub.TableIdx)];
      const int32_t declared = sub.TableIdx >= st.nTab ? sub.TableIdx - st.nTab : sub.TableIdx;
      c.birThreshold = from.BIRThreshold;
      c.bhrThreshold = from.BHRThreshold;
      c.ordinal = RiskOrdinal(st, declared);
      caches_.push_back(std::make_shared<CellRiskCache>(st, cells));
      c.risk = caches_.back().get();
      c.states = std::make_shared<std::vector<std::atomic<uint8_t>>>(static_cast<size_t>(cells.nCells));
    }
    const auto at = static_cast<int32_t>(combos_.size());
    for (int32_t d = 0; d < c.nDim; ++d) combosOf_[static_cast<size_t>(c.vars[d])].push_back(at);
    combos_.push_back(c);
  }
  flagged_.assign(combos_.size(), 0);
  suppressed_.assign(static_cast<size_t>(st.nVar), 0);
  flaggedCount_.assign(static_cast<size_t>(st.nVar), 0);
}

LocalSuppression::LocalSuppression(const LocalSuppression& other) = default;

LocalSuppression::~LocalSuppression() = default;

char LocalSuppression::RiskFlag(Combination& c, int64_t index, const int32_t* positions,
                                int32_t members, int32_t household) {
  std::atomic<uint8_t>& known = (*c.states)[static_cast<size_t>(index)];
  uint8_t state = known.load(std::memory_order_relaxed);
  if (state == kRiskUnknown) {
    state = kRiskSafe;
    if (c.cells[index] > 0) {
      bool withMissing = false;
      for (int32_t d = 0; d < c.nDim; ++d) {
        if (positions[d] >= c.missingPos[d]) withMissing = true;
      }
      const double r = c.risk->Risk(index, positions, withMissing);
      if (r > 0.0) state = std::log(r) >= c.birThreshold ? kRiskUnsafe : kRiskHousehold;
    }
    known.store(state, std::memory_order_relaxed);
  }
  if (state == kRiskUnsafe) return 1;
  if (state != kRiskHousehold || household < 0 || c.ordinal < 0 ||
      static_cast<size_t>(household) >= st_.Households.size()) {
    return 0;
  }
  // Flagged when the household's risk H and members times the cell's risk
  // both reach the household threshold.
  if (household != c.household) {
    const auto& risks = st_.Households[static_cast<size_t>(household)].Risks;
    c.household = household;
    c.householdUnsafe = static_cast<size_t>(c.ordinal) < risks.size() &&
                        std::log(risks[static_cast<size_t>(c.ordinal)]) >= c.bhrThreshold;
  }
  if (!c.householdUnsafe) return 0;
  return std::log(members * c.risk->Known(index)) >= c.bhrThreshold;
}

int32_t LocalSuppression::FlagUnsafeCombinations(const int32_t* curCode, int32_t members,
                                                 int32_t household) {
  curCode_ = curCode;
  nFlagged_ = 0;
  int32_t positions[kMaxTableDim];
  for (size_t k = 0; k < combos_.size(); ++k) {
    Combination& c = combos_[k];
    char flag = 0;
    int64_t index = 0;
    bool inside = true;
    for (int32_t d = 0; d < c.nDim; ++d) {
      const int32_t pos = curCode_[static_cast<size_t>(c.vars[d])];
      if (pos < 0 || pos >= c.sizes[d]) {
        inside = false;
        break;
      }
      positions[d] = pos;
      index += pos * c.strides[d];
    }
    if (inside) {
      flag = c.risk == nullptr ? (*c.unsafe)[static_cast<size_t>(index)]
                               : RiskFlag(c, index, positions, members, household);
    }
    flagged_[k] = flag;
    nFlagged_ += flag;
  }
  return nFlagged_;
}

double LocalSuppression::Cost(int32_t v, int32_t members) const {
  return SuppressionCost(st_.Vars[static_cast<size_t>(v)], members, hhOption_, withPrior_,
                         withEntropy_);
}

void LocalSuppression::SuppressVariable(int32_t v) {
  const VariableInfo& var = st_.Vars[static_cast<size_t>(v)];
  suppressed_[static_cast<size_t>(v)] = 1;
  // Combinations holding only the related variable stay flagged.
  if (var.RelatedVar >= 0 && var.RelatedVar < st_.nVar) {
    suppressed_[static_cast<size_t>(var.RelatedVar)] = 1;
  }
  for (const int32_t k : combosOf_[static_cast<size_t>(v)]) {
    if (flagged_[static_cast<size_t>(k)]) {
      flagged_[static_cast<size_t>(k)] = 0;
      --nFlagged_;
    }
  }
}

void LocalSuppression::ClearSuppressed() {
  std::fill(suppressed_.begin(), suppressed_.end(), 0);
  std::fill(flaggedCount_.begin(), flaggedCount_.end(), 0);
}

double LocalSuppression::SuppressByCoverage(int32_t members, std::vector<int32_t>& list) {
  double cost = 0.0;
  while (nFlagged_ > 0) {
    std::fill(flaggedCount_.begin(), flaggedCount_.end(), 0);
    for (size_t k = 0; k < combos_.size(); ++k) {
      if (!flagged_[k]) continue;
      const Combination& c = combos_[k];
      for (int32_t d = 0; d < c.nDim; ++d) ++flaggedCount_[static_cast<size_t>(c.vars[d])];
    }
    int32_t choice = -1, most = 0;
    double priorMin = 0.0, entropyMin = 0.0;
    for (const int32_t v : categorical_) {
      const VariableInfo& var = st_.Vars[static_cast<size_t>(v)];
      const double weight = hhOption_ != 0 && var.IsHHVar ? members : 1;
      const double prior = weight * var.SuppressWeight;
      const double entropy = weight * var.Entropy;
      const int32_t count = flaggedCount_[static_cast<size_t>(v)];
      if (count > most) {
        choice = v;
        most = count;
        priorMin = prior;
        entropyMin = entropy;
      } else if (choice >= 0 && count == most) {
        if (withPrior_ && prior < priorMin) {
          choice = v;
          priorMin = prior;
        }
        if (withEntropy_ && entropy < entropyMin) {
          choice = v;
          entropyMin = entropy;
        }
      }
    }
    if (choice < 0) break;  // a flagged combination always holds a variable
    SuppressVariable(choice);
    list.push_back(choice);
    cost += Cost(choice, members);
  }
  return cost;
}

double LocalSuppression::SuppressByDimension(int32_t members, std::vector<int32_t>& list) {
  double cost = 0.0;
  // Up to ten variables: a record unsafe only in a combination of ten must
  // lose a value too.
  for (int32_t d = 2; d <= kMaxTableDim && nFlagged_ > 0; ++d) {
    for (size_t k = 0; k < combos_.size(); ++k) {
      const Combination& c = combos_[k];
      if (c.nDim != d || !flagged_[k]) continue;
      double minimum = kNoCost;
      int32_t choice = c.vars[0];
      for (int32_t j = 0; j < c.nDim; ++j) {
        const VariableInfo& var = st_.Vars[static_cast<size_t>(c.vars[j])];
        const double weight = hhOption_ != 0 && var.IsHHVar ? members : 1;
        if (withPrior_ && weight * var.SuppressWeight < minimum) {
          choice = c.vars[j];
          minimum = weight * var.SuppressWeight;
        }
        if (withEntropy_ && weight * var.Entropy < minimum) {
          choice = c.vars[j];
          minimum = weight * var.Entropy;
        }
      }
      SuppressVariable(choice);
      list.push_back(choice);
      cost += Cost(choice, members);
    }
  }
  return cost;
}

int32_t LocalSuppression::Protect(const int32_t* curCode, int32_t members, int32_t household) {
  ClearSuppressed();
  if (!withPrior_ && !withEntropy_) return 0;
  if (FlagUnsafeCombinations(curCode, members, household) == 0) return 0;

  for (size_t k = 0; k < combos_.size(); ++k) {
    if (combos_[k].nDim == 1 && flagged_[k]) SuppressVariable(combos_[k].vars[0]);
  }
  // S1 (the variables suppressed so far) and F (the combinations still
  // flagged): both heuristics start from them.
  savedSuppressed_ = suppressed_;
  if (nFlagged_ > 0) {
    savedFlags_ = flagged_;
    const int32_t savedCount = nFlagged_;
    listA_.clear();
    listB_.clear();
    const double costA = SuppressByCoverage(members, listA_);
    flagged_ = savedFlags_;
    nFlagged_ = savedCount;
    suppressed_ = savedSuppressed_;
    std::fill(flaggedCount_.begin(), flaggedCount_.end(), 0);
    const double costB = SuppressByDimension(members, listB_);
    ClearSuppressed();
    for (const int32_t v : costA - costB > kCostMargin ? listB_ : listA_) SuppressVariable(v);
  }
  int32_t suppressed = 0;
  for (size_t v = 0; v < suppressed_.size(); ++v) {
    if (savedSuppressed_[v]) suppressed_[v] = 1;
    suppressed += suppressed_[v];
  }
  return suppressed;
}

}  // namespace zev
