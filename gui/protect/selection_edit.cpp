// Selection editing; see selection_edit.h.
#include "gui/protect/selection_edit.h"

#include <algorithm>
#include <utility>

namespace zev::gui {

void VoegToe(Selection& selection, const std::string& name) {
  auto& items = selection.items;
  const bool hasCurrent = selection.current >= 0 && selection.current < static_cast<int32_t>(items.size());
  const int32_t at = hasCurrent ? selection.current + 1 : static_cast<int32_t>(items.size());
  items.insert(items.begin() + at, name);
  selection.current = at;
}

AddResult AddChosen(const std::vector<std::string>& all, const std::vector<int32_t>& chosen, Selection& selection) {
  AddResult result;
  int32_t last = -1;
  for (int32_t index : chosen) {
    if (index < 0 || index >= static_cast<int32_t>(all.size())) continue;
    last = index;
    const std::string& name = all[static_cast<size_t>(index)];
    if (std::find(selection.items.begin(), selection.items.end(), name) != selection.items.end()) continue;
    if (static_cast<int32_t>(selection.items.size()) >= kMaxSelectedVariables) {
      result.overLimit = true;
      continue;
    }
    VoegToe(selection, name);
    ++result.added;
  }
  const auto count = static_cast<int32_t>(all.size());
  if (count == 0) return result;
  if (last < 0) {
    result.nextAllIndex = count > 1 ? 1 : 0;
  } else {
    result.nextAllIndex = last + 1 < count ? last + 1 : 0;
  }
  return result;
}

void RemoveChosen(Selection& selection, std::vector<int32_t> chosen) {
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    if (*it >= 0 && *it < static_cast<int32_t>(selection.items.size())) {
      selection.items.erase(selection.items.begin() + *it);
    }
  }
  selection.current = selection.items.empty() ? -1 : 0;
}

void MoveUp(Selection& selection) {
  const int32_t c = selection.current;
  if (c < 1 || c >= static_cast<int32_t>(selection.items.size())) return;
  std::swap(selection.items[static_cast<size_t>(c)], selection.items[static_cast<size_t>(c - 1)]);
  selection.current = c - 1;
}

void MoveDown(Selection& selection) {
  const int32_t c = selection.current;
  if (c < 0 || c + 1 >= static_cast<int32_t>(selection.items.size())) return;
  std::swap(selection.items[static_cast<size_t>(c)], selection.items[static_cast<size_t>(c + 1)]);
  selection.current = c + 1;
}

}  // namespace zev::gui
