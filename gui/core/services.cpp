// The slots of the installed services.
#include "gui/core/services.h"

#include <stdexcept>

namespace zev::gui {
namespace {

// Keeps one pointer per service, null until an Install function sets it; a later install replaces
// the earlier one. The accessors go through Installed, which turns a null slot into a logic_error
// that names the service. Callers therefore get a reference and need no null test, but services
// must be installed before their first use.
MessageService* g_messages = nullptr;
FileDialogService* g_file_dialogs = nullptr;
ExitService* g_exit = nullptr;
SettingsStore* g_settings = nullptr;

template <typename T>
T& Installed(T* service, const char* what) {
  if (service == nullptr) throw std::logic_error(std::string("no service installed: ") + what);
  return *service;
}

}  // namespace

MessageService& Messages() { return Installed(g_messages, "MessageService"); }
FileDialogService& FileDialogs() { return Installed(g_file_dialogs, "FileDialogService"); }
ExitService& Exit() { return Installed(g_exit, "ExitService"); }
SettingsStore& Settings() { return Installed(g_settings, "SettingsStore"); }

void InstallMessageService(MessageService* service) { g_messages = service; }
void InstallFileDialogService(FileDialogService* service) { g_file_dialogs = service; }
void InstallExitService(ExitService* service) { g_exit = service; }
void InstallSettingsStore(SettingsStore* store) { g_settings = store; }

}  // namespace zev::gui
