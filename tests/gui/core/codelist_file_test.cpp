// Codelist loading: right-justified codes, missing-code entries, the data
// folder fallback, the messages, and the labels CodeLabel finds.
#include "gui/core/codelist_file.h"

#include <gtest/gtest.h>

#include "fake_services.h"
#include "gui/core/metadata_file.h"

namespace zev::gui::test {
namespace {

// Loads codelists through ReadCodelist and looks the labels up again with CodeLabel. Both work on
// the one current codelist in the working state, so each load replaces the list before it. The
// variable's length sets the width to which codes are padded, and SetUp therefore fixes it before
// a test reads a file. Codes equal to the variable's missing codes are kept apart from the
// ordinary list and its count.
class CodelistFileTest : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    State().Data.Metadata.NVar = 1;
    State().Data.Metadata.Var[1].Length = 3;
  }
  // The code is taken by value because CodeLabel can rewrite its argument. The last argument false
  // selects the lookup that does not rely on sorted requests.
  std::string Label(std::string code) {
    int32_t position = 1;
    return CodeLabel(code, position, false);
  }
  const CodelistRec& List() { return State().Kel.CurCodelist; }
};

TEST_F(CodelistFileTest, CodesAreRightJustifiedSortedAndFound) {
  std::string name = std::string(ZEV_GUI_TEST_DATA) + "/region.cdl";
  ReadCodelist(name, 1, "99", "");
  EXPECT_TRUE(messages.boxes.empty());
  // The entry 99 is the missing code, so it is not among the four counted ones. With width 3 the
  // code 10 becomes " 10", which sorts after "  3" because a blank comes before the digit 1.
  ASSERT_EQ(List().Count, 4);
  EXPECT_EQ(List().Codes[1].Code, "  1");
  EXPECT_EQ(List().Codes[2].Code, "  2");
  EXPECT_EQ(List().Codes[3].Code, "  3");
  EXPECT_EQ(List().Codes[4].Code, " 10");
  EXPECT_EQ(List().Missing1.Code, "99");
  // Lookup compares the whole padded text: "1" does not find "  1", and " 99" does not find the
  // missing code held as "99".
  const std::pair<const char*, const char*> cases[] = {
      {"  1", "North"}, {" 10", "South, coast"}, {"  3", "West"}, {"99", "Unknown"},
      {"1", ""},        {"  4", ""},             {" 99", ""}};
  for (const auto& [code, label] : cases) EXPECT_EQ(Label(code), label) << code;
}

struct MissingCase {
  const char* file;
  const char* missing1;  // as the variable holds it
  const char* lookup;    // code asked for
  const char* label;
  int32_t count;
};

TEST_F(CodelistFileTest, MissingCodesAreComparedAsHeld) {
  // In the second case the file's 99 does not equal the held " 99", so it joins the ordinary
  // codes, is padded to " 99" and raises the count to 2.
  const MissingCase cases[] = {
      {"1,One\n999,Refused\n", "999", "999", "Refused", 1},  // the missing entry
      {"1,One\n99,Refused\n", " 99", " 99", "Refused", 2},   // held right-justified: ordinary
      {"1,One\n99,Refused\n", "99", " 99", "", 1},  // held without its blank: not found
      {"1,One\n99,Refused\n", "99", "99", "Refused", 1},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.missing1);
    std::string name = WriteFile("m.cdl", c.file);
    ReadCodelist(name, 1, c.missing1, "");
    EXPECT_EQ(List().Count, c.count);
    EXPECT_EQ(Label(c.lookup), c.label);
  }
}

TEST_F(CodelistFileTest, ANewCodelistForgetsThePreviousMissingLabels) {
  std::string first = std::string(ZEV_GUI_TEST_DATA) + "/sex.cdl";
  State().Data.Metadata.Var[1].Length = 1;
  ReadCodelist(first, 1, "9", "8");
  EXPECT_EQ(Label("9"), "Not asked, or refused");
  EXPECT_EQ(Label("8"), "Not applicable");
  std::string second = WriteFile("next.cdl", "1,Yes\n2,No\n");
  // The second file has no lines for 9 and 8, so labels left over from the first would show up
  // here.
  ReadCodelist(second, 1, "9", "8");
  EXPECT_EQ(Label("9"), "");
  EXPECT_EQ(Label("8"), "");
  EXPECT_EQ(Label("1"), "Yes");
}

TEST_F(CodelistFileTest, ARelativeNameIsLookedForInTheDataFolderAndWithSlashes) {
  WriteFile("data/sub/codes.cdl", "1,One\n");
  State().Kel.DataFile = Scratch() + "/data/micro.asc";
  std::string name = "sub\\codes.cdl";
  ReadCodelist(name, 1, "", "");
  EXPECT_TRUE(messages.boxes.empty());
  // The name is passed by reference and returns as the path that was actually opened, with the
  // backslash turned into a slash.
  EXPECT_EQ(name, Scratch() + "/data/sub/codes.cdl");
  EXPECT_EQ(Label("  1"), "One");
}

TEST_F(CodelistFileTest, FailuresAreInformationMessagesAndLeaveNoLabels) {
  const std::string broken = std::string(ZEV_GUI_TEST_DATA) + "/broken.cdl";
  const std::string empty = WriteFile("empty.cdl", "");
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {"nowhere.cdl", "Codelist file not found (nowhere.cdl)"},
      {broken, "Error in codelist file (" + broken + ")"},
      {empty, "Error in codelist file (" + empty + ")"},
  };
  for (Case& c : cases) {
    // A good list is loaded first in every round, so the empty list afterwards proves that the
    // failed load cleared it.
    std::string first = std::string(ZEV_GUI_TEST_DATA) + "/region.cdl";
    ReadCodelist(first, 1, "99", "");
    ASSERT_GT(List().Count, 0);
    messages.boxes.clear();
    ReadCodelist(c.name, 1, "99", "");
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].prompt, c.message);
    EXPECT_EQ(messages.boxes[0].style, kMsgInformation);
    EXPECT_EQ(messages.boxes[0].title, "Virek");
    EXPECT_EQ(List().Count, 0);
    EXPECT_EQ(Label("99"), "");
  }
}

TEST_F(CodelistFileTest, InBatchModeAFaultyCodelistIsLoggedAndTheRunGoesOn) {
  State().Kel.BatchMode = true;
  std::string name = "nowhere.cdl";
  ReadCodelist(name, 1, "", "");
  EXPECT_TRUE(messages.boxes.empty());
  // The exit service was never called, so the error does not end the batch run.
  EXPECT_TRUE(exits.codes.empty());
  std::string log;
  ASSERT_TRUE(ReadWholeFile(Scratch() + "/logbook.txt", log));
  EXPECT_NE(log.find(" : Codelist file not found (nowhere.cdl)\r\n"), std::string::npos);
}

TEST_F(CodelistFileTest, DuplicatesLongCodesAndMiddleDots) {
  // Of two equal codes the first label is found. LONGER exceeds the width of 3 and is kept whole
  // instead of being cut.
  std::string name = WriteFile("d.cdl", "5,first\n5,second\nLONGER,long\n1 2,dotted\n");
  ReadCodelist(name, 1, "", "");
  EXPECT_EQ(Label("  5"), "first");
  EXPECT_EQ(Label("LONGER"), "long");
  // The literal is split because the digit 2 would otherwise be read as part of the hexadecimal
  // escape. CodeLabel changes the middle dot to a blank in the caller's string before it compares.
  std::string dotted = "1\xB7" "2";
  int32_t position = 1;
  EXPECT_EQ(CodeLabel(dotted, position, false), "dotted");
  EXPECT_EQ(dotted, "1 2");
}

TEST_F(CodelistFileTest, TheSortedLookupWalksForward) {
  std::string name = std::string(ZEV_GUI_TEST_DATA) + "/region.cdl";
  ReadCodelist(name, 1, "99", "");
  // With true, the search starts at position and leaves it where it stopped, so codes must be
  // asked for in ascending order. The code "  2" stops at 2, " 10" moves on to 4, and " 11" finds
  // nothing and stays at 4, the last entry.
  int32_t position = 1;
  std::string code = "  2";
  EXPECT_EQ(CodeLabel(code, position, true), "East");
  EXPECT_EQ(position, 2);
  code = " 10";
  EXPECT_EQ(CodeLabel(code, position, true), "South, coast");
  code = " 11";
  EXPECT_EQ(CodeLabel(code, position, true), "");
  EXPECT_EQ(position, 4);
}

}  // namespace
}  // namespace zev::gui::test
