// Batch command lines and the batch runner.
#include "gui/core/batch_file.h"

#include <gtest/gtest.h>

#include "fake_services.h"
#include "gui/core/metadata_file.h"

namespace zev::gui::test {
namespace {

// Covers batch files at two levels: ParseBatchLine splits one line into keyword and argument, and
// RunBatchFile reads a whole file and stores what it finds in the working state. The file comes
// from CmdArgs[1] or, when that is empty, from the file dialog. Tests write the batch file into
// the scratch folder, run it, and then compare the state, the settings and the recorded message
// boxes.
TEST(ParseBatchLineTest, KeywordsArgumentsAndComments) {
  const struct {
    const char* line;
    const char* rest;
    const char* keyword;
    const char* argument;
  } cases[] = {
      {"<datafile> /d/data.asc", "<datafile> /d/data.asc", "<DATAFILE>", "/d/data.asc"},
      {"  <METAFILE>/d/data.rdx  ", "<METAFILE>/d/data.rdx", "<METAFILE>", "/d/data.rdx"},
      {"<DATAFILE> a.asc // the data", "<DATAFILE> a.asc", "<DATAFILE>", "a.asc"},
      {"// only a comment", "", "", ""},
      {"", "", "", ""},
      {"text without keyword", "text without keyword", "", ""},
      {"<no closing bracket", "<no closing bracket", "", ""},
      {"x <DATAFILE> a", "x <DATAFILE> a", "", ""},
      {"<END>", "<END>", "<END>", ""},
      {"<a>b>c", "<a>b>c", "<A>", "b>c"},
      {"<RECODE> \"q r.grc\"", "<RECODE> \"q r.grc\"", "<RECODE>", "\"q r.grc\""},
      {"<\xe9t\xe9>x", "<\xe9t\xe9>x", "<\xe9T\xe9>", "x"},
  };
  for (const auto& c : cases) {
    // The line is passed by reference and comes back without its comment and outer blanks, so each
    // case needs its own copy.
    std::string line = c.line;
    // Stale values show that both outputs are cleared when a line has no keyword.
    std::string keyword = "stale";
    std::string argument = "stale";
    ParseBatchLine(line, keyword, argument);
    EXPECT_EQ(line, c.rest) << c.line;
    EXPECT_EQ(keyword, c.keyword) << c.line;
    EXPECT_EQ(argument, c.argument) << c.line;
  }
}

class RunBatchFileTest : public WorkbenchTest {};

TEST_F(RunBatchFileTest, SetsTheFileNamesAndEmptiesTheLogbookBesideIt) {
  const std::string logbook = WriteFile("jobs/Logbook.txt", "old entries\r\n");
  // The <METAFILE> line after <END> still takes effect, so <END> does not stop the reading here.
  // The blank line is skipped, and the last line counts although it has no line end.
  State().Kel.CmdArgs[1] = WriteFile("jobs/run.vbc",
                                     "// a protection run\r\n"
                                     "<datafile> /d/micro.asc\r\n"
                                     "\r\n"
                                     "<RECODE> age.grc\r\n"
                                     "<END>\r\n"
                                     "<METAFILE>/d/micro.rdx // metadata\r\n"
                                     "<SAVEFILE> x.saf");
  State().Kel.DataFile = "stale";
  EXPECT_TRUE(RunBatchFile());
  EXPECT_EQ(State().Kel.DataFile, "/d/micro.asc");
  EXPECT_EQ(State().Kel.MetaFile, "/d/micro.rdx");
  EXPECT_EQ(State().Kel.FileType, 1);
  EXPECT_EQ(State().Kel.FilesChosen, 1);
  // The default "?" would come back if the run had not stored the folder, and the comparison would
  // then fail.
  EXPECT_EQ(settings.GetSetting("settings", "datadir", "?"), State().Kel.DataDir);
  EXPECT_TRUE(messages.boxes.empty());
  std::string content = "x";
  ASSERT_TRUE(ReadWholeFile(logbook, content));
  EXPECT_EQ(content, "");
}

TEST_F(RunBatchFileTest, AnUnknownKeywordStopsReadingAfterTheEarlierOnesActed) {
  // Reading stops at <COLOUR>, so the data file stays a.csv with type 2 and b.asc is never taken.
  // What the earlier lines set is not rolled back.
  State().Kel.CmdArgs[1] = WriteFile("run.vbc",
                                     "<DATAFILE> a.csv\n<METAFILE> a.rdx\n<COLOUR> red\n"
                                     "<DATAFILE> b.asc\n");
  EXPECT_FALSE(RunBatchFile());
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].prompt, "Unknown keyword<COLOUR>");
  EXPECT_EQ(messages.boxes[0].style, kMsgCritical);
  EXPECT_EQ(messages.boxes[0].title, "ZEVirek");
  EXPECT_EQ(State().Kel.DataFile, "a.csv");
  EXPECT_EQ(State().Kel.FileType, 2);
}

TEST_F(RunBatchFileTest, AFileThatCannotBeOpenedOrIsNotChosenFails) {
  State().Kel.CmdArgs[1] = Scratch() + "/missing.vbc";
  EXPECT_FALSE(RunBatchFile());
  // With no name on the command line the dialog is asked, and Label2 becomes its title. No answer
  // is queued, so the fake returns an empty name, which ends in the same message as a file that
  // cannot be opened.
  State().Kel.CmdArgs[1].clear();
  State().Kel.OpenDlgSpec.Label2 = "Metadata";
  EXPECT_FALSE(RunBatchFile());  // the dialog is cancelled
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].filter,
            "VIREK batch command file (*.vbc)|*.vbc|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs.requests[0].title, "Metadata");
  ASSERT_EQ(messages.boxes.size(), 2u);
  for (const RecordedBox& box : messages.boxes) {
    EXPECT_EQ(box.prompt, "error opening batch-files");
    EXPECT_EQ(box.style, kMsgCritical);
  }
}

TEST_F(RunBatchFileTest, AChosenFileIsRun) {
  dialogs.names.push_back(WriteFile("chosen.vbc", "<DATAFILE> x.sav\n"));
  EXPECT_TRUE(RunBatchFile());
  EXPECT_EQ(State().Kel.DataFile, "x.sav");
  // This run names a data file but no metadata file, and it leaves no DataDir setting behind.
  EXPECT_EQ(settings.values.count(MemorySettingsStore::Key("Settings", "DataDir")), 0u);
}

}  // namespace
}  // namespace zev::gui::test
