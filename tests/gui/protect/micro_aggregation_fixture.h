// Choosing variables in the microaggregation window, as its tests do.
#pragma once

#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "gui/protect/frm_micro_aggregation.h"
#include "text_lines.h"

namespace zev::gui::test {

// Selects the row of list named name, and only it.
inline void Select(QTreeWidget* list, const QString& name) {
  list->clearSelection();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(0) == name) list->topLevelItem(i)->setSelected(true);
  }
}

// Adds the named variables to the selection, one ">" each.
inline void Choose(frmMicroAggregation& w, const QStringList& names) {
  for (const QString& name : names) {
    Select(w.ListAll, name);
    w.cmdMoveAToB_Click();
  }
}

}  // namespace zev::gui::test
