// Small helpers every window uses on its widgets: the busy pointer, the
// enabled look of a control, and column-click sorting of a list.
#pragma once

#include <string>

class QWidget;
class QTreeWidget;

namespace zev::gui {

// The mouse pointer of target by mode (ASCII case ignored): "BEZIG" busy,
// "DRAW" cross, every other word the default pointer. Nothing in batch mode.
void SetPointer(QWidget* target, const std::string& mode);

// Names control and places it at left, top with width and height, all in
// twips on its screen (1440 twips per inch).
void PlaceTwips(QWidget* control, const char* name, int left, int top, int width, int height);

// Enables or disables control and gives it the matching background: the
// system's window (base) colour when enabled, light grey #DFDFDF when not.
void SetEnabledLook(QWidget* control, bool enabled);

// The text order of list cells: bytes compared unsigned after ASCII
// upper-casing, never locale-aware, so blank-padded numbers sort by value.
bool ListTextLess(const std::string& a, const std::string& b);

// Column-click sorting: on the column the list is already sorted on the
// order flips; on another column the list becomes sorted ascending on it.
// The top-level items are re-ordered stably by ListTextLess.
void ToggleListViewSort(QTreeWidget* listView, int column);

// Switches column-click sorting off: rows stay in the order they are added
// and the next column click sorts ascending.
void ListViewSortOff(QTreeWidget* listView);

}  // namespace zev::gui
