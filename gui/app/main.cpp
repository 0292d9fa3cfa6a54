// The workbench program ZEVirek. It installs the production services, puts
// the libraries' factory functions where the main window takes its
// components from, hands argv[1..] to start-up as the command-line tokens,
// and runs the main window, whose load and first activation do the rest
// (a batch run ends the program from there).
#include <QApplication>
#include <string>
#include <vector>

#include "gui/core/components.h"
#include "gui/core/frm_main.h"
#include "gui/core/qt_services.h"
#include "gui/core/start_up.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("ZEVirek"));
  QApplication::setApplicationName(QStringLiteral("ZEVirek"));
  zev::gui::ProductionServices services;

  // QApplication has taken its own options out of argv by now.
  std::vector<std::string>& tokens = zev::gui::CommandLineTokens();
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) tokens.push_back(zev::gui::FromQt(arguments[i]));

  zev::gui::ComponentFactories& factories = zev::gui::Factories();
#ifdef ZEV_HAVE_NEWZEVIR
  factories.engine = [] { return CreateNewZeVirCtrl(); };
#endif
#ifdef ZEV_HAVE_TAVELORN
  factories.tavelorn = [] { return CreateTavelornCtrl(); };
#endif
#ifdef ZEV_HAVE_SORNELAY
  factories.qualMicroAgg = [] { return CreateQualMicroAgg(); };
#endif

  zev::gui::frmMain frmMain;
  frmMain.show();
  return app.exec();
}
