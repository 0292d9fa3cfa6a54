// Busy guard; see busy_guard.h.
#include "gui/core/busy_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace zev::gui {
namespace {

// Two counters decide whether one application-wide filter swallows user input. Scope and pause
// objects raise them on construction and lower them on destruction, and the filter reads both at
// each event. Nested spans therefore need nothing beyond the counts: depth 2 with one pause lets
// input through, and holding resumes once that pause ends.
int g_depth = 0;
int g_paused = 0;

class BusyEventFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (g_depth > 0 && g_paused == 0) {
      switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::Close:
          // Returning true stops delivery, but a close event starts out accepted; without ignore()
          // Qt would take it as consent and close the window.
          event->ignore();
          return true;
        default:
          break;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

WorkbenchBusyScope::WorkbenchBusyScope() { ++g_depth; }
WorkbenchBusyScope::~WorkbenchBusyScope() { --g_depth; }
bool WorkbenchBusyScope::Active() { return g_depth > 0; }

WorkbenchBusyPause::WorkbenchBusyPause() { ++g_paused; }
WorkbenchBusyPause::~WorkbenchBusyPause() { --g_paused; }

void InstallBusyEventFilter() {
  static BusyEventFilter* filter = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (filter != nullptr || app == nullptr) return;
  filter = new BusyEventFilter;
  filter->setParent(app);
  app->installEventFilter(filter);
}

}  // namespace zev::gui
