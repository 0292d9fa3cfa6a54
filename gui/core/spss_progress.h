// The SPSS bridge's progress shown on a window's own controls: a label for
// what it is doing and, where the window has one, a progress bar for the
// fraction of cases done. Both repaint at once, because the bridge runs on
// the user-interface thread and no event loop turns meanwhile.
#pragma once

#include "gui/core/spss_bridge.h"

class QLabel;
class QProgressBar;

namespace zev::gui {

class LabelSpssProgress : public SpssProgress {
 public:
  // Either may be null: that part of the progress is not shown.
  LabelSpssProgress(QLabel* label, QProgressBar* bar) : label_(label), bar_(bar) {}
  void ShowText(const std::string& text) override;
  void ShowPercent(int32_t percent) override;

 private:
  QLabel* label_;
  QProgressBar* bar_;
};

}  // namespace zev::gui
