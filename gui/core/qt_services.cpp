// Production services; see qt_services.h.
#include "gui/core/qt_services.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <cstdlib>
#include <stdexcept>

#include "gui/core/ask_file_name.h"
#include "gui/core/busy_guard.h"
#include "gui/core/text_helpers.h"

namespace zev::gui {
namespace {

// Not owned. It is null until a service is installed and again once ProductionServices is gone;
// Modal then throws instead of handing out a null reference.
ModalService* g_modal = nullptr;

QString DisplayText(const std::string& text) {
  QString shown = ToQt(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

// The first stored spelling that matches wins. Without a match the wanted text comes back
// unchanged, so a new section or key is stored as the caller spelled it.
QString MatchIgnoringCase(const QStringList& names, const std::string& wanted) {
  for (const QString& name : names) {
    if (EqualsIgnoreCase(FromQt(name), wanted)) return name;
  }
  return ToQt(wanted);
}

}  // namespace

ModalService& Modal() {
  if (g_modal == nullptr) throw std::logic_error("no service installed: ModalService");
  return *g_modal;
}

void InstallModalService(ModalService* service) { g_modal = service; }

QString ToQt(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters that the local 8-bit encoding cannot hold do not survive this direction, so a name
// chosen in a dialog may come back altered.
std::string FromQt(const QString& text) { return text.toLocal8Bit().toStdString(); }

int32_t QtMessageService::Box(const std::string& prompt, int32_t style, const std::string& title) {
  QMessageBox box;
  box.setWindowTitle(DisplayText(title));
  box.setText(DisplayText(prompt));
  // The style packs two choices: these bits select the icon and the lowest four select the
  // buttons. Style 16, for example, leaves 0x10 here and 0 below, which gives the critical icon
  // with a lone OK button.
  switch (style & 0x70) {
    case kMsgCritical: box.setIcon(QMessageBox::Critical); break;
    case kMsgQuestion: box.setIcon(QMessageBox::Question); break;
    case kMsgExclamation: box.setIcon(QMessageBox::Warning); break;
    case kMsgInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  switch (style & 0x0F) {
    case kMsgOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case kMsgYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case kMsgYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  // A box shown inside a busy span must still take its answer.
  const WorkbenchBusyPause pause;
  // The default also covers a box that has only an OK button and is closed with Escape, since Qt
  // then reports that button.
  switch (box.exec()) {
    case QMessageBox::Cancel: return kAnswerCancel;
    case QMessageBox::Yes: return kAnswerYes;
    case QMessageBox::No: return kAnswerNo;
    default: return kAnswerOk;
  }
}

std::string QtFileDialogService::Ask(const FileDialogRequest& request) {
  QFileDialog dialog(request.parent, ToQt(request.title), ToQt(request.initialDir));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // AnyFile lets the user type a name that does not exist, also when opening, so a returned name
  // is no proof that there is a file.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  QStringList filters;
  for (const std::string& entry : FilterEntries(request.filter)) filters << ToQt(entry);
  dialog.setNameFilters(filters);
  // The first entry starts out selected. OpenBestand appends its "All Files" entry last, so the
  // caller's own patterns come up first.
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  if (!request.initialName.empty()) dialog.selectFile(ToQt(request.initialName));
  if (dialog.exec() != QDialog::Accepted) return "";
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? "" : FromQt(chosen.front());
}

// std::exit destroys static objects but does not unwind the stack: destructors of local objects in
// the calling functions do not run, so work that depends on them must be finished before this
// call.
void ProcessExitService::End(int32_t code) { std::exit(code); }

int ExecModalService::Show(QDialog& dialog) { return dialog.exec(); }

QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("ZEVirek"), QStringLiteral("ZEVirek"))) {}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
QSettingsStore::~QSettingsStore() = default;

// Finds the stored spelling of the section first, then that of the key inside it. With
// "Settings/DataDir" stored, asking for "settings" and "datadir" gives "Settings/DataDir". The
// group must be closed again before returning, because callers use the result as a full path from
// the root.
QString QSettingsStore::StoredKey(const std::string& section, const std::string& key) {
  const QString group = MatchIgnoringCase(settings_->childGroups(), section);
  settings_->beginGroup(group);
  const QString name = MatchIgnoringCase(settings_->childKeys(), key);
  settings_->endGroup();
  return group + QLatin1Char('/') + name;
}

std::string QSettingsStore::GetSetting(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) {
  const QString stored = StoredKey(section, key);
  // Testing for the key itself, not for an empty value, means that a setting saved as empty text
  // is returned as empty and not replaced by the default.
  if (!settings_->contains(stored)) return defaultValue;
  return FromQt(settings_->value(stored).toString());
}

void QSettingsStore::SaveSetting(const std::string& section, const std::string& key,
                                 const std::string& value) {
  settings_->setValue(StoredKey(section, key), ToQt(value));
  settings_->sync();
}

// The installed pointers refer to members of this object, so it has to outlive every use of the
// services.
ProductionServices::ProductionServices() {
  InstallMessageService(&messages_);
  InstallFileDialogService(&dialogs_);
  InstallExitService(&exit_);
  InstallModalService(&modal_);
  InstallSettingsStore(&settings_);
}

// The body runs before the members are destroyed, so the pointers are cleared while their targets
// still exist.
ProductionServices::~ProductionServices() {
  InstallMessageService(nullptr);
  InstallFileDialogService(nullptr);
  InstallExitService(nullptr);
  InstallModalService(nullptr);
  InstallSettingsStore(nullptr);
}

}  // namespace zev::gui
