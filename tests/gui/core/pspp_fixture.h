// PSPP as the independent reader and maker of SPSS system files in the
// bridge tests: it makes the fixtures from data/spss_fixture.sps and reads
// back what the bridge writes. test.sh installs it; a missing pspp fails
// the tests that need it rather than skipping them. Plain C++, so that the
// window tests use it too.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/core/text_helpers.h"
#include "text_lines.h"

extern char** environ;

namespace zev::gui::test {

// Runs program (looked up on PATH) with args in folder, its output to
// outputFile; the exit code, or -1 when it could not start or did not exit.
inline int RunProgram(const std::vector<std::string>& argv, const std::string& folder,
                      const std::string& outputFile = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The fixture variants the tests make from data/spss_fixture.sps.
enum class SavVariant { kPlain, kWindows1252, kZlib };

// Runs pspp on a copy of the fixture syntax in folder; the name of the file
// made, or "" when pspp failed (its output is in folder/pspp.log).
inline std::string MakeSavFixture(const std::string& folder, SavVariant variant) {
  std::string syntax = ReadText(std::string(ZEV_GUI_TEST_DATA) + "/spss_fixture.sps");
  std::string name = "spss_fixture.sav";
  auto replace = [&syntax](const std::string& from, const std::string& to) {
    const size_t at = syntax.find(from);
    if (at != std::string::npos) syntax.replace(at, from.size(), to);
  };
  if (variant == SavVariant::kWindows1252) {
    syntax = "SET LOCALE='windows-1252'.\n" + syntax;
    name = "spss_fixture_1252.sav";
    replace("SAVE OUTFILE='spss_fixture.sav'.", "SAVE OUTFILE='" + name + "'.");
  } else if (variant == SavVariant::kZlib) {
    name = "spss_fixture.zsav";
    replace("SAVE OUTFILE='spss_fixture.sav'.", "SAVE OUTFILE='" + name + "' /ZCOMPRESSED.");
  }
  const std::string script = folder + "/make_" + name + ".sps";
  WriteText(script, syntax);
  if (RunProgram({"pspp", script}, folder, folder + "/pspp.log") != 0) return "";
  return folder + "/" + name;
}

// Runs a pspp syntax text in folder with its output as CSV in csvFile;
// true when pspp reported no error.
inline bool RunPsppSyntax(const std::string& folder, const std::string& syntax, const std::string& csvFile) {
  const std::string script = folder + "/query.sps";
  WriteText(script, syntax);
  return RunProgram({"pspp", "-O", "format=csv", "-o", csvFile, script}, folder, folder + "/pspp.log") == 0;
}

// Cells of one CSV line as PSPP writes them (quotes doubled inside).
inline std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quoted) {
      if (c == '"' && k + 1 < line.size() && line[k + 1] == '"') {
        cells.back() += '"';
        ++k;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

}  // namespace zev::gui::test
