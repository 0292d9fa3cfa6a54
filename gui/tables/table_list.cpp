// The edited table list; see table_list.h.
#include "gui/tables/table_list.h"

#include <algorithm>
#include <utility>

#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {

int32_t TableList::RiskCount() const {
  int32_t count = 0;
  for (const TableRow& row : rows_) count += row.IsRisk ? 1 : 0;
  return count;
}

// The key depends on the order of the names. AddTable sorts the variable numbers first, so the
// same set gives the same key whatever order it was picked in.
std::string TableList::Key(const std::vector<std::string>& names) {
  // Names hold no line feed (a metadata name is one token), so joining with
  // one keeps different sets apart.
  std::string key;
  for (const std::string& name : names) {
    key += name;
    key += '\n';
  }
  return key;
}

// Returns rows_.size() when no row has this set. The index is rebuilt only when needed, and
// emplace keeps an existing entry, so a set listed twice maps to its lowest row.
size_t TableList::FindSet(const std::vector<std::string>& names) {
  if (!indexValid_) {
    firstRowOfSet_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) firstRowOfSet_.emplace(Key(rows_[i].Names), i);
    indexValid_ = true;
  }
  const auto it = firstRowOfSet_.find(Key(names));
  return it == firstRowOfSet_.end() ? rows_.size() : it->second;
}

bool TableList::SharesVariable(const std::vector<std::string>& names, size_t row) const {
  for (const std::string& a : names) {
    // An empty name stands for a variable number outside the metadata and must not match another
    // empty one.
    if (a.empty()) continue;
    for (const std::string& b : rows_[row].Names) {
      if (a == b) return true;
    }
  }
  return false;
}

bool TableList::AddTable(const std::string& threshold, std::vector<int32_t> varList, bool duplicateRule,
                         const ListPrompts& prompts) {
  const size_t before = rows_.size();
  // Asks at 100, 200 and so on, before anything changes; a refusal leaves the list as it was.
  if (before > 0 && before % 100 == 0) {
    const std::string question =
        NumberText(static_cast<int64_t>(before)) + " tables have been generated sofar\r\n Do you want to proceed??";
    if (!prompts.Ask(question, "VIREK")) return false;
  }
  std::sort(varList.begin(), varList.end());
  TableRow row;
  row.Threshold = Trim(threshold);
  const MetadataRec& metadata = State().Data.Metadata;
  for (int32_t v : varList) {
    row.Names.push_back(v >= 1 && v <= metadata.NVar ? metadata.Var[v].Name : std::string());
  }
  // This runs before the duplicate rule, so a set that shares a named variable with a risk table
  // is refused even if it equals that table.
  for (size_t i = 0; i < before; ++i) {
    if (rows_[i].IsRisk && SharesVariable(row.Names, i)) {
      prompts.Refuse("The new table overlaps with a BIR-table\r\nand cannot be added");
      return false;
    }
  }
  if (duplicateRule) {
    const size_t old = FindSet(row.Names);
    if (old < before) {
      // The same set with the same threshold counts as success without a new row, so a generation
      // run goes on. With another threshold the old row goes and the new one is placed at the end.
      if (rows_[old].Threshold == row.Threshold) return true;
      Remove(old);
    }
  }
  Append(std::move(row));
  return true;
}

void TableList::Append(TableRow row) {
  // The index entry is made before the push, while rows_.size() is still the number the new row
  // will get and its names have not been moved away.
  if (indexValid_) firstRowOfSet_.emplace(Key(row.Names), rows_.size());
  rows_.push_back(std::move(row));
}

bool TableList::TablesOverlap(size_t a, size_t b) const {
  // A row does not overlap itself, which keeps RemoveOverlapping from deleting the selected row.
  if (a == b || a >= rows_.size() || b >= rows_.size()) return false;
  return SharesVariable(rows_[a].Names, b);
}

// selected is updated so that it keeps pointing at the same table. With selected 3 and overlaps in
// rows 1 and 4, removing row 1 makes selected 2; the old row 4 is then row 3 and goes next.
bool TableList::RemoveOverlapping(size_t& selected, const ListPrompts& prompts) {
  bool any = false;
  for (size_t i = 0; i < rows_.size() && !any; ++i) any = TablesOverlap(i, selected);
  if (any && !prompts.Ask("Overlapping tables found with this risk table\r\ndo you want to remove them", kAppTitle)) {
    return false;
  }
  for (size_t i = 0; i < rows_.size();) {
    if (TablesOverlap(i, selected)) {
      // The next row moves into position i, so i is not advanced here.
      Remove(i);
      if (i < selected) --selected;
    } else {
      ++i;
    }
  }
  return true;
}

bool TableList::SetRisk(size_t& selected, int32_t weightCount, const ListPrompts& prompts) {
  if (rows_.empty() || selected >= rows_.size()) return false;
  if (weightCount == 0) {
    prompts.Refuse("No weight variable has been specified\r\nso the risk-model cannot be applied");
    return false;
  }
  // The limit applies only when marking; a row that is already marked can be toggled off at the
  // maximum.
  if (!rows_[selected].IsRisk && RiskCount() >= kMaxRiskRows) {
    prompts.Refuse("No more than 20 tables for the risk model are allowed");
    return false;
  }
  if (!RemoveOverlapping(selected, prompts)) return false;
  // selected may have been lowered by RemoveOverlapping, so the row is looked up again here.
  rows_[selected].IsRisk = !rows_[selected].IsRisk;
  Touch(selected);
  return true;
}

void TableList::Remove(size_t row) {
  if (row >= rows_.size()) return;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  // Every row from here on has moved up one place, so both the display and the indexed row numbers
  // are out of date from this point.
  Touch(row);
  Forget();
}

void TableList::Clear() {
  rows_.clear();
  firstRowOfSet_.clear();
  // An empty index matches an empty list, so Append can keep it up to date without a rebuild.
  indexValid_ = true;
  dirtyFrom_ = 0;
}

// order gives the old row numbers in their new sequence and must name each row once: a row left
// out is dropped, and a repeated one would be read after its contents were moved.
void TableList::Reorder(const std::vector<size_t>& order) {
  std::vector<TableRow> sorted;
  sorted.reserve(rows_.size());
  for (size_t i : order) {
    if (i < rows_.size()) sorted.push_back(std::move(rows_[i]));
  }
  rows_ = std::move(sorted);
  dirtyFrom_ = 0;
  Forget();
}

bool LegalThreshold(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const size_t first = text.find_first_not_of('0');
  // Leading zeros do not count towards the length, and text of zeros only is rejected, so the
  // lowest legal value is 1. At most ten digits remain, which cannot overflow the 64-bit sum;
  // 2147483648 passes here and fails the final comparison.
  if (first == std::string::npos || text.size() - first > 10) return false;
  int64_t value = 0;
  for (size_t i = first; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  return value <= 2147483647;
}

}  // namespace zev::gui
