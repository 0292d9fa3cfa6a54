// The set-up of the plain output-road tests: a fresh working state whose
// TempDir is a scratch folder, the service doubles installed, and a
// recording engine. Helpers fill the variables a test needs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/scratch_dir.h"
#include "common/crlf_lines.h"
#include "core/fake_components.h"
#include "core/fake_service_doubles.h"
#include "gui/core/services.h"
#include "gui/core/working_state.h"

namespace zev::gui::test {

using zev::test::CrLfLines;

class OutputRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = ReplaceWorkingState(std::make_unique<WorkingState>());
    State().Fn.TempDir = Folder();
    State().Data.MethodCodes = {"XX", "MA", "RS", "QM", "QR", "SU"};
    InstallMessageService(&messages);
    InstallSettingsStore(&settings);
  }
  void TearDown() override {
    InstallMessageService(nullptr);
    InstallSettingsStore(nullptr);
    ReplaceWorkingState(std::move(previous_));
  }

  std::string Folder() const { return std::filesystem::path(dir.File("x")).parent_path().generic_string(); }

  // Appends a variable; returns its record.
  VarRec& Add(const std::string& name, bool categorical = true, bool inTable = true) {
    MetadataRec& m = State().Data.Metadata;
    VarRec& v = m.Var[static_cast<size_t>(++m.NVar)];
    v = VarRec{};
    v.Name = name;
    v.IsCategorical = categorical;
    v.InTable = inTable;
    v.IsNumeric = !categorical;
    v.SuppressWeight = 50;
    v.PramBandwidth = -1;
    return v;
  }

  zev::test::ScratchDir dir;
  FakeMessageService messages;
  MemorySettingsStore settings;
  RecordingEngine engine;

 private:
  std::unique_ptr<WorkingState> previous_;
};

// True when block occurs in lines as consecutive lines.
inline bool HasBlock(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
  if (block.empty()) return true;
  for (size_t i = 0; i + block.size() <= lines.size(); ++i) {
    if (std::equal(block.begin(), block.end(), lines.begin() + static_cast<std::ptrdiff_t>(i))) return true;
  }
  return false;
}

}  // namespace zev::gui::test
