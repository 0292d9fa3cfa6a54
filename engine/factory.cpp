// The library's one exported entry point.
#include "engine/newzevir_ctrl.h"

std::unique_ptr<INewZeVirCtrl> CreateNewZeVirCtrl() {
  try {
    return std::make_unique<zev::NewZeVirCtrl>();
  } catch (...) {
    return nullptr;
  }
}
