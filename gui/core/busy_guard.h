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

// Lets input through while a modal box of the workbench takes the user's
// answer inside a busy span (a message from the SPSS bridge, say); the box
// itself keeps every other window from input. Active() stays true, so no
// window closes under the call. Pauses nest.
class WorkbenchBusyPause {
 public:
  WorkbenchBusyPause();
  ~WorkbenchBusyPause();
  WorkbenchBusyPause(const WorkbenchBusyPause&) = delete;
  WorkbenchBusyPause& operator=(const WorkbenchBusyPause&) = delete;
};

// Installs the event filter on the application once (idempotent). Needs a
// QApplication.
void InstallBusyEventFilter();

}  // namespace zev::gui
