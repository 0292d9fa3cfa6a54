// Recode files byte for byte, and reading hand-written ones: any case,
// padded and blank lines, LF and CR LF, "<MISSING>" alone with its message
// and the rest still read, the comma form, lone quotes, and round trips.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "gui/core/metadata_file.h"
#include "gui/protect/recode_file.h"

using namespace zev::gui;

namespace {

// One layout case: the boxes are filled in the order rules, first missing code, second missing
// code, codelist path, codelist flag, and bytes is the whole expected file.
struct FormatCase {
  const char* name;
  RecodeBoxes boxes;
  const char* bytes;
};

// The flag stays false in each case here, yet a codelist path still produces its line, so the
// writer goes by the text being non-empty. An empty first missing code keeps its place, which
// gives two blanks before 98, and an empty second one leaves a trailing blank after 97. The rules
// end in exactly one added CR LF, even when they are empty.
TEST(RecodeFileFormatTest, WritesTheLayoutByteForByte) {
  const FormatCase cases[] = {
      {"rules only", {"1: 1-2\r\n2: 3", "", "", "", false}, "1: 1-2\r\n2: 3\r\n"},
      {"both missing codes", {"1: 1", "97", "98", "", false}, "1: 1\r\n<MISSING> 97 98\r\n"},
      {"second missing code alone", {"1: 1", "", "98", "", false}, "1: 1\r\n<MISSING>  98\r\n"},
      {"first missing code alone", {"1: 1", "97", "", "", false}, "1: 1\r\n<MISSING> 97 \r\n"},
      {"codelist in column 15", {"1: 1", "", "", "c:/r.cdl", false}, "1: 1\r\n<CODELIST>    c:/r.cdl\r\n"},
      {"empty rules", {"", "", "", "", false}, "\r\n"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatRecodeFile(c.boxes), c.bytes) << c.name;
  }
  // "1: 1" with CR LF takes 6 bytes; "<CODELIST>" is 10 bytes and is padded with 4 blanks, so the
  // path starts 14 bytes into its line, at offset 20.
  EXPECT_EQ(FormatRecodeFile({"1: 1", "", "", "x.cdl", false}).find("x.cdl"), 6u + 14u);
}

// One reading case. The expected notes hold only the texts, in the order reported; their styles
// are checked after the loop.
struct ParseCase {
  const char* name;
  const char* text;
  const char* rules;
  const char* missing1;
  const char* missing2;
  const char* codelist;  // nullptr: no <CODELIST> line
  std::vector<std::string> notes;
};

// Each kept rule line is trimmed and gets its own CR LF, whatever ended it in the file, so "1: 1"
// without a line end reads as "1: 1\r\n". Blank lines vanish, and the tag lines never reach the
// rules.
TEST(RecodeFileParseTest, ReadsHandWrittenFiles) {
  const ParseCase cases[] = {
      {"CR LF", "1: 1-2\r\n2: 3\r\n<MISSING> 97 98\r\n<CODELIST>    a.cdl\r\n", "1: 1-2\r\n2: 3\r\n", "97", "98",
       "a.cdl", {}},
      {"LF and any case", "1: 1\n<missing> 9\n<CodeList>b.cdl\n", "1: 1\r\n", "9", "", "b.cdl", {}},
      {"padded and blank lines", "   1: 1   \r\n\r\n   \r\n  2: 2\r\n", "1: 1\r\n2: 2\r\n", "", "", nullptr, {}},
      {"no line end at the end", "1: 1", "1: 1\r\n", "", "", nullptr, {}},
      {"comma form", "<MISSING> 97 , 98\r\n", "", "97", "98", nullptr, {}},
      {"comma without blanks", "<MISSING> 97 ,98", "", "97", "98", nullptr, {}},
      {"missing alone", "1: 1\r\n<MISSING>\r\n2: 2\r\n", "1: 1\r\n2: 2\r\n", "", "", nullptr,
       {"No Missing Values found after <MISSING>"}},
      {"missing with blanks only", "<MISSING>    \r\n<CODELIST> c.cdl", "", "", "", "c.cdl",
       {"No Missing Values found after <MISSING>"}},
      {"lone quote", "<MISSING> \"97 98\"", "", "\"97", "98\"", nullptr,
       {"error found in missing code specification", "error found in missing code specification"}},
      {"quoted code", "<MISSING> \"9\"", "", "\"9\"", "", nullptr, {}},
      {"high bytes", "\xE9: \xE8\xE0\r\n", "\xE9: \xE8\xE0\r\n", "", "", nullptr, {}},
      {"empty file", "", "", "", "", nullptr, {}},
  };
  for (const ParseCase& c : cases) {
    std::vector<RecodeFileNote> notes;
    const RecodeBoxes boxes = ParseRecodeFile(c.text, notes);
    EXPECT_EQ(boxes.rules, c.rules) << c.name;
    EXPECT_EQ(boxes.missing1, c.missing1) << c.name;
    EXPECT_EQ(boxes.missing2, c.missing2) << c.name;
    // The flag tells a file with a codelist line from one without, so the path is compared only
    // where a line is expected.
    EXPECT_EQ(boxes.hasCodelist, c.codelist != nullptr) << c.name;
    if (c.codelist != nullptr) EXPECT_EQ(boxes.codelist, c.codelist) << c.name;
    // A lone quote is reported per code: "97 98" inside one pair of quotes splits at the blank
    // into two codes with one quote each, hence two equal notes, and both codes are still kept as
    // read.
    std::vector<std::string> texts;
    for (const RecodeFileNote& n : notes) texts.push_back(n.text);
    EXPECT_EQ(texts, c.notes) << c.name;
  }
  std::vector<RecodeFileNote> notes;
  ParseRecodeFile("<MISSING>", notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].style, kMsgCritical);
  // Emptied so that the count of one below belongs to the second text alone.
  notes.clear();
  ParseRecodeFile("<MISSING> \"9", notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].style, kMsgInformation);
}

TEST(RecodeFileParseTest, AMegabyteLineIsOneRule) {
  const std::string line(1 << 20, 'x');
  std::vector<RecodeFileNote> notes;
  const RecodeBoxes boxes = ParseRecodeFile(line + "\n1: 2\n", notes);
  // The long line keeps its 1048576 bytes plus 2 for CR LF, and "1: 2" with CR LF adds 6.
  EXPECT_EQ(boxes.rules.size(), line.size() + 2 + 6);
}

class RecodeFileTest : public test::WorkbenchTest {};

TEST_F(RecodeFileTest, WhatIsWrittenReadsBackIntoTheSameBoxes) {
  const RecodeBoxes written{"1: 1-2\r\n2: 3-4", "97", "98", Scratch() + "/r.cdl", false};
  const std::string path = Scratch() + "/r.grc";
  ASSERT_TRUE(WriteRecodeFile(path, written));
  RecodeBoxes read;
  std::vector<RecodeFileNote> notes;
  ASSERT_TRUE(ReadRecodeFile(path, read, notes));
  // The reader ends the last rule line too, so the rules come back one CR LF longer than they were
  // written.
  EXPECT_EQ(read.rules, written.rules + "\r\n");
  EXPECT_EQ(read.missing1, "97");
  EXPECT_EQ(read.missing2, "98");
  EXPECT_EQ(read.codelist, written.codelist);
  EXPECT_TRUE(notes.empty());
}

TEST_F(RecodeFileTest, UnreadableAndUnwritableFilesAreReported) {
  RecodeBoxes boxes{"kept", "", "", "", false};
  std::vector<RecodeFileNote> notes;
  EXPECT_FALSE(ReadRecodeFile(Scratch() + "/none.grc", boxes, notes));
  EXPECT_FALSE(ReadRecodeFile("", boxes, notes));
  EXPECT_FALSE(ReadRecodeFile(Scratch(), boxes, notes));  // a folder
  // A failed read must leave the caller's boxes as they were; neither the missing file, the empty
  // path nor the folder has cleared the rules.
  EXPECT_EQ(boxes.rules, "kept");
  EXPECT_FALSE(WriteRecodeFile(Scratch() + "/no folder/r.grc", boxes));
  // An existing file is replaced, not appended to: only the new rules are found in it afterwards.
  const std::string old = WriteFile("old.grc", "1: 1\r\n");
  EXPECT_TRUE(WriteRecodeFile(old, boxes));
  std::string content;
  ASSERT_TRUE(ReadWholeFile(old, content));
  EXPECT_EQ(content, "kept\r\n");
}

}  // namespace
