// Widget helpers; see widget_helpers.h. The twips geometry and its font
// factor are in twips_geometry.cpp.
#include "gui/core/widget_helpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QTreeWidget>
#include <QVariant>
#include <algorithm>
#include <utility>
#include <vector>

#include "gui/core/qt_services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {
namespace {

// Sets pointers, enabled colours and column sorting on widgets the caller hands in. The sort state
// lives in dynamic properties of the list itself, so ToggleListViewSort can tell a repeated click
// from a first one, and ListViewSortOff ends the sorting by clearing one flag.
constexpr const char* kSortedProperty = "zevSorted";
constexpr const char* kSortColumnProperty = "zevSortColumn";
constexpr const char* kSortOrderProperty = "zevSortOrder";  // 0 ascending, 1 descending

}  // namespace

void SetPointer(QWidget* target, const std::string& mode) {
  if (State().Kel.BatchMode || target == nullptr) return;
  const std::string word = UpperAscii(mode);
  if (word == "BEZIG") {
    target->setCursor(Qt::WaitCursor);
  } else if (word == "DRAW") {
    target->setCursor(Qt::CrossCursor);
  } else {
    // Unsetting lets the widget show its parent's pointer again, which an explicit arrow would
    // override.
    target->unsetCursor();
  }
}

void SetEnabledLook(QWidget* control, bool enabled) {
  if (control == nullptr) return;
  control->setEnabled(enabled);
  QPalette palette = control->palette();
  const QColor colour =
      enabled ? QApplication::palette().color(QPalette::Active, QPalette::Base) : QColor(0xDF, 0xDF, 0xDF);
  // Qt picks the colour group by the widget's state, so a disabled control would miss the grey if
  // only Active were set.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, colour);
  }
  control->setPalette(palette);
}

bool ListTextLess(const std::string& a, const std::string& b) {
  const std::string ua = UpperAscii(a);
  const std::string ub = UpperAscii(b);
  // Where char is signed, byte 0xE9 would sort before "A"; the casts keep it after. A blank (32)
  // precedes "1" (49), so " 9" comes before "10".
  return std::lexicographical_compare(
      ua.begin(), ua.end(), ub.begin(), ub.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
      });
}

void ToggleListViewSort(QTreeWidget* listView, int column) {
  if (listView == nullptr || column < 0) return;
  const bool sorted = listView->property(kSortedProperty).toBool();
  int order = listView->property(kSortOrderProperty).toInt();
  if (sorted && listView->property(kSortColumnProperty).toInt() == column) {
    // Repeated clicks on one column give 0, 1, 0 and so on.
    order = 1 - order;
  } else {
    order = 0;
  }
  listView->setProperty(kSortedProperty, true);
  listView->setProperty(kSortColumnProperty, column);
  listView->setProperty(kSortOrderProperty, order);

  std::vector<std::pair<std::string, QTreeWidgetItem*>> items;
  // A taken item belongs to the caller until addTopLevelItems hands it back. Index 0 is right each
  // time because the remaining rows move up.
  while (listView->topLevelItemCount() > 0) {
    QTreeWidgetItem* item = listView->takeTopLevelItem(0);
    items.emplace_back(FromQt(item->text(column)), item);
  }
  std::stable_sort(items.begin(), items.end(), [order](const auto& a, const auto& b) {
    // Descending swaps the arguments instead of reversing the result, so rows with equal text keep
    // their present order either way.
    return order == 0 ? ListTextLess(a.first, b.first) : ListTextLess(b.first, a.first);
  });
  QList<QTreeWidgetItem*> ordered;
  for (auto& entry : items) ordered.append(entry.second);
  listView->addTopLevelItems(ordered);
  listView->header()->setSortIndicatorShown(true);
  listView->header()->setSortIndicator(column, order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ListViewSortOff(QTreeWidget* listView) {
  if (listView == nullptr) return;
  listView->setProperty(kSortedProperty, false);
  listView->header()->setSortIndicatorShown(false);
}

}  // namespace zev::gui
