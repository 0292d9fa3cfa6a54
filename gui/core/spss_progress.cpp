// Progress of the SPSS bridge on window controls; see spss_progress.h.
#include "gui/core/spss_progress.h"

#include <QLabel>
#include <QProgressBar>

#include "gui/core/qt_services.h"
#include "gui/core/text_helpers.h"

namespace zev::gui {

void LabelSpssProgress::ShowText(const std::string& text) {
  if (label_ == nullptr) return;
  std::string shown = text;
  ReplaceAll(shown, "\r\n", "\n");
  label_->setText(ToQt(shown));
  label_->repaint();
}

void LabelSpssProgress::ShowPercent(int32_t percent) {
  if (bar_ == nullptr || bar_->value() == percent) return;
  bar_->setValue(percent);
  bar_->repaint();
}

}  // namespace zev::gui
