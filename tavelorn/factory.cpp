// The library's one exported entry point.
#include "tavelorn/tavelorn_ctrl.h"

std::unique_ptr<ITavelornCtrl> CreateTavelornCtrl() {
  try {
    return std::make_unique<zev::tavelorn::TavelornCtrl>();
  } catch (...) {
    return nullptr;
  }
}
