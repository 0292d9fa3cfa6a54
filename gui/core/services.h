// Replaceable services through which the workbench reaches the user and the
// process: message boxes, file dialogs, the program's end and the settings
// store. Production instances are installed at start (gui/core/qt_services);
// tests install fakes (tests/gui/core/fake_services.h), so no test blocks on
// a box, a dialog or a process exit.
//
// These are plain C++ so that the readers and the batch runner that use them
// build and test without Qt.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class QWidget;

namespace zev::gui {

// Every message box of the workbench. Style is the box style value: icon
// 16 critical, 32 question, 48 exclamation, 64 information, plus buttons
// 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No. The answer is 1 OK, 2 Cancel,
// 6 Yes, 7 No.
class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual int32_t Box(const std::string& prompt, int32_t style, const std::string& title) = 0;
};

inline constexpr int32_t kMsgOkOnly = 0;
inline constexpr int32_t kMsgOkCancel = 1;
inline constexpr int32_t kMsgYesNoCancel = 3;
inline constexpr int32_t kMsgYesNo = 4;
inline constexpr int32_t kMsgCritical = 16;
inline constexpr int32_t kMsgQuestion = 32;
inline constexpr int32_t kMsgExclamation = 48;
inline constexpr int32_t kMsgInformation = 64;
inline constexpr int32_t kAnswerOk = 1;
inline constexpr int32_t kAnswerCancel = 2;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;

// The title of the boxes shown directly (not through ShowMessage).
inline constexpr const char* kAppTitle = "ZEVirek";

// One file dialog to show.
struct FileDialogRequest {
  bool open = true;         // open dialog; false: save dialog
  std::string title;        // dialog title
  std::string filter;       // "text|pattern|text|pattern..."
  std::string initialDir;   // initial folder
  std::string initialName;  // initial file name, empty = none
  QWidget* parent = nullptr;  // window the dialog belongs to
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // The chosen file name, "" when cancelled.
  virtual std::string Ask(const FileDialogRequest& request) = 0;
};

// Thrown by the test fake of ExitService in place of the process's end.
struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int32_t c) : std::runtime_error("program ended"), code(c) {}
  int32_t code;
};

// Every "the program ends at once".
class ExitService {
 public:
  virtual ~ExitService() = default;
  [[noreturn]] virtual void End(int32_t code) = 0;
};

// Per-user settings: named sections of named text values. Section and key
// names are compared without regard to ASCII case; every write is kept at
// once, because the program can end without its unload steps.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string GetSetting(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) = 0;
  virtual void SaveSetting(const std::string& section, const std::string& key,
                           const std::string& value) = 0;
};

// The installed services. Each call fails loudly (std::logic_error) when no
// service is installed, which is a programming error of the start-up code.
MessageService& Messages();
FileDialogService& FileDialogs();
ExitService& Exit();
SettingsStore& Settings();

// Installs services; the caller keeps ownership and keeps them alive while
// installed. nullptr uninstalls.
void InstallMessageService(MessageService* service);
void InstallFileDialogService(FileDialogService* service);
void InstallExitService(ExitService* service);
void InstallSettingsStore(SettingsStore* store);

}  // namespace zev::gui
