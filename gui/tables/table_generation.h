// Filling the table list by rule from the identification levels of the
// variables ("Automatic specification of tables"):
// - all tables up to a dimension D: every combination of d identifying
//   variables for d = 1 to D, in lexicographic order of the candidates'
//   positions, threshold Tresh(d), without the duplicate rule;
// - identification levels: one variable from each cumulative level list
//   (list k: the identifying variables of level k or less), threshold
//   Tresh(0), with the duplicate rule, so a set met in another order is
//   listed once.
// An identifying variable is categorical with an identification level of 1
// or more. Every row goes through TableList::AddTable, so the 100-row
// question and the risk-table rule apply; a false AddTable ends the run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gui/tables/table_list.h"

namespace zev::gui {

// The counter of the all-tables method: Teller[k][1] the current candidate
// index of position k (1 to 10), Teller[k][2] its largest allowed value.
class TableCounter {
 public:
  std::array<std::array<int32_t, 3>, kMaxTableVars + 1> Teller{};

  // Positions 1 to MaxD start at 1, 2, ..., MaxD with the given maxima
  // (maxima[k - 1] for position k).
  void InitTeller(int32_t MaxD, const std::vector<int32_t>& maxima);
  // The next strictly increasing index sequence; false when there is none.
  bool OphoogTeller(int32_t MaxD);
};

// Advances odometer (positions 1 to n in odometer[1..n]; position k runs
// from 1 to counts[k], position n fastest). Start it at 1, ..., 1, 0 (before
// the first setting). False after the last setting.
bool NextOdometer(std::vector<int32_t>& odometer, const std::vector<int32_t>& counts, int32_t n);

// True when VarList[1..n] holds no variable twice.
bool AllDifferent(const std::array<int32_t, kMaxTableVars + 1>& VarList, int32_t n);

// The identifying variables of the working state's Metadata, ascending.
std::vector<int32_t> IdentifyingVariables();

// All tables up to dimension D (1 to 10, at most the identifying
// variables; the caller refuses other requests). Tresh[d] is the threshold
// of dimension d.
void GenerateAllTables(TableList& list, int32_t D, const std::array<int32_t, 11>& Tresh,
                       const ListPrompts& prompts);

// The identification-level tables with threshold tresh0. Refuses with "No
// identification levels have been specified" when no variable has a level.
void GenerateByIdLevels(TableList& list, int32_t tresh0, const ListPrompts& prompts);

}  // namespace zev::gui
