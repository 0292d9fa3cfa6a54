// The command line before the main window: tokens, batch mode, the
// temporary-folder token, and the exit code of a batch run.
#include "gui/app/command_line_run.h"

#include <gtest/gtest.h>

#include "../core/fake_services.h"
#include "gui/core/metadata_file.h"

namespace zev::gui::test {
namespace {

class CommandLineRunTest : public WorkbenchTest {};

TEST_F(CommandLineRunTest, TokensAndBatchMode) {
  const struct {
    std::vector<std::string> args;
    bool batch;
  } cases[] = {
      {{"ZEVirek"}, false},
      {{"ZEVirek", "x", "", "names.txt"}, false},
      {{"ZEVirek", "run.vbc", "/b"}, true},
      {{"ZEVirek", "a.asc", "a.rdx", "", "ignored"}, true},
  };
  for (const auto& c : cases) {
    // Each call must replace all tokens of the previous one, since the cases share one state and
    // shorter command lines expect empty strings.
    TakeCommandLine(c.args);
    EXPECT_EQ(State().Kel.BatchMode, c.batch);
    // Token 0 is the program name. Tokens 1 to 3 are kept, and absent ones read as empty.
    for (size_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(State().Kel.CmdArgs[i], i < c.args.size() ? c.args[i] : "");
    }
    EXPECT_EQ(State().Kel.Separator, ";");
  }
}

TEST_F(CommandLineRunTest, TheTemporaryFolderToken) {
  // The closing slash is required but not stored, whereas the colon of "D:" stays part of the
  // folder.
  TakeCommandLine({"p", "run.vbc", "/B", "/work/tmp/"});
  EXPECT_EQ(State().Fn.TempDir, "/work/tmp");
  TakeCommandLine({"p", "run.vbc", "/B", "D:"});
  EXPECT_EQ(State().Fn.TempDir, "D:");
  // The scratch folder is set first so that the log of the refused call can be read from there.
  State().Fn.TempDir = Scratch();
  EXPECT_THROW(TakeCommandLine({"p", "run.vbc", "/B", "/work/tmp"}), ProgramEnded);
  EXPECT_EQ(exits.codes, std::vector<int32_t>{1});
  std::string log;
  ASSERT_TRUE(ReadWholeFile(Scratch() + "/logbook.txt", log));
  // The search starts at " : " so that whatever precedes it on the line is not compared; the
  // second line is indented by 25 spaces.
  EXPECT_NE(log.find(" : Illegal definition for TempDir\r\n" + std::string(25, ' ') +
                     "Should end with : or \\ only\r\n"),
            std::string::npos);
  EXPECT_NE(log.find(" : Program abnormally terminated\r\n"), std::string::npos);
}

TEST_F(CommandLineRunTest, ABatchRunEndsWithItsExitCode) {
  const std::string good = WriteFile("good.vbc", "<DATAFILE> a.asc\n");
  const std::string bad = WriteFile("bad.vbc", "<NOPE>\n");
  const std::pair<std::string, int32_t> cases[] = {
      {good, 0}, {bad, 2}, {Scratch() + "/missing.vbc", 2}};
  for (const auto& [file, code] : cases) {
    // Exit codes accumulate, so they are cleared to leave one per run. An unknown keyword and an
    // absent batch file both end with 2.
    exits.codes.clear();
    TakeCommandLine({"p", file, "/B"});
    EXPECT_THROW(RunCommandLineBatch(), ProgramEnded);
    EXPECT_EQ(exits.codes, std::vector<int32_t>{code});
  }
  TakeCommandLine({"p", "a.asc", "a.rdx"});
  // Returning normally is the check: ending the program would throw and fail the test.
  RunCommandLineBatch();  // a data run: nothing here
  TakeCommandLine({"p"});
  RunCommandLineBatch();
}

}  // namespace
}  // namespace zev::gui::test
