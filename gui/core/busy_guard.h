// Holding back a second engine operation. The engine and the two libraries
// are not re-entrant, yet their progress handlers let pending user-interface
// events through so the busy window repaints. While a BusyScope lives, an
// application event filter discards mouse, key, wheel and close events
// without queueing them: the busy window repaints, but no command can start.
#pragma once

class QObject;

namespace zev::gui {

// Marks the span of an engine, library or SPSS call. Scopes nest.
class WorkbenchBusyScope {
 public:
  WorkbenchBusyScope();
  ~WorkbenchBusyScope();
  WorkbenchBusyScope(const WorkbenchBusyScope&) = delete;
  WorkbenchBusyScope& operator=(const WorkbenchBusyScope&) = delete;

  // True while at least one scope lives.
  static bool Active();
};

// Installs the event filter on the application once (idempotent). Needs a
// QApplication.
void InstallBusyEventFilter();

}  // namespace zev::gui
