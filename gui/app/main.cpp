// The workbench program ZEVirek. It installs the production services,
// prepares the working state, creates the three components and either runs
// a batch command file named on the command line (and ends) or shows the
// main window.
#include <QApplication>
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/command_line_run.h"
#include "gui/core/open_microdata.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/working_state.h"
#ifdef ZEV_HAVE_NEWZEVIR
#include "interfaces/INewZeVirCtrl.h"
#endif
#ifdef ZEV_HAVE_TAVELORN
#include "interfaces/ITavelornCtrl.h"
#endif
#ifdef ZEV_HAVE_SORNELAY
#include "interfaces/IQualMicroAgg.h"
#endif

namespace {

// Ends the program when a component could not be created.
template <typename T>
void RequireComponent(const T& component, const char* className) {
  if (component) return;
  zev::gui::Messages().Box(std::string("Unable to create component ") + className,
                           zev::gui::kMsgCritical, zev::gui::kAppTitle);
  zev::gui::Exit().End(1);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("ZEVirek"));
  QApplication::setApplicationName(QStringLiteral("ZEVirek"));
  zev::gui::ProductionServices services;

  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments()) {
    arguments.push_back(zev::gui::FromQt(argument));
  }
  zev::gui::State().Kel.DataDir = zev::gui::ProgramFolder() + "/";
  zev::gui::ResetGlobals();
  zev::gui::TakeCommandLine(arguments);

#ifdef ZEV_HAVE_NEWZEVIR
  std::unique_ptr<INewZeVirCtrl> engine = CreateNewZeVirCtrl();
  RequireComponent(engine, "NewZeVirCtrl");
#endif
#ifdef ZEV_HAVE_TAVELORN
  std::unique_ptr<ITavelornCtrl> tavelorn = CreateTavelornCtrl();
  RequireComponent(tavelorn, "TavelornCtrl");
#endif
#ifdef ZEV_HAVE_SORNELAY
  std::unique_ptr<IQualMicroAgg> sornelay = CreateQualMicroAgg();
  RequireComponent(sornelay, "QualMicroAgg");
#endif

  zev::gui::RunCommandLineBatch();

  QMainWindow frmMain;
  frmMain.setObjectName(QStringLiteral("frmMain"));
  frmMain.setWindowTitle(QStringLiteral("ZE-VIREK"));
  frmMain.show();
  return app.exec();
}
