// Test doubles of the workbench services and a fixture that installs them
// with a fresh working state and a scratch folder as TempDir.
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

#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui::test {

struct RecordedBox {
  std::string prompt;
  int32_t style;
  std::string title;
};

// Records every box; answers from a queue. An OK-only box answers 1 when the
// queue is empty; a box with a choice and no queued answer is a test fault.
class FakeMessageService : public MessageService {
 public:
  int32_t Box(const std::string& prompt, int32_t style, const std::string& title) override {
    boxes.push_back({prompt, style, title});
    if (!answers.empty()) {
      const int32_t answer = answers.front();
      answers.pop_front();
      return answer;
    }
    if ((style & 0x0F) == kMsgOkOnly) return kAnswerOk;
    throw std::logic_error("no answer queued for the box: " + prompt);
  }
  std::vector<RecordedBox> boxes;
  std::deque<int32_t> answers;
};

class FakeFileDialogService : public FileDialogService {
 public:
  std::string Ask(const FileDialogRequest& request) override {
    requests.push_back(request);
    if (names.empty()) return "";
    std::string name = names.front();
    names.pop_front();
    return name;
  }
  std::vector<FileDialogRequest> requests;
  std::deque<std::string> names;
};

class FakeExitService : public ExitService {
 public:
  [[noreturn]] void End(int32_t code) override {
    codes.push_back(code);
    throw ProgramEnded(code);
  }
  std::vector<int32_t> codes;
};

// Settings in memory, section and key names compared ignoring ASCII case.
class MemorySettingsStore : public SettingsStore {
 public:
  std::string GetSetting(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override {
    const auto it = values.find(Key(section, key));
    return it == values.end() ? defaultValue : it->second;
  }
  void SaveSetting(const std::string& section, const std::string& key,
                   const std::string& value) override {
    values[Key(section, key)] = value;
  }
  static std::string Key(const std::string& section, const std::string& key) {
    return UpperAscii(section) + "/" + UpperAscii(key);
  }
  std::map<std::string, std::string> values;
};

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
