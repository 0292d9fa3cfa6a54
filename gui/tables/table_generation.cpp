// Automatic table generation; see table_generation.h.
#include "gui/tables/table_generation.h"

#include <algorithm>
#include <string>

#include "gui/core/working_state.h"

namespace zev::gui {

// Positions 1 to MaxD then hold a valid setting themselves, so it must be used before the first
// OphoogTeller call. maxima needs an entry for each position that is set; its size is not checked.
void TableCounter::InitTeller(int32_t MaxD, const std::vector<int32_t>& maxima) {
  for (int32_t k = 1; k <= MaxD && k <= kMaxTableVars; ++k) {
    Teller[k][1] = k;
    Teller[k][2] = maxima[static_cast<size_t>(k - 1)];
  }
}

// Raises the rightmost position still below its maximum and restarts those to its right at
// consecutive values, which keeps the sequence strictly increasing. With MaxD 2 and both maxima 3
// the settings are (1,2), (1,3), (2,3), then false.
bool TableCounter::OphoogTeller(int32_t MaxD) {
  for (int32_t k = std::min(MaxD, kMaxTableVars); k >= 1; --k) {
    if (Teller[k][1] >= Teller[k][2]) continue;
    ++Teller[k][1];
    bool valid = true;
    for (int32_t j = k + 1; j <= MaxD && j <= kMaxTableVars; ++j) {
      Teller[j][1] = Teller[j - 1][1] + 1;
      if (Teller[j][1] > Teller[j][2]) valid = false;
    }
    // An invalid restart leaves values above their maxima; the next lower k overwrites them. After
    // a final false they remain, so InitTeller must run before the counter is used again.
    if (valid) return true;
  }
  return false;
}

bool NextOdometer(std::vector<int32_t>& odometer, const std::vector<int32_t>& counts, int32_t n) {
  for (int32_t k = n; k >= 1; --k) {
    if (++odometer[static_cast<size_t>(k)] <= counts[static_cast<size_t>(k)]) return true;
    // This position has run out: it goes back to 1 and the carry passes to position k - 1.
    odometer[static_cast<size_t>(k)] = 1;
  }
  return false;
}

bool AllDifferent(const std::array<int32_t, kMaxTableVars + 1>& VarList, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = i + 1; j <= n; ++j) {
      if (VarList[static_cast<size_t>(i)] == VarList[static_cast<size_t>(j)]) return false;
    }
  }
  return true;
}

std::vector<int32_t> IdentifyingVariables() {
  const MetadataRec& m = State().Data.Metadata;
  std::vector<int32_t> vars;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    if (m.Var[i].IsCategorical && m.Var[i].IdLevel >= 1) vars.push_back(i);
  }
  return vars;
}

void GenerateAllTables(TableList& list, int32_t D, const std::array<int32_t, 11>& Tresh,
                       const ListPrompts& prompts) {
  const std::vector<int32_t> candidates = IdentifyingVariables();
  const int32_t M = static_cast<int32_t>(candidates.size());
  // M < D returns without a message. It also guarantees that the first setting 1 to d is valid for
  // each d, which the do-while below relies on.
  if (D < 1 || D > kMaxTableVars || M < D) return;
  TableCounter counter;
  for (int32_t d = 1; d <= D; ++d) {
    counter.InitTeller(d, std::vector<int32_t>(static_cast<size_t>(d), M));
    const std::string threshold = std::to_string(Tresh[static_cast<size_t>(d)]);
    do {
      std::vector<int32_t> varList;
      for (int32_t k = 1; k <= d; ++k) varList.push_back(candidates[static_cast<size_t>(counter.Teller[k][1] - 1)]);
      // A false result ends the higher dimensions too; rows already added stay in the list.
      if (!list.AddTable(threshold, std::move(varList), false, prompts)) return;
    } while (counter.OphoogTeller(d));
  }
}

void GenerateByIdLevels(TableList& list, int32_t tresh0, const ListPrompts& prompts) {
  const MetadataRec& m = State().Data.Metadata;
  int32_t L = 0;
  // The highest level is taken over all variables, categorical or not, so the lists below can
  // still turn out empty.
  for (int32_t i = 1; i <= m.NVar; ++i) L = std::max(L, m.Var[i].IdLevel);
  if (L <= 0) {
    prompts.Refuse("No identification levels have been specified");
    return;
  }
  std::vector<std::vector<int32_t>> levels;
  for (int32_t k = 1; k <= L; ++k) {
    std::vector<int32_t> level;
    for (int32_t i = 1; i <= m.NVar; ++i) {
      if (m.Var[i].IsCategorical && m.Var[i].IdLevel >= 1 && m.Var[i].IdLevel <= k) level.push_back(i);
    }
    levels.push_back(std::move(level));
  }
  while (levels.size() > 1 && levels.front().empty()) levels.erase(levels.begin());
  // Each list contains the one before it, so empty lists can only stand in front. If the first one
  // left is empty, no categorical variable has a level, and the run ends without a message.
  if (levels.front().empty()) return;
  // Levels go up to 5, so at most five lists remain.
  const int32_t D = std::min(static_cast<int32_t>(levels.size()), kMaxTableVars);
  std::vector<int32_t> counts(static_cast<size_t>(D) + 1, 0);
  std::vector<int32_t> odometer(static_cast<size_t>(D) + 1, 1);
  for (int32_t k = 1; k <= D; ++k) counts[static_cast<size_t>(k)] = static_cast<int32_t>(levels[static_cast<size_t>(k - 1)].size());
  // The last position starts one step early, so the first NextOdometer call yields 1, ..., 1.
  odometer[static_cast<size_t>(D)] = 0;
  const std::string threshold = std::to_string(tresh0);
  std::array<int32_t, kMaxTableVars + 1> VarList{};
  while (NextOdometer(odometer, counts, D)) {
    for (int32_t k = 1; k <= D; ++k) {
      VarList[static_cast<size_t>(k)] = levels[static_cast<size_t>(k - 1)][static_cast<size_t>(odometer[static_cast<size_t>(k)] - 1)];
    }
    // The lists are nested, so one variable can come up at several positions. Lists {1,2} and
    // {1,2,3} give six settings: (1,1) and (2,2) are dropped here, and (2,1) falls to the
    // duplicate rule after (1,2), leaving three rows.
    if (!AllDifferent(VarList, D)) continue;
    if (!list.AddTable(threshold, std::vector<int32_t>(VarList.begin() + 1, VarList.begin() + 1 + D), true, prompts)) {
      return;
    }
  }
}

}  // namespace zev::gui
