// Local suppression: while the protected file is written, every record is
// checked against the combinations of variables (unique sub-tables) in
// which it is still unsafe, and a set of its categorical variables is
// replaced by a missing code so that no such combination remains. Two
// greedy heuristics compete, the cheaper one wins: A suppresses the
// variable in most combinations first, B the cheapest variable of each
// combination, smallest combinations first. The cost of a variable is its
// suppression weight and/or its entropy, times the household's size for a
// household variable under household processing.
//
// This runs once per record (the writer keeps each household member's
// result, since nothing here draws) for files of millions of records, on
// the threads of the writer: each thread has its own copy, the copies share
// what is worked out per cell, and a record's result depends on its codes,
// its household and the run's tables alone; nothing here writes to the
// engine state. For the same reason so the combinations, their strides and
// missing positions are worked out once per run, each variable knows the
// combinations it is in, every frequency table knows which of its cells are
// unsafe, and the risk of a risk-table cell and its comparison with the
// threshold are worked out once per cell (CellRiskCache). All of it lives
// for one run, so no recoding, counting or threshold can leave it stale.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine_state.h"
#include "engine/risk/risk_walk.h"

namespace zev {

// ComputeEntropy for every categorical variable: the entropy in bits of
// its non-missing codes' counts in the first one-dimensional sub-table of
// the list over it (the table itself when that table has one dimension);
// 0 without such a sub-table or when the counts add up to 0.
void ComputeEntropies(EngineState& st);

// Marks (RecordFlag1) every unique sub-table that holds a variable with
// PRAM on, and unmarks every other sub-table: combinations with a PRAM
// variable cause no suppression.
void MarkPramSubTables(EngineState& st);

// Cost of suppressing var in a record of a household of members records
// (1 without households): HouseholdWeight(var) times its suppression
// weight (withPrior) plus HouseholdWeight(var) times its entropy
// (withEntropy), HouseholdWeight being members for a household variable
// under household processing (hhOption above 0), else 1.
double SuppressionCost(const VariableInfo& var, int32_t members, int32_t hhOption, bool withPrior,
                       bool withEntropy);

class LocalSuppression {
 public:
  // The combinations of st's unique sub-tables without the PRAM mark.
  // st's tables, sub-tables and variables must stay unchanged while this
  // is used, and every table in use must fit its variables' current code
  // lists.
  LocalSuppression(const EngineState& st, bool withPrior, bool withEntropy, int32_t hhOption);
  // Another user of the same combinations and per-cell results, for
  // another thread of the run.
  LocalSuppression(const LocalSuppression& other);
  ~LocalSuppression();

  // ProtectRecord for the record whose code positions by variable are
  // curCode (nVar long, as RecordCodes::Look gives them): sets which
  // variables are suppressed in it (Suppressed()). household: the record's
  // household index (-1 without household processing); members: its
  // household's number of records (1 without). Returns the number of
  // variables suppressed.
  int32_t Protect(const int32_t* curCode, int32_t members, int32_t household);
  // Per variable, 1 when the last Protect suppressed it.
  const std::vector<char>& Suppressed() const { return suppressed_; }

  // FlagUnsafeCombinations: flags every combination in which the record
  // with code positions curCode is unsafe and returns their number.
  int32_t FlagUnsafeCombinations(const int32_t* curCode, int32_t members, int32_t household);

 private:
  struct Combination;

  // The flag of the record in risk combination c at cell index.
  char RiskFlag(Combination& c, int64_t index, const int32_t* positions, int32_t members,
                int32_t household);
  void SuppressVariable(int32_t v);
  // Heuristics A and B on the current flags: the variables they choose
  // into list, their summed cost as the result.
  double SuppressByCoverage(int32_t members, std::vector<int32_t>& list);
  double SuppressByDimension(int32_t members, std::vector<int32_t>& list);
  double Cost(int32_t v, int32_t members) const;
  void ClearSuppressed();

  const EngineState& st_;
  bool withPrior_, withEntropy_;
  int32_t hhOption_;
  std::vector<Combination> combos_;               // in sub-table order
  std::vector<std::shared_ptr<CellRiskCache>> caches_;
  std::vector<std::vector<int32_t>> combosOf_;    // per variable: combinations holding it
  std::vector<int32_t> categorical_;              // categorical variables in order
  std::vector<char> flagged_, savedFlags_;
  std::vector<char> savedSuppressed_;
  const int32_t* curCode_ = nullptr;         // the record's, during Protect
  std::vector<char> suppressed_;             // per variable
  std::vector<int32_t> flaggedCount_;        // per variable: flagged combinations holding it
  int32_t nFlagged_ = 0;
  std::vector<int32_t> listA_, listB_;
};

}  // namespace zev
