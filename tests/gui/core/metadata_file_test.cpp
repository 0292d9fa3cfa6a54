// The metadata reader's messages and line numbers, its header and attribute
// rules, the writer's byte layout, and the round trip between them.
#include "gui/core/metadata_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "fake_services.h"

namespace zev::gui::test {
namespace {

// Feeds small metadata texts to the reader and checks the variables, file kind and messages that
// result, then checks what the writer makes of them. Read stores the text in the scratch folder,
// sets the file name, kind and separator in the shared state and calls LeesRDX, which fills the
// metadata there; SchrijfRDX writes that same state out. The order matters: a later Read replaces
// what an earlier one left, so a test that compares two readings keeps a copy of the first. The
// last tests cover failed and repeated writes at file level.
class MetadataFileTest : public WorkbenchTest {
 protected:
  // Reads text as the file MetaFile with the given starting file kind.
  bool Read(const std::string& text, int32_t fileType = 1) {
    State().Kel.MetaFile = WriteFile("meta.rdx", text);
    State().Kel.FileType = fileType;
    // Reset on each call, because a header line can change the separator and the tests call Read
    // repeatedly on one state.
    State().Kel.Separator = ";";
    return LeesRDX();
  }
  // Variables are numbered from 1. The reference points into the shared state, so its content
  // changes with the next Read.
  const VarRec& Var(int i) { return State().Data.Metadata.Var[i]; }
  int32_t NVar() { return State().Data.Metadata.NVar; }
};

// varsKept is NVar after the failure: 0 for a fault in the header, otherwise the variables up to
// and including the one being read.
struct ErrorCase {
  const char* text;
  int32_t fileType;
  const char* message;
  int32_t varsKept;
};

TEST_F(MetadataFileTest, EachReadingErrorGivesItsMessageWithTheLineNumber) {
  // Line numbers count blank lines too. Numbers print with a blank in place of a plus sign, so a
  // length of 0 shows as "( 0)" and -2 as "(-2)". A length too large for 32 bits is held at
  // 2147483647 and then refused like 40000, and an absent one counts as 0.
  const ErrorCase cases[] = {
      {"<RECODABLE>\r\nAGE 1 2\r\n", 1, "error in metafile (<RECODABLE>) in line  1", 0},
      {"\r\n<SEPARATOR> \";\"\r\n", 1, "error in metafile (<SEPARATOR> \";\") in line  2", 0},
      {"\n\n<NAMESINFRONT>\nAGE 2\n", 2, "error in metafile (<NAMESINFRONT>) in line  3", 0},
      {"AGE 1 2\n  <COLOUR>\n", 1, "Unknown keyword (<COLOUR>) in line  2", 1},
      {"AGE 1 2\n  <idlevel> 6\n", 1, "Illegal IdLevel (6) in line  2", 1},
      {"AGE 1 2\n  <IDLEVEL> 5.5\n", 1, "Illegal IdLevel (5.5) in line  2", 1},
      {"AGE 1 2\n  <IDLEVEL> -1\n", 1, "Illegal IdLevel (-1) in line  2", 1},
      {"AGE 1 2\n\n  <SUPPRESSWEIGHT> 101\n", 1, "Illegal local suppress weight (101) in line  3", 1},
      {"AGE 1 0\n", 1, "VarLen ( 0) is illegal in line  1", 1},
      {"AGE 1 -2\n", 1, "VarLen (-2) is illegal in line  1", 1},
      {"AGE 1\n", 1, "VarLen ( 0) is illegal in line  1", 1},
      {"AGE 1 99999999999\n", 1, "VarLen ( 2147483647) is illegal in line  1", 1},
      {"AGE 1 40000\n", 1, "VarLen ( 40000) is illegal in line  1", 1},
      {"AGE 1 3 \"9999\"\n", 1, "Missing value (9999) too long in line  1", 1},
      {"AGE 1 3 \"99\" 1234\n", 1, "Missing value (1234) too long in line  1", 1},
      {"AGE 1 3 \"99\" \"\" \"abcd\"\n", 1, "Missing value (abcd) too long in line  1", 1},
      {"AGE 3 \"9999\"\n", 2, "Missing value (9999) too long in line  1", 1},
      {"<SEPARATOR>\nAGE 3\n", 1, "error in metafile (<SEPARATOR>) in line  1", 0},
      {"<SEPARATOR> \"\"\nAGE 3\n", 1, "error in metafile (<SEPARATOR> \"\") in line  1", 0},
      {"A 1 1\nB 2 1\n<WRONG>\n", 1, "Unknown keyword (<WRONG>) in line  3", 2},
  };
  // The variable of a faulty variable line is counted, for the editor to
  // mend.
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The rows share one fixture, so the box of the previous row has to go before this one is
    // counted.
    messages.boxes.clear();
    EXPECT_FALSE(Read(c.text, c.fileType));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].prompt, c.message);
    EXPECT_EQ(messages.boxes[0].style, kMsgCritical);
    EXPECT_EQ(messages.boxes[0].title, "ZEVirek");
    EXPECT_EQ(NVar(), c.varsKept);
  }
}

TEST_F(MetadataFileTest, AFileThatCannotBeOpenedGivesFalseWithoutAMessage) {
  State().Kel.MetaFile = Scratch() + "/missing.rdx";
  EXPECT_FALSE(LeesRDX());
  // No box appears, so it is up to the caller to tell the user about a file that does not open.
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(MetadataFileTest, ReadsAFixedFormatVariableWithAllAttributes) {
  ASSERT_TRUE(Read(
      "AGE 12 3 \"99\"\r\n"
      "\t<recodable>\r\n"
      "  <CODELIST> \"age.cdl\"\r\n"
      "  <IDLEVEL> 4.5\r\n"
      "  <SUPPRESSWEIGHT> 20\r\n"
      "  <TRUNCABLE>\r\n"
      "  <RELATED> HHID\r\n"
      "  <DECIMALS> 2\r\n"
      "HHID 1 5\n"
      "  <HOUSE_ID>\n"
      "  <HOUSEHOLD>\n"
      "  <NUMERIC>\n"
      "  <RECODEABLE>\n"));
  // The text mixes CR LF with LF, tabs with blanks, and both cases and spellings of the recodable
  // keyword; the reader takes them alike.
  ASSERT_EQ(NVar(), 2);
  const VarRec& age = Var(1);
  EXPECT_EQ(age.Name, "AGE");
  EXPECT_EQ(age.StartPos, 12);
  EXPECT_EQ(age.Length, 3);
  // A code shorter than the variable is padded on the left to its length: "99" in 3 columns
  // becomes blank, 9, 9. The absent second code stays empty.
  EXPECT_EQ(age.Missing1, " 99");
  EXPECT_EQ(age.Missing2, "");
  EXPECT_TRUE(age.IsCategorical);
  EXPECT_EQ(age.CodelistFile, "age.cdl");
  EXPECT_EQ(age.IdLevel, 4);  // 4.5 rounds to even
  EXPECT_EQ(age.SuppressWeight, 20);
  EXPECT_TRUE(age.Truncable);
  EXPECT_EQ(age.Related, "HHID");
  EXPECT_EQ(age.Decimals, 2);
  EXPECT_EQ(age.PramBandwidth, -1);
  const VarRec& hh = Var(2);
  EXPECT_EQ(hh.Missing1, "     ");  // absent first missing code: Length blanks
  EXPECT_TRUE(hh.IsHHIdent && hh.IsHHVar && hh.IsNumeric && hh.IsCategorical);
  // The suppress weight has a default of 50, which applies when no line sets it.
  EXPECT_EQ(hh.SuppressWeight, 50);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(MetadataFileTest, TheFileKindDecidesWhetherAStartPositionIsRead) {
  ASSERT_TRUE(Read("AGE 12 3\n", 1));
  EXPECT_EQ(Var(1).StartPos, 12);
  EXPECT_EQ(Var(1).Length, 3);
  ASSERT_TRUE(Read("AGE 12 3\n", 2));
  EXPECT_EQ(Var(1).StartPos, 0);
  // The same line means something else for kind 2: 12 is now the length, and 3 moves up to be the
  // first missing code, padded with 11 blanks to fill the 12 positions.
  EXPECT_EQ(Var(1).Length, 12);
  EXPECT_EQ(Var(1).Missing1, "           3");
}

struct HeaderCase {
  const char* text;
  int32_t fileType;
  const char* separator;
};

TEST_F(MetadataFileTest, HeaderLinesSetTheFileKindAndSeparator) {
  // An unquoted separator is put in upper case, and a quoted tab arrives as a blank. A separator
  // line gives kind 2, a names line after it raises that to 3, and an SPSS line gives 4. Without a
  // separator line the preset ";" stays.
  const HeaderCase cases[] = {
      {"<separator> \";\"\nAGE 3\n", 2, ";"},
      {"<SEPARATOR> t\nAGE 3\n", 2, "T"},
      {"<SEPARATOR> \"\t\"\nAGE 3\n", 2, " "},
      {"<SEPARATOR> \",\"\n<NAMESINFRONT>\nAGE 3\n", 3, ","},
      {"<SPSS>\nAGE 1 2 3\n", 4, ";"},
      {"  <spss>  \nAGE\n", 4, ";"},
      {"AGE 1 3\n<NAMESINFRONT>\n", 3, ";"},  // line 2 is looked at whatever line 1 was
      {"AGE 1 3\n", 1, ";"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(Read(c.text, 1));
    EXPECT_EQ(State().Kel.FileType, c.fileType);
    EXPECT_EQ(State().Kel.Separator, c.separator);
    ASSERT_EQ(NVar(), 1);
    EXPECT_EQ(Var(1).Name, "AGE");
  }
}

TEST_F(MetadataFileTest, SpssVariableLinesAreNamesOnly) {
  ASSERT_TRUE(Read("<SPSS>\nAGE 1 0 \"toolong\"\n", 1));
  // What follows the name is skipped, so neither the length of 0 nor the overlong code, both
  // errors for kind 1, is reported.
  EXPECT_EQ(Var(1).Length, 0);
  EXPECT_EQ(Var(1).Missing1, "");
}

TEST_F(MetadataFileTest, AFileEndingAfterAHeaderLineHasNoVariables) {
  for (const char* text : {"<SEPARATOR> \";\"", "<SPSS>\r\n", "<SEPARATOR> \";\"\n<NAMESINFRONT>", ""}) {
    SCOPED_TRACE(text);
    // An empty file or a bare header is a successful read with no variables, so a caller that
    // needs some must look at NVar, not just at the result.
    ASSERT_TRUE(Read(text));
    EXPECT_EQ(NVar(), 0);
  }
}

TEST_F(MetadataFileTest, WeightClearsMissingCodesAndSaysSoOnlyWhenOneWasSet) {
  ASSERT_TRUE(Read("W 1 3 \"999\" \"8\" \"7\"\n  <WEIGHT>\nV 4 2\n  <WEIGHT>\n"));
  // Only W had codes set. The blanks filled in for V's absent first code do not count as one, so V
  // is cleared without a second message.
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].prompt,
            "No missing values allowed for weight variable.\r\nMissing value will be ignored");
  EXPECT_EQ(messages.boxes[0].style, kMsgInformation);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_TRUE(Var(i).IsWeight);
    EXPECT_EQ(Var(i).Missing1, "");
    EXPECT_EQ(Var(i).Missing2, "");
    EXPECT_EQ(Var(i).Missing3, "");
  }
}

TEST_F(MetadataFileTest, ALoneQuoteStaysTheValue) {
  ASSERT_TRUE(Read("A 1 1\n  <CODELIST> \"\n  <RELATED> \"\n"));
  // A single quote is not a pair, so it is kept as the value instead of being stripped to nothing.
  EXPECT_EQ(Var(1).CodelistFile, "\"");
  EXPECT_EQ(Var(1).Related, "\"");
}

TEST_F(MetadataFileTest, MoreThan450VariablesAreRefusedAt451) {
  std::string text;
  // Each variable takes one column at its own position, so the count is the only thing wrong with
  // this text.
  for (int i = 1; i <= 451; ++i) text += "V" + std::to_string(i) + " " + std::to_string(i) + " 1\n";
  EXPECT_FALSE(Read(text));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].prompt, "Too many variables (more than 450) in line  451");
  // Unlike a variable with a faulty line, the one over the limit is not counted: the first 450
  // stay in place and NVar does not pass the limit.
  EXPECT_EQ(NVar(), 450);
  EXPECT_EQ(Var(450).Name, "V450");
}

TEST_F(MetadataFileTest, AMegabyteLineAndHighBytesAreRead) {
  const std::string longName(1 << 20, 'x');
  ASSERT_TRUE(Read(longName + " 1 2\n\xE9\xB7 3 1\n"));
  EXPECT_EQ(Var(1).Name.size(), size_t{1} << 20);
  EXPECT_EQ(Var(2).Name, "\xE9\xB7");
  EXPECT_FALSE(Read("A 1 1\n<" + longName + ">\n"));
  // The message repeats the keyword in full. The name and its two angle brackets are joined by 29
  // fixed characters: 17 in "Unknown keyword (" and 12 in the closing part with the line number.
  EXPECT_EQ(messages.boxes.back().prompt.size(), (size_t{1} << 20) + 2 + 29);
}

TEST_F(MetadataFileTest, WritesTheByteLayout) {
  ASSERT_TRUE(Read("AGE 12 3 \"99\"\n  <RECODABLE>\n  <IDLEVEL> 2\n  <CODELIST> age.cdl\n"
                   "INC 15 6\n  <NUMERIC>\n  <SUPPRESSWEIGHT> 20\n  <DECIMALS> 2\n  <RELATED> AGE\n"
                   "WGT 21 4\n  <WEIGHT>\n  <TRUNCABLE>\n  <HOUSE_ID>\n  <HOUSEHOLD>\n"));
  const std::string target = Scratch() + "/out.rdx";
  ASSERT_TRUE(SchrijfRDX(target));
  std::string written;
  ASSERT_TRUE(ReadWholeFile(target, written));
  // Codes are written as they are held, padded, so "99" comes out as " 99" and the absent code of
  // INC as six blanks. The suppress weight is written for the recodable AGE, as the default 50,
  // but not for INC, although INC had 20. The attributes follow the writer's own order, not that
  // of the input.
  EXPECT_EQ(written,
            "AGE 12  3 \" 99\" \"\"\r\n"
            "  <RECODABLE>\r\n"
            "  <IDLEVEL>  2 \r\n"
            "  <SUPPRESSWEIGHT>  50 \r\n"
            "  <CODELIST> \"age.cdl\"\r\n"
            "INC 15  6 \"      \" \"\"\r\n"
            "  <NUMERIC>\r\n"
            "  <RELATED> \"AGE\"\r\n"
            "  <DECIMALS>  2 \r\n"
            "WGT 21  4 \"\" \"\"\r\n"
            "  <WEIGHT>\r\n"
            "  <TRUNCABLE>\r\n"
            "  <HOUSE_ID>\r\n"
            "  <HOUSEHOLD>\r\n");
}

TEST_F(MetadataFileTest, WritesTheHeaderOfEachFileKind) {
  MetadataRec meta;
  meta.NVar = 1;
  meta.Var[1].Name = "A";
  meta.Var[1].StartPos = 3;
  meta.Var[1].Length = 2;
  meta.Var[1].CodelistFile = "a.cdl";
  meta.Var[1].Decimals = 1;
  // The start position 3 appears for kind 1 only; kinds 2 and 3 give just the length. Kind 4 drops
  // everything but the name, including the codelist and decimals.
  EXPECT_EQ(FormatMetadata(meta, 1, ";"),
            "A 3  2 \"\" \"\"\r\n  <CODELIST> \"a.cdl\"\r\n  <DECIMALS>  1 \r\n");
  EXPECT_EQ(FormatMetadata(meta, 2, ";"),
            "<SEPARATOR> \";\"\r\nA 2 \"\" \"\"\r\n  <CODELIST> \"a.cdl\"\r\n  <DECIMALS>  1 \r\n");
  EXPECT_EQ(FormatMetadata(meta, 3, ","),
            "<SEPARATOR> \",\"\r\n<NAMESINFRONT> \r\nA 2 \"\" \"\"\r\n  <CODELIST> \"a.cdl\"\r\n"
            "  <DECIMALS>  1 \r\n");
  EXPECT_EQ(FormatMetadata(meta, 4, ";"), "<SPSS>\r\nA\r\n");
}

TEST_F(MetadataFileTest, TheFixturesRoundTrip) {
  for (const char* name : {"fixed.rdx", "separated.rdx", "names_in_front.rdx", "spss.rdx"}) {
    SCOPED_TRACE(name);
    std::string original;
    ASSERT_TRUE(ReadWholeFile(std::string(ZEV_GUI_TEST_DATA) + "/" + name, original));
    ASSERT_TRUE(Read(original, 1));
    const int32_t fileType = State().Kel.FileType;
    // A copy by value, since the second Read below overwrites the record in the shared state.
    const MetadataRec first = State().Data.Metadata;
    const std::string target = Scratch() + "/copy.rdx";
    ASSERT_TRUE(SchrijfRDX(target));
    std::string written;
    ASSERT_TRUE(ReadWholeFile(target, written));
    // The reading starts from kind 1 again, so the kind compared next must come from the written
    // header and not from a value left behind.
    ASSERT_TRUE(Read(written, 1));
    EXPECT_EQ(State().Kel.FileType, fileType);
    ASSERT_EQ(NVar(), first.NVar);
    // Without this a file with no variables would pass, as the loop below would compare nothing.
    ASSERT_GT(NVar(), 0);
    for (int i = 1; i <= NVar(); ++i) {
      const VarRec& a = first.Var[i];
      const VarRec& b = Var(i);
      EXPECT_EQ(a.Name, b.Name);
      EXPECT_EQ(a.StartPos, b.StartPos);
      EXPECT_EQ(a.Length, b.Length);
      EXPECT_EQ(a.Missing1, b.Missing1);
      EXPECT_EQ(a.Missing2, b.Missing2);
      // Two fields are not written in each case: the codelist is left out for SPSS, and the
      // suppress weight for a variable that is not categorical, which then reads back as the
      // default 50.
      EXPECT_EQ(fileType == 4 ? std::string() : a.CodelistFile, b.CodelistFile);
      EXPECT_EQ(a.Related, b.Related);
      EXPECT_EQ(a.IdLevel, b.IdLevel);
      EXPECT_EQ(a.IsCategorical ? a.SuppressWeight : 50, b.SuppressWeight);
      EXPECT_EQ(a.Decimals, b.Decimals);
      EXPECT_EQ(a.IsCategorical, b.IsCategorical);
      EXPECT_EQ(a.IsNumeric, b.IsNumeric);
      EXPECT_EQ(a.IsWeight, b.IsWeight);
      EXPECT_EQ(a.Truncable, b.Truncable);
      EXPECT_EQ(a.IsHHIdent, b.IsHHIdent);
      EXPECT_EQ(a.IsHHVar, b.IsHHVar);
    }
    // Written again, the text is the same byte for byte.
    const std::string again = Scratch() + "/again.rdx";
    ASSERT_TRUE(SchrijfRDX(again));
    std::string second;
    ASSERT_TRUE(ReadWholeFile(again, second));
    // The first copy may differ in layout from the original, but once written by the program the
    // text must no longer change.
    EXPECT_EQ(second, written);
  }
}

TEST_F(MetadataFileTest, AFailedWriteLeavesTheOldFileAndNoStrayFile) {
  ASSERT_TRUE(Read("AGE 1 2\n"));
  EXPECT_FALSE(SchrijfRDX(Scratch() + "/no/such/folder/out.rdx"));
  // WriteFile makes the folder "ro" on the way. Taking away its write permission blocks new
  // entries there, though the old file itself could still be opened for writing.
  const std::string target = WriteFile("ro/old.rdx", "OLD 1 1\r\n");
  ::chmod((Scratch() + "/ro").c_str(), 0555);
  // The result is kept and checked later, so that the folder is writable again before an assertion
  // can leave the test; the removal of the scratch folder depends on that.
  const bool written = SchrijfRDX(target);
  ::chmod((Scratch() + "/ro").c_str(), 0755);
  if (::geteuid() != 0) {  // root may write anyway
    // Failure here shows that the writer needs a new entry in the folder, so it does not overwrite
    // the old file in place, where a write broken off halfway would lose the content.
    EXPECT_FALSE(written);
    std::string content;
    ASSERT_TRUE(ReadWholeFile(target, content));
    EXPECT_EQ(content, "OLD 1 1\r\n");
  }
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Scratch() + "/ro")) {
    (void)entry;
    ++files;
  }
  // One entry is left, the target itself, so no partly written file stays behind.
  EXPECT_EQ(files, 1u);
}

TEST_F(MetadataFileTest, AReplacedFileKeepsItsPermissions) {
  ASSERT_TRUE(Read("AGE 1 2\n"));
  const std::string target = WriteFile("perm.rdx", "OLD\r\n");
  ::chmod(target.c_str(), 0640);
  // The target is replaced rather than rewritten, so its mode has to be carried over on purpose; a
  // new file would get the default one.
  ASSERT_TRUE(SchrijfRDX(target));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask removes the file type bits that stat returns along with the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(StripQuotesTest, RemovesOnlyAPairOfQuotes) {
  // Outer blanks go first, then one pair of quotes; an inner quote stays, so "x"y" gives x"y. A
  // lone quote is first and last character at once and must not be taken for a pair.
  const std::pair<const char*, const char*> cases[] = {
      {"  \"a b\"  ", "a b"}, {"\"\"", ""}, {"\"", "\""}, {"a\"", "a\""}, {"\"a", "\"a"}, {"", ""},
      {"\"x\"y\"", "x\"y"}};
  for (const auto& [in, out] : cases) {
    std::string text = in;
    // The function changes its argument and also returns the result, so both are compared.
    EXPECT_EQ(StripQuotes(text), out);
    EXPECT_EQ(text, out);
  }
}

}  // namespace
}  // namespace zev::gui::test
