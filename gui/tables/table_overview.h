// The rows of the table collection overview: every unique sub-table the
// engine computed, dimension by dimension in the engine's order, with its
// number of unsafe cells padded to the width of the largest count, so that
// sorting the first column as text sorts by count. The overview only reads
// the engine (GetMaxnUC, GetTableUC).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/INewZeVirCtrl.h"

namespace zev::gui {

struct OverviewRow {
  std::string Count;               // unsafe cells, blank-padded on the left
  std::vector<std::string> Names;  // the sub-table's variables, engine order
};

// The sub-tables of dimensions 1 to n that are shown: those with unsafe
// cells (every one with showAll), and with filterVar above 0 only those
// holding that variable (1-based).
std::vector<OverviewRow> TableCollectionRows(INewZeVirCtrl& engine, int32_t n, int32_t filterVar, bool showAll);

// The width shares of the overview's columns for n variable columns: 0.25
// for the count, then 0.75 / n each (0.3 for one).
std::vector<double> OverviewColumnShares(int32_t n);

}  // namespace zev::gui
