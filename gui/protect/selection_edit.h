// Editing the selection of the microaggregation window (">", "<", "^", "v")
// apart from its widgets: the list of all eligible variables stays whole, the
// selection is an ordered list of names of at most 10 variables, and the
// current item is where the next added name goes after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zev::gui {

inline constexpr int32_t kMaxSelectedVariables = 10;

// The selection: names in order and the index of its current item (-1 for
// none).
struct Selection {
  std::vector<std::string> items;
  int32_t current = -1;
};

// VoegToe: adds name just after the current item (at the end when there is
// none) and makes it current.
void VoegToe(Selection& selection, const std::string& name);

// What ">" did.
struct AddResult {
  int32_t added = 0;          // names added
  bool overLimit = false;     // some names were not added: 10 are selected
  int32_t nextAllIndex = -1;  // the item of the full list to select afterwards
};

// ">": adds every chosen item of all (indexes ascending) that the selection
// does not hold yet (exact comparison), in list order, after the current item,
// stopping at 10 names. Afterwards the full list selects the item after the
// last one chosen (the first when that was the last; with nothing chosen the
// second, or the first when there is only one).
AddResult AddChosen(const std::vector<std::string>& all, const std::vector<int32_t>& chosen, Selection& selection);

// "<": removes the chosen items (indexes into the selection); the first item
// left becomes current (-1 when none is left).
void RemoveChosen(Selection& selection, std::vector<int32_t> chosen);

// "^" and "v": swap the current item with its upper or lower neighbour; the
// current item moves with it. Nothing at the top or bottom.
void MoveUp(Selection& selection);
void MoveDown(Selection& selection);

}  // namespace zev::gui
