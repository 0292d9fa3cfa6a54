// Outside program starter; see run_and_wait.h.
#include "gui/core/run_and_wait.h"

#include <QProcess>
#include <QStringList>

#include "gui/core/qt_services.h"

namespace zev::gui {

// Blocks the calling thread until the child ends; the -1 passed to both waits turns off QProcess's
// default time limit.
int32_t RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder) {
  QStringList args;
  for (const std::string& argument : arguments) args << ToQt(argument);
  QProcess process;
  // The child's output goes straight to this process's own output and error streams, so nothing
  // has to be read here.
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  if (!workingFolder.empty()) process.setWorkingDirectory(ToQt(workingFolder));
  process.start(ToQt(program), args);
  if (!process.waitForStarted(-1)) return -1;
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}

}  // namespace zev::gui
