// A GoogleTest fixture that installs the service doubles with a fresh
// working state and a scratch folder as TempDir.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_service_doubles.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui::test {

// Installs the fakes and a fresh working state whose TempDir is a new
// scratch folder; restores everything afterwards.
class WorkbenchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = ReplaceWorkingState(std::make_unique<WorkingState>());
    static int counter = 0;
    scratch_ = std::filesystem::temp_directory_path() /
               ("zev_gui_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    State().Fn.TempDir = scratch_.string();
    InstallMessageService(&messages);
    InstallFileDialogService(&dialogs);
    InstallExitService(&exits);
    InstallSettingsStore(&settings);
    ResetGlobals();
  }
  void TearDown() override {
    InstallMessageService(nullptr);
    InstallFileDialogService(nullptr);
    InstallExitService(nullptr);
    InstallSettingsStore(nullptr);
    ReplaceWorkingState(std::move(previous_));
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
  }

  // Writes a file under the scratch folder; returns its full name.
  std::string WriteFile(const std::string& name, const std::string& content) {
    const std::filesystem::path path = scratch_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    return path.string();
  }

  std::string Scratch() const { return scratch_.string(); }

  FakeMessageService messages;
  FakeFileDialogService dialogs;
  FakeExitService exits;
  MemorySettingsStore settings;

 private:
  std::unique_ptr<WorkingState> previous_;
  std::filesystem::path scratch_;
};

}  // namespace zev::gui::test
