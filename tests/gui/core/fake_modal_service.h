// Test double of the modal-window service: shows the window, runs the
// handler the test registered for its objectName (which works the controls
// and closes it with its own buttons), and returns the result. A window
// without a handler is a test fault.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "gui/core/qt_services.h"

namespace zev::gui::test {

class FakeModalService : public ModalService {
 public:
  int Show(QDialog& dialog) override {
    dialog.show();
    const auto it = handlers.find(dialog.objectName().toStdString());
    if (it == handlers.end()) {
      throw std::logic_error("no handler for window " + dialog.objectName().toStdString());
    }
    it->second(dialog);
    const int result = dialog.result();
    dialog.hide();
    return result;
  }
  std::map<std::string, std::function<void(QDialog&)>> handlers;
};

}  // namespace zev::gui::test
