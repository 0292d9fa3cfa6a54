// The set-up of the road tests: the service doubles and a scratch TempDir
// (WorkbenchTest), a small microdata file loaded into the working state and
// into the real engine (explored, one table counted, as Calculate tables
// leaves it), and a starter of outside programs that runs them in a folder
// without a shell, with ZEV_TEST_SEED fixed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/newzevir_ctrl.h"
#include "gui/core/open_microdata.h"
#include "gui/core/text_helpers.h"
#include "gui/protect/road_hooks.h"
#include "tests/common/scratch_dir.h"
#include "tests/gui/core/fake_services.h"

namespace zev::gui::test {

struct TestVar {
  std::string name;
  int32_t start = 1;
  int32_t length = 1;
  bool categorical = true;
  bool numeric = false;
  std::string missing1;  // as typed; right-aligned to the length
  std::string missing2;
};

// Starts program with arguments in folder and waits: its exit code, -1 when
// it cannot be started or does not end normally.
inline int32_t RunInFolder(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& folder, const char* seed) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    if (seed != nullptr) setenv("ZEV_TEST_SEED", seed, 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

// The entries of a folder with their bytes (folders marked as such).
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    entries[e.path().filename().string()] = e.is_directory() ? "<folder>" : zev::test::ReadAll(e.path().string());
  }
  return entries;
}

class RoadsTest : public WorkbenchTest {
 protected:
  // Loads microdata (fileType 1 fixed, 2 separated, 3 separated with a
  // names line) into the working state and the engine.
  void Load(const std::string& content, const std::vector<TestVar>& vars, int32_t fileType = 1,
            const std::string& separator = "") {
    WorkingState& s = State();
    s.Kel.DataFile = WriteFile("micro.asc", content);
    s.Kel.FileType = fileType;
    s.Kel.Separator = separator;
    MetadataRec& m = s.Data.Metadata;
    m.NVar = static_cast<int32_t>(vars.size());
    ASSERT_TRUE(engine.SetNumberVar(m.NVar));
    int32_t firstCategorical = 0;
    for (size_t i = 0; i < vars.size(); ++i) {
      const TestVar& t = vars[i];
      VarRec& v = m.Var[i + 1];
      v = s.Data.EmptyVar;
      v.Name = t.name;
      v.StartPos = fileType == 1 ? t.start : 0;
      v.Length = t.length;
      v.IsCategorical = t.categorical;
      v.IsNumeric = t.numeric;
      v.Missing1 = t.missing1;
      FitToLength(v.Missing1, t.missing1.empty() ? 0 : t.length);
      v.Missing2 = t.missing2;
      FitToLength(v.Missing2, t.missing2.empty() ? 0 : t.length);
      ASSERT_TRUE(engine.SetVariable(static_cast<int32_t>(i + 1), fileType == 1 ? t.start : 1, t.length, 0,
                                     v.Missing1, v.Missing2, false, false, t.categorical, t.numeric, false, 0))
          << t.name;
      if (t.categorical && firstCategorical == 0) firstCategorical = static_cast<int32_t>(i + 1);
    }
    engine.SetInFileInfo(fileType == 1, separator, fileType == 3);
    int32_t code = 0, line = 0, var = 0;
    ASSERT_TRUE(engine.ExploreFile(s.Kel.DataFile, code, line, var)) << code << " line " << line;
    ASSERT_TRUE(engine.SetNumberTab(1));
    const int32_t tableVars[] = {firstCategorical};
    ASSERT_TRUE(engine.SetTable(1, 1, 1, tableVars, false, 0));
    int32_t table = 0;
    ASSERT_TRUE(engine.ComputeTables(code, table)) << code;
  }

  // Hooks that run programs for real (seed fixed), record the progress,
  // texts and runs, and answer the inspection from accept.
  RoadHooks Hooks() {
    RoadHooks h;
    h.run = [this](const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
      runs.push_back({program, args, folder});
      return fakeExit ? *fakeExit : RunInFolder(program, args, folder, "4711");
    };
    h.progress = [this](int32_t p) { progress.push_back(p); };
    h.status = [this](const std::string& t) { statuses.push_back(t); };
    h.inspect = [this](const std::string& output) {
      inspected.push_back(output);
      return accept;
    };
    return h;
  }

  // The message boxes' texts.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& b : messages.boxes) t.push_back(b.prompt);
    return t;
  }

  struct Run {
    std::string program;
    std::vector<std::string> args;
    std::string folder;
  };

  // Public, so that the cases of a table can set them.
 public:
  NewZeVirCtrl engine;
  std::vector<Run> runs;
  std::vector<int32_t> progress;
  std::vector<std::string> statuses;
  std::vector<std::string> inspected;
  RoadResult result;  // what the last road handed back
  std::optional<int32_t> fakeExit;
  bool accept = true;
  size_t rejectAt = 0;  // the inspection that rejects, 0 = none
};

}  // namespace zev::gui::test
