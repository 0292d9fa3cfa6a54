// Test doubles of the workbench services: a message service that records
// boxes and answers from a queue, a file dialog that records requests and
// returns scripted names, an exit service that throws ProgramEnded, and
// settings in memory. No test framework is needed, so GoogleTest and QtTest
// tests share them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/core/services.h"
#include "gui/core/text_helpers.h"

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
  // The prompt of the last box shown, "" when none was.
  std::string LastPrompt() const { return boxes.empty() ? "" : boxes.back().prompt; }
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

}  // namespace zev::gui::test
