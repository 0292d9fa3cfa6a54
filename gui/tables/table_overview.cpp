// Table collection overview rows; see table_overview.h.
#include "gui/tables/table_overview.h"

#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {

std::vector<OverviewRow> TableCollectionRows(INewZeVirCtrl& engine, int32_t n, int32_t filterVar, bool showAll) {
  std::vector<OverviewRow> rows;
  const int32_t width = static_cast<int32_t>(NumberText(engine.GetMaxnUC()).size());
  const MetadataRec& m = State().Data.Metadata;
  int32_t varList[10] = {};
  // Capped at 10 because varList has ten places and the engine fills one per dimension.
  for (int32_t d = 1; d <= n && d <= 10; ++d) {
    bool baseTable = false;
    int32_t nUC = 0;
    // Index restarts at 1 for each dimension; the engine's false, given once index passes its last
    // sub-table, ends the loop.
    for (int32_t index = 1; engine.GetTableUC(d, index, baseTable, nUC, varList); ++index) {
      if (!showAll && nUC <= 0) continue;
      // A filterVar of 0 or below lets every sub-table through.
      bool hasFilter = filterVar <= 0;
      for (int32_t k = 0; k < d && !hasFilter; ++k) hasFilter = varList[k] == filterVar;
      if (!hasFilter) continue;
      OverviewRow row;
      row.Count = NumberText(nUC);
      if (static_cast<int32_t>(row.Count.size()) < width) FitToLength(row.Count, width);
      for (int32_t k = 0; k < d; ++k) {
        // A number outside 1 to NVar gives an empty name, so Names still holds d entries.
        row.Names.push_back(varList[k] >= 1 && varList[k] <= m.NVar ? m.Var[varList[k]].Name : std::string());
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::vector<double> OverviewColumnShares(int32_t n) {
  if (n <= 0) return {0.25};
  std::vector<double> shares{0.25};
  // For n = 3 the shares are 0.25 and three times 0.25, sum 1; for n = 1 they sum to 0.55.
  for (int32_t k = 1; k <= n; ++k) shares.push_back(n == 1 ? 0.3 : 0.75 / n);
  return shares;
}

}  // namespace zev::gui
