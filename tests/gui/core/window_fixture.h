// The set-up every window test shares: the service doubles and the modal
// fake installed, a fresh working state whose TempDir is a scratch folder,
// and factories that hand the main window fake components (kept reachable
// through engine, tavelorn). A splash handler that closes the splash at
// once is registered, since every main window shows one.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "fake_components.h"
#include "fake_modal_service.h"
#include "fake_service_doubles.h"
#include "gui/core/components.h"
#include "gui/core/frm_splash.h"
#include "gui/core/qt_services.h"
#include "gui/core/start_up.h"
#include "gui/core/working_state.h"

namespace zev::gui::test {

class WindowFixture {
 public:
  WindowFixture() {
    previous_ = ReplaceWorkingState(std::make_unique<WorkingState>());
    State().Fn.TempDir = dir_.path().toStdString();
    InstallMessageService(&messages);
    InstallFileDialogService(&dialogs);
    InstallExitService(&exits);
    InstallSettingsStore(&settings);
    InstallModalService(&modal);
    CommandLineTokens().clear();
    modal.handlers["frmSplash"] = [](QDialog& d) { static_cast<frmSplash&>(d).CloseSplash(); };
    ComponentFactories& f = Factories();
    f.engine = [this]() -> std::unique_ptr<INewZeVirCtrl> {
      auto e = std::make_unique<FakeEngine>();
      engine = e.get();
      return e;
    };
    f.tavelorn = [this]() -> std::unique_ptr<ITavelornCtrl> {
      auto t = std::make_unique<FakeTavelorn>();
      tavelorn = t.get();
      return t;
    };
    f.qualMicroAgg = [] { return std::make_unique<FakeQualMicroAgg>(); };
  }
  ~WindowFixture() {
    Factories() = ComponentFactories{};
    CommandLineTokens().clear();
    InstallMessageService(nullptr);
    InstallFileDialogService(nullptr);
    InstallExitService(nullptr);
    InstallSettingsStore(nullptr);
    InstallModalService(nullptr);
    ReplaceWorkingState(std::move(previous_));
  }
  WindowFixture(const WindowFixture&) = delete;
  WindowFixture& operator=(const WindowFixture&) = delete;

  // Writes a file in the scratch folder; returns its full name.
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = Dir() + "/" + name;
    QDir().mkpath(QString::fromStdString(path).section(QLatin1Char('/'), 0, -2));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    return path;
  }
  std::string Read(const std::string& path) {
    std::string content;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
      std::fclose(file);
    }
    return content;
  }
  std::string Dir() const { return dir_.path().toStdString(); }

  FakeMessageService messages;
  FakeFileDialogService dialogs;
  FakeExitService exits;
  MemorySettingsStore settings;
  FakeModalService modal;
  FakeEngine* engine = nullptr;
  FakeTavelorn* tavelorn = nullptr;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<WorkingState> previous_;
};

}  // namespace zev::gui::test
