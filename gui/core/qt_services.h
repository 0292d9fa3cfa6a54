// The production services of the workbench (message boxes, file dialogs,
// the program's end, modal windows, the settings store) and the modal-window
// service that only Qt code needs. ProductionServices installs them all for
// the life of the program; tests install fakes instead.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "gui/core/services.h"

class QDialog;
class QSettings;

namespace zev::gui {

// Every modal window of our own is shown through this service.
class ModalService {
 public:
  virtual ~ModalService() = default;
  // Shows dialog modally; returns its result.
  virtual int Show(QDialog& dialog) = 0;
};

ModalService& Modal();
void InstallModalService(ModalService* service);

// Texts cross between the workbench's bytes and Qt in the 8-bit code page.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

// Message boxes with QMessageBox; CR LF in the text is shown as a line break.
class QtMessageService : public MessageService {
 public:
  int32_t Box(const std::string& prompt, int32_t style, const std::string& title) override;
};

// A non-native QFileDialog: patterns match without regard to case, the open
// kind accepts a typed new name and the save kind never asks before
// overwriting.
class QtFileDialogService : public FileDialogService {
 public:
  std::string Ask(const FileDialogRequest& request) override;
};

// std::exit: the logbook is closed after each entry and every setting is
// synced as it is written, so nothing is lost.
class ProcessExitService : public ExitService {
 public:
  [[noreturn]] void End(int32_t code) override;
};

class ExecModalService : public ModalService {
 public:
  int Show(QDialog& dialog) override;
};

// QSettings in INI form, user scope, organisation and application
// "ZEVirek". Section and key names are matched without regard to ASCII
// case against those already stored, so "settings" and "Settings" are one
// section; every write is synced at once.
class QSettingsStore : public SettingsStore {
 public:
  QSettingsStore();
  ~QSettingsStore() override;
  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void SaveSetting(const std::string& section, const std::string& key,
                   const std::string& value) override;

 private:
  QString StoredKey(const std::string& section, const std::string& key);
  std::unique_ptr<QSettings> settings_;
};

// Owns and installs the production services; uninstalls them on
// destruction.
class ProductionServices {
 public:
  ProductionServices();
  ~ProductionServices();
  ProductionServices(const ProductionServices&) = delete;
  ProductionServices& operator=(const ProductionServices&) = delete;

 private:
  QtMessageService messages_;
  QtFileDialogService dialogs_;
  ProcessExitService exit_;
  ExecModalService modal_;
  QSettingsStore settings_;
};

}  // namespace zev::gui
