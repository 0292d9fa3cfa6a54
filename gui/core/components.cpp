// The component factories; see components.h.
#include "gui/core/components.h"

namespace zev::gui {

ComponentFactories& Factories() {
  static ComponentFactories factories;
  return factories;
}

}  // namespace zev::gui
