// The logbook entry, where the logbook goes, and ShowMessage in and out of
// batch mode.
#include "gui/core/logbook.h"

#include <gtest/gtest.h>

#include "fake_services.h"
#include "gui/core/metadata_file.h"

namespace zev::gui::test {
namespace {

// Checks the text of a logbook entry with fixed times, then the choice ShowMessage makes between a
// box, a log line and the end of the program. Time turns calendar values into the tm form, which
// counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2. The fixture
// tests set BatchMode or LogbookFile in the shared state first, then read the log back from the
// scratch folder.
std::tm Time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(LogbookEntryTest, StampAndIndentedContinuationLines) {
  // The indent is 25 blanks, two more than the 23 characters of stamp and " : ". It follows a CR
  // LF inside the text; a lone LF is left as it is.
  const std::string indent(25, ' ');
  const struct {
    std::tm time;
    const char* text;
    std::string entry;
  } cases[] = {
      {Time(2024, 3, 5, 7, 8, 9), "Hello", "05-Mar-2024 07:08:09 : Hello\r\n"},
      {Time(1999, 12, 31, 23, 59, 59), "a\r\nb\r\nc",
       "31-Dec-1999 23:59:59 : a\r\n" + indent + "b\r\n" + indent + "c\r\n"},
      {Time(2024, 1, 10, 0, 0, 0), "lone\nLF", "10-Jan-2024 00:00:00 : lone\nLF\r\n"},
      {Time(2024, 9, 1, 12, 0, 0), "", "01-Sep-2024 12:00:00 : \r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLogbookEntry(c.text, c.time), c.entry);
}

class ShowMessageTest : public WorkbenchTest {
 protected:
  // A missing logbook gives an empty string, as the read result is not looked at. The path holds
  // as long as LogbookFile is empty and TempDir is the scratch folder.
  std::string Logbook() {
    std::string content;
    ReadWholeFile(Scratch() + "/logbook.txt", content);
    return content;
  }
};

TEST_F(ShowMessageTest, OutsideBatchModeItShowsABoxTitledVirek) {
  messages.answers.push_back(kAnswerNo);
  std::string title;
  EXPECT_EQ(ShowMessage("Go on?", kMsgYesNo, title), kAnswerNo);
  // The title is passed in and out: an empty one is filled with the default, a given one is kept.
  EXPECT_EQ(title, "Virek");
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "Virek");
  EXPECT_EQ(messages.boxes[0].style, kMsgYesNo);
  std::string own = "Mine";
  ShowMessage("x", kMsgOkOnly, own);
  EXPECT_EQ(messages.boxes[1].title, "Mine");
}

TEST_F(ShowMessageTest, InBatchModeInformationIsOnlyLogged) {
  State().Kel.BatchMode = true;
  std::string title;
  EXPECT_EQ(ShowMessage("line one\r\nline two", kMsgInformation, title), 0);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_TRUE(exits.codes.empty());
  const std::string log = Logbook();
  EXPECT_NE(log.find(" : line one\r\n" + std::string(25, ' ') + "line two\r\n"), std::string::npos);
}

TEST_F(ShowMessageTest, InBatchModeAnyOtherStyleEndsTheProgram) {
  State().Kel.BatchMode = true;
  // Plain information alone lets the batch go on; adding a second button to the same style is
  // already enough to end the program.
  for (int32_t style : {kMsgOkOnly, kMsgCritical, kMsgInformation + kMsgOkCancel, kMsgExclamation}) {
    std::string title;
    EXPECT_THROW(ShowMessage("bad", style, title), ProgramEnded);
  }
  EXPECT_EQ(exits.codes, (std::vector<int32_t>{1, 1, 1, 1}));
  const std::string log = Logbook();
  size_t entries = 0;
  // Counts the closing entries by searching on from one past each match, giving one per style
  // tried.
  for (size_t at = log.find(" : Program abnormally terminated\r\n"); at != std::string::npos;
       at = log.find(" : Program abnormally terminated\r\n", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, 4u);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ShowMessageTest, TheLogbookFileWinsOverTheTemporaryFolder) {
  State().Fn.LogbookFile = Scratch() + "/own.log";
  EXPECT_EQ(LogbookPath(), Scratch() + "/own.log");
  WriteLogbook("one");
  WriteLogbook("two");
  std::string content;
  ASSERT_TRUE(ReadWholeFile(Scratch() + "/own.log", content));
  // Both texts are present, so the second write appended to the file.
  EXPECT_NE(content.find(" : one\r\n"), std::string::npos);
  EXPECT_NE(content.find(" : two\r\n"), std::string::npos);
  State().Fn.LogbookFile.clear();
  EXPECT_EQ(LogbookPath(), Scratch() + "/logbook.txt");
}

}  // namespace
}  // namespace zev::gui::test
