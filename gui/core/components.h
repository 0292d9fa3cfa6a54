// Where the main window gets its three components from. main() fills the
// factories with the libraries' factory functions; tests put fakes in
// before constructing the main window. A factory left empty, or one that
// gives nothing, counts as a component that cannot be created.
#pragma once

#include <functional>
#include <memory>

#include "interfaces/INewZeVirCtrl.h"
#include "interfaces/IQualMicroAgg.h"
#include "interfaces/ITavelornCtrl.h"

namespace zev::gui {

struct ComponentFactories {
  std::function<std::unique_ptr<INewZeVirCtrl>()> engine;        // NewZeVirCtrl
  std::function<std::unique_ptr<ITavelornCtrl>()> tavelorn;      // TavelornCtrl
  std::function<std::unique_ptr<IQualMicroAgg>()> qualMicroAgg;  // QualMicroAgg
};

// The process-wide factories.
ComponentFactories& Factories();

}  // namespace zev::gui
