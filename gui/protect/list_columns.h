// Column widths of the protection windows' lists: each column its share of
// the list's width, but never narrower than its header's text needs, so a
// narrow "R" or "Modified" column still shows its caption whole.
#pragma once

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <initializer_list>

namespace zev::gui {

inline void SizeColumns(QTreeWidget* list, std::initializer_list<double> shares) {
  const int width = list->width();
  int column = 0;
  for (double share : shares) {
    const int needed = list->header()->sectionSizeHint(column);
    list->setColumnWidth(column, std::max(static_cast<int>(width * share), needed));
    ++column;
  }
}

}  // namespace zev::gui
