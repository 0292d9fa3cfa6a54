// The protected system file: written from the input, the export and a
// protected text, then read back by PSPP and by our own reader. Unchanged
// values must come back bit for bit, changed ones as protected, and the
// dictionary as the input's apart from the stated differences.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#ifdef ZEV_HAVE_ENGINE
#include "engine/newzevir_ctrl.h"
#endif
#include "gui/core/sav_file.h"
#include "gui/core/spss_bridge.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"
#include "spss_bridge_fixture.h"

namespace zev::gui {
namespace {

using test::Lines;
using test::ListDictionary;
using test::PsppCases;
using test::ReadText;
using test::SavVariant;
using test::Variable;
using test::WriteText;

// The input's values, case by case.
std::vector<std::vector<SavValue>> ReadAll(const std::string& sav) {
  std::vector<std::vector<SavValue>> cases;
  SavError error;
  // Returning true keeps the reader going to the last case. A read error fails the test, but the
  // cases gathered so far are still returned.
  EXPECT_TRUE(ReadSavCases(sav, [&](int64_t, const std::vector<SavValue>& v) {
    cases.push_back(v);
    return true;
  }, error)) << error.message;
  return cases;
}

// Numbers are compared by their bytes, not with ==, so 0.0 and -0.0 count as different and a NaN
// equals its own copy. Two system-missing values are the same whatever their number field holds.
// Strings must match exactly, trailing blanks included.
bool SameBits(const SavValue& a, const SavValue& b) {
  if (a.isString != b.isString || a.systemMissing != b.systemMissing) return false;
  if (a.isString) return a.text == b.text;
  return a.systemMissing || std::memcmp(&a.number, &b.number, sizeof a.number) == 0;
}

// Prepare has to run before Write, as it fills the paths, the protected lines and the field places
// that Write passes on. A test may then alter a copy of the lines and store it with
// WriteProtected, or call Prepare again for another variant.
class SpssWriteBackTest : public test::SpssBridgeTest {
 protected:
  // Opens the fixture with metadata over most of its variables, exports
  // it, and lays out the protected text: HHID left out, AGE recoded into
  // decades with a codelist, SEX suppressed in case 3, INCOME rounded in
  // case 4, WGT with noise in case 1, AGE of case 2 shifted in its field.
  void Prepare(SavVariant variant = SavVariant::kPlain) {
    input_ = Fixture(variant);
    ASSERT_FALSE(input_.empty());
    std::vector<VarRec> vars = {Variable("AGE"),  Variable("INCOME", false), Variable("HHID", false),
                                Variable("REGION"), Variable("SEX"),        Variable("CITY"),
                                Variable("BDATE", false), Variable("NOTE", false), Variable("WGT", false),
                                Variable("CODE10")};
    // This list counts from 0 but the metadata counts from 1, so vars[0] becomes Var[1]. The same
    // shift holds for places_ below.
    vars[0].InTable = true;
    vars[0].Recoded = true;
    // The codes are the decades that the protected text will hold. The missing codes 98 and 99 are
    // not in the list and stay as they are.
    vars[0].RecodeCodelist = WriteFile("age.cdl", "2,Twenties\r\n3,Thirties\r\n4,Forties\r\n6,Sixties\r\n");
    vars[1].IsNumeric = true;
    vars[2].IsHHIdent = true;
    vars[2].IsNumeric = true;
    vars[6].IsNumeric = true;
    vars[8].IsWeight = true;
    vars[8].IsNumeric = true;
    SetVariables(vars);
    ASSERT_TRUE(Open(input_)) << LastMessage();
    // Needs the widths that Open takes from the system file, and must precede the export, whose
    // lines are cut up by StartPos further down.
    SpssStartPositions();
    ASSERT_TRUE(ExportSpssData()) << LastMessage();
    exported_ = Lines(ReadText(Scratch() + "/SPSSTemp.dat"));
    ASSERT_EQ(exported_.size(), 6u);

    const MetadataRec& meta = State().Data.Metadata;
    // Entry 0 is unused, so that a place has the same index as its variable in the metadata.
    places_.assign(static_cast<size_t>(meta.NVar) + 1, SpssFieldPlace{});
    int32_t at = 1;
    for (int32_t i = 1; i <= meta.NVar; ++i) {
      const VarRec& v = meta.Var[static_cast<size_t>(i)];
      // A width of 0 marks a variable that is left out of the protected text, and it moves the
      // later fields to the left. AGE takes columns 1 to 3 and INCOME 4 to 11; HHID gets {0, 0},
      // so REGION starts at 12, right after INCOME.
      const int32_t width = v.Name == "HHID" ? 0 : v.Length;
      places_[static_cast<size_t>(i)] = {width > 0 ? at : 0, width};
      at += width;
    }
    // One field of 3 characters per case. "98 " is the one shifted in its field and must still be
    // read as 98.
    const char* decades[] = {"  3", "98 ", "  4", " 99", "  2", "  6"};
    protected_.clear();
    for (size_t c = 0; c < exported_.size(); ++c) {
      std::string line;
      for (int32_t i = 1; i <= meta.NVar; ++i) {
        const VarRec& v = meta.Var[static_cast<size_t>(i)];
        // Must agree with the zero width given above, or each field after HHID would be read from
        // the wrong columns.
        if (v.Name == "HHID") continue;
        // Cuts by the export's own layout, in which HHID is still present; places_ describes only
        // the protected text. StartPos counts from 1 and substr from 0.
        std::string field = exported_[c].substr(static_cast<size_t>(v.StartPos - 1), static_cast<size_t>(v.Length));
        if (v.Name == "AGE") field = decades[c];
        // Each replacement has exactly the width of the field it replaces, so the fields behind it
        // stay in place.
        if (v.Name == "SEX" && c == 2) field = "XX ";
        if (v.Name == "INCOME" && c == 3) field = "    2.70";
        if (v.Name == "WGT" && c == 0) field = "    1.53";
        line += field;
      }
      protected_.push_back(line);
    }
    WriteProtected(protected_);
  }

  // Also points safeText_ at the file, which is what the next Write reads.
  void WriteProtected(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    safeText_ = WriteFile("SPSSSafe.Dat", text);
  }

  bool Write(const std::string& target) { return WriteSafeSpssFile(target, safeText_, places_); }

  // Looks for names that start with the target's name and a further dot. The finished file
  // "safe.sav" does not match, nor do the export and the codelist in the same folder.
  void ExpectNoTemporaryFiles() {
    for (const auto& entry : std::filesystem::directory_iterator(Scratch())) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name.rfind("safe.sav.", 0), 0u) << name;
      EXPECT_NE(name.rfind("safe.zsav.", 0), 0u) << name;
    }
  }

  std::string input_;
  std::vector<std::string> exported_;
  std::vector<std::string> protected_;
  std::vector<SpssFieldPlace> places_;
  std::string safeText_;
};

TEST_F(SpssWriteBackTest, UnchangedValuesStayBitForBitAndChangedOnesAreProtected) {
  Prepare();
  const std::string out = Scratch() + "/safe.sav";
  ASSERT_TRUE(Write(out)) << LastMessage();
  // The one message: the long value label of REGION was shortened.
  ASSERT_EQ(messages.boxes.size(), 1u) << LastMessage();
  EXPECT_EQ(messages.boxes[0].style, kMsgInformation);
  EXPECT_NE(messages.boxes[0].prompt.find("REGION"), std::string::npos);
  ExpectNoTemporaryFiles();

  // Our own reader: every value not protected is the input's, bit for bit.
  SavDictionary in;
  SavDictionary written;
  SavError error;
  ASSERT_TRUE(ReadSavDictionary(input_, in, error));
  ASSERT_TRUE(ReadSavDictionary(out, written, error)) << error.message;
  EXPECT_EQ(written.encoding, "UTF-8");
  EXPECT_EQ(written.fileLabel, "Bridge fixture");
  // One variable less, because HHID is left out.
  ASSERT_EQ(written.variables.size(), in.variables.size() - 1);
  // Checked before its use as an index. The variable is then compared by name, since dropping HHID
  // can shift its position.
  ASSERT_GE(written.weightIndex, 0);
  EXPECT_EQ(written.variables[static_cast<size_t>(written.weightIndex)].name, "WGT");
  const auto before = ReadAll(input_);
  const auto after = ReadAll(out);
  ASSERT_EQ(after.size(), before.size());
  // Position in the written file, while k runs over the input. It advances only for variables that
  // were kept, so the two differ by one after HHID.
  size_t o = 0;
  for (size_t k = 0; k < in.variables.size(); ++k) {
    const std::string& name = in.variables[k].name;
    if (name == "HHID") continue;
    EXPECT_EQ(written.variables[o].name, name);
    for (size_t c = 0; c < before.size(); ++c) {
      // Names exactly the fields that Prepare altered; c counts from 0, so c == 2 is case 3. AGE
      // is left out for all cases, as each of its fields was set anew.
      const bool changed = name == "AGE" || (name == "SEX" && c == 2) || (name == "INCOME" && c == 3) ||
                           (name == "WGT" && c == 0);
      if (!changed) {
        // Equal bits show that the value came from the input and not from the text: an income of
        // 0.145 could not be recovered from a field with two decimals.
        EXPECT_TRUE(SameBits(before[c][k], after[c][o])) << name << " case " << c + 1;
      }
    }
    ++o;
  }

  // PSPP reads the same cases.
  auto inCases = PsppCases(Scratch(), input_);
  auto outCases = PsppCases(Scratch(), out);
  EXPECT_EQ(outCases.count("HHID"), 0u);
  // The shifted "98 " of case 2 arrives as plain 98.
  EXPECT_EQ(outCases["AGE"], (std::vector<std::string>{"3", "98", "4", "99", "2", "6"}));
  EXPECT_EQ(outCases["SEX"], (std::vector<std::string>{"M", "XX", "XX", "M", "F", "M"}));
  EXPECT_EQ(outCases["INCOME"][3], "2.7");
  EXPECT_EQ(outCases["WGT"][0], "1.53");
  for (const auto& [name, values] : inCases) {
    // HHID is gone and the other four hold changed values, which have been checked above.
    if (name == "HHID" || name == "AGE" || name == "SEX" || name == "INCOME" || name == "WGT") continue;
    EXPECT_EQ(outCases[name], values) << name;
  }
  EXPECT_EQ(outCases["NOTE"][0], "a long text");

  // PSPP lists the input's dictionary, apart from the stated differences.
  const test::PsppDictionary inDict = ListDictionary(Scratch(), input_);
  const test::PsppDictionary outDict = ListDictionary(Scratch(), out);
  for (const auto& [name, row] : inDict.variables) {
    if (name == "HHID") {
      EXPECT_EQ(outDict.variables.count(name), 0u);
      continue;
    }
    ASSERT_EQ(outDict.variables.count(name), 1u) << name;
    EXPECT_EQ(outDict.variables.at(name), row) << name;
  }
  // The variable label is still the input's, but the value labels now come from the codelist of
  // the recode.
  EXPECT_NE(outDict.text.find("Age in years,2,Twenties"), std::string::npos) << outDict.text;
  EXPECT_NE(outDict.text.find(",6,Sixties"), std::string::npos);
  EXPECT_NE(outDict.text.find("SEX,F,Female"), std::string::npos);
  EXPECT_NE(outDict.text.find("CODE16,abc,Code abc"), std::string::npos);
  EXPECT_EQ(outDict.text.find("CODE10,def"), std::string::npos);  // A10 labels are not carried
  EXPECT_NE(outDict.text.find("Made for the tests of the SPSS bridge"), std::string::npos);
  // The pattern begins with the five characters ,12," so the label's text starts at label + 5 and
  // ends before the next quotation mark.
  const size_t label = outDict.text.find(",12,\"A label of 150 bytes");
  ASSERT_NE(label, std::string::npos);
  const std::string shortened = outDict.text.substr(label + 5, outDict.text.find('"', label + 5) - label - 5);
  EXPECT_LE(shortened.size(), 120u);
  EXPECT_EQ(shortened.size(), 119u);  // cut before a two-byte character, not inside it
  EXPECT_NE(outDict.text.find("WEIGHT is WGT"), std::string::npos);

  // The record syntax lies beside the protected text.
  EXPECT_TRUE(std::filesystem::exists(Scratch() + "/SPSSSafe.sps"));
  EXPECT_TRUE(std::filesystem::exists(Scratch() + "/SPSSSafeJOIN.sps"));
  // The system file goes only to the name passed to Write; none is made under the name of the
  // protected text.
  EXPECT_FALSE(std::filesystem::exists(Scratch() + "/SPSSSafe.sav"));
}

TEST_F(SpssWriteBackTest, OtherEncodingsAndCompressedFilesComeBackInUtf8) {
  for (SavVariant variant : {SavVariant::kWindows1252, SavVariant::kZlib}) {
    SCOPED_TRACE(static_cast<int>(variant));
    // Drops the messages of the previous variant, so that a failure reports only its own.
    messages.boxes.clear();
    Prepare(variant);
    const std::string out = Scratch() + "/safe.zsav";
    ASSERT_TRUE(Write(out)) << LastMessage();
    EXPECT_EQ(ReadText(out).substr(0, 4), "$FL3");  // zlib-compressed
    SavDictionary written;
    SavError error;
    ASSERT_TRUE(ReadSavDictionary(out, written, error));
    EXPECT_EQ(written.encoding, "UTF-8");
    auto cases = PsppCases(Scratch(), out);
    // The width of CITY is counted in bytes. "Zürich" has six bytes in Windows-1252 but seven in
    // UTF-8, so the written variable must be wide enough for the converted text. In the other
    // fixture the value is already UTF-8 and was cut to six bytes, which leaves "Züric".
    const std::string city = variant == SavVariant::kWindows1252 ? "Z\xC3\xBCrich" : "Z\xC3\xBCric";
    EXPECT_EQ(cases["CITY"][0], city);
    EXPECT_EQ(cases["CITY"][1], "Bern");
  }
  // Uses the fields and text of the last pass, whose input was compressed. The result is not, so
  // the target's extension decides the format and not that of the input.
  const std::string plain = Scratch() + "/safe.sav";
  ASSERT_TRUE(Write(plain));
  EXPECT_EQ(ReadText(plain).substr(0, 4), "$FL2");
}

TEST_F(SpssWriteBackTest, FailuresLeaveTheExistingFileAndNoPartialOne) {
  Prepare();
  const std::string out = Scratch() + "/safe.sav";
  struct Case {
    const char* name;
    int dropLines;
    int addLines;
    bool badNumber;
    std::string target;
    const char* expected;
  };
  // The columns after the name are lines dropped, lines added, whether a number is spoiled, the
  // target and a part of the message. The export has 6 cases, hence 5 lines for one short and 7
  // for one over.
  const Case cases[] = {
      {"one line short", 1, 0, false, out, "holds 5 lines for 6 cases"},
      {"one line over", 0, 1, false, out, "holds 7 lines for 6 cases"},
      {"not a number", 0, 0, true, out, "Variable INCOME has a value that is not a number: 12x4"},
      {"unwritable folder", 0, 0, false, Scratch() + "/no/such/folder/safe.sav", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so that no case depends on what the one before left behind.
    WriteText(out, "the previous protected file");
    std::vector<std::string> lines = protected_;
    for (int k = 0; k < c.dropLines; ++k) lines.pop_back();
    for (int k = 0; k < c.addLines; ++k) lines.push_back(lines.back());
    // Spoils case 5. places_[2] is INCOME, which starts at column 4, so the text goes in at offset
    // 3. It is 8 characters long like the field, which keeps the rest of the line readable and
    // leaves the number as the only error.
    if (c.badNumber) lines[4].replace(static_cast<size_t>(places_[2].start - 1), 8, "    12x4");
    WriteProtected(lines);
    messages.boxes.clear();
    EXPECT_FALSE(Write(c.target));
    // Only the error is shown. The notice about the shortened REGION label, which a successful
    // write gives, does not appear.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(messages.boxes[0].prompt.find(c.expected), std::string::npos) << messages.boxes[0].prompt;
    EXPECT_EQ(messages.boxes[0].style, kMsgCritical);
    EXPECT_EQ(ReadText(out), "the previous protected file");
    ExpectNoTemporaryFiles();
  }
}


#ifdef ZEV_HAVE_ENGINE
// The whole road with the engine: it explores the export, recodes AGE into
// decades, suppresses the rare regions and leaves the household
// identifier out; the system file written from its protected text holds
// the protected value wherever the protected field differs from the export
// and the input's value, bit for bit, everywhere else.
TEST_F(SpssWriteBackTest, TheEngineProtectsAnExportedFile) {
  input_ = Fixture();
  std::vector<VarRec> vars = {Variable("AGE"), Variable("SEX"), Variable("REGION"), Variable("HHID", false),
                              Variable("INCOME", false), Variable("WGT", false)};
  vars[0].RecodeCodelist = WriteFile("age.cdl", "2,Twenties\r\n3,Thirties\r\n4,Forties\r\n6,Sixties\r\n");
  vars[3].IsHHIdent = true;
  vars[4].IsNumeric = true;
  vars[5].IsWeight = true;
  vars[5].IsNumeric = true;
  SetVariables(vars);
  ASSERT_TRUE(Open(input_)) << LastMessage();
  // Has to come before the loop below, which hands the start positions to the engine.
  SpssStartPositions();
  zev::NewZeVirCtrl engine;
  const MetadataRec& meta = State().Data.Metadata;
  ASSERT_TRUE(engine.SetNumberVar(meta.NVar));
  for (int32_t i = 1; i <= meta.NVar; ++i) {
    const VarRec& v = meta.Var[static_cast<size_t>(i)];
    ASSERT_TRUE(engine.SetVariable(i, v.StartPos, v.Length, v.Decimals, v.Missing1, v.Missing2, v.IsHHIdent,
                                   v.IsHHVar, v.IsCategorical, v.IsNumeric, v.IsWeight, 0))
        << v.Name;
  }
  // The engine explores the file made here, so the export must come before ExploreFile and use the
  // same positions that were given to SetVariable.
  ASSERT_TRUE(ExportSpssData()) << LastMessage();
  engine.SetInFileInfo(true, ";", false);
  int32_t code = 0, line = 0, index = 0;
  ASSERT_TRUE(engine.ExploreFile(Scratch() + "/SPSSTemp.dat", code, line, index)) << code << " line " << line;
  ASSERT_TRUE(engine.SetNumberTab(1));
  // REGION 7 and 12 occur once each: both are suppressed to the blank
  // missing code, which comes back as system-missing.
  const int32_t table[] = {3};
  // The 3 in the table is REGION's number in the metadata, which is vars[2] counted from 1.
  ASSERT_TRUE(engine.SetTable(1, 1, 1, table, false, 0));
  ASSERT_TRUE(engine.ComputeTables(code, index)) << code;
  int32_t type = 0, pos = 0;
  std::string warning;
  // The new codes are those of the codelist, so the labels fit: 2 stands for 20 to 29. Ages 98 and
  // 99 lie outside the ranges and keep their value.
  ASSERT_TRUE(engine.DoRecode(1, "2: 20-29\r\n3: 30-39\r\n4: 40-49\r\n6: 60-69", "", "", type, line, pos, warning))
      << type << " " << warning;
  engine.ApplyRecode();
  // The flags are set by hand in the metadata, because WriteSafeSpssFile gets only the target, the
  // text and the places as arguments.
  State().Data.Metadata.Var[1].Recoded = true;
  State().Data.Metadata.Var[3].InTable = true;
  engine.SetOutFileInfo(true, "", "", false);
  const std::string safeText = Scratch() + "/SPSSSafe.Dat";
  ASSERT_TRUE(engine.MakeFileSafe(safeText, true, false, 3, false, false));
  // Here the layout is taken from the engine that wrote the text, where Prepare works it out
  // itself.
  const std::vector<SpssFieldPlace> places = SpssSafePlaces(engine);
  ASSERT_EQ(places[4].width, 0);  // the household identifier is left out
  const std::string out = Scratch() + "/safe.sav";
  ASSERT_TRUE(WriteSafeSpssFile(out, safeText, places)) << LastMessage();

  SavDictionary in;
  SavDictionary written;
  SavError error;
  ASSERT_TRUE(ReadSavDictionary(input_, in, error));
  ASSERT_TRUE(ReadSavDictionary(out, written, error));
  const auto before = ReadAll(input_);
  const auto after = ReadAll(out);
  const std::vector<std::string> exported = Lines(ReadText(Scratch() + "/SPSSTemp.dat"));
  const std::vector<std::string> safe = Lines(ReadText(safeText));
  ASSERT_EQ(after.size(), before.size());
  ASSERT_EQ(safe.size(), before.size());
  int changedFields = 0;
  size_t o = 0;
  for (size_t k = 0; k < in.variables.size(); ++k) {
    const std::string& name = in.variables[k].name;
    if (name == "HHID") continue;
    ASSERT_EQ(written.variables[o].name, name);
    // Stays 0 for a variable that is in the system file but not in the metadata, such as CITY. Its
    // values are then expected unchanged in every case.
    int32_t mi = 0;
    for (int32_t i = 1; i <= meta.NVar; ++i) {
      if (meta.Var[static_cast<size_t>(i)].Name == name) mi = i;
    }
    for (size_t c = 0; c < before.size(); ++c) {
      bool same = true;
      std::string field;
      if (mi > 0) {
        const VarRec& v = meta.Var[static_cast<size_t>(mi)];
        const SpssFieldPlace p = places[static_cast<size_t>(mi)];
        // The two texts have different layouts: the protected field is found through places, the
        // exported one through StartPos. Both are trimmed, so a shift within the field does not
        // count as a change.
        field = Trim(safe[c].substr(static_cast<size_t>(p.start - 1), static_cast<size_t>(p.width)));
        const std::string was = Trim(exported[c].substr(static_cast<size_t>(v.StartPos - 1), static_cast<size_t>(v.Length)));
        same = field == was;
        // Only numbers that are not categorical get this second comparison. For a categorical
        // variable a blank is a suppressed value and must not pass for a 0.
        if (!same && !v.IsCategorical && !in.variables[k].isString) {
          // Numbers the engine printed anew, a blank read as 0.
          same = (field.empty() ? 0.0 : std::stod(field)) == (was.empty() ? 0.0 : std::stod(was));
        }
      }
      if (same) {
        EXPECT_TRUE(SameBits(before[c][k], after[c][o])) << name << " case " << c + 1;
      } else {
        ++changedFields;
        if (after[c][o].isString) {
          EXPECT_EQ(after[c][o].text, field) << name << " case " << c + 1;
        } else if (field.empty()) {
          // A blank numeric field has no number to compare and must come back as system-missing.
          EXPECT_TRUE(after[c][o].systemMissing) << name << " case " << c + 1;
        } else {
          EXPECT_EQ(after[c][o].number, std::stod(field)) << name << " case " << c + 1;
        }
      }
    }
    ++o;
  }
  // Six ages less the two missing codes gives 4, and REGION is blanked in cases 3 and 4.
  EXPECT_EQ(changedFields, 4 + 2);  // the recoded ages and the suppressed regions
  // The engine printed 0.145 as 0.15 and the blank income as 0.00; the
  // values stay the input's.
  EXPECT_EQ(after[2][1].number, 0.145);
  EXPECT_TRUE(after[4][1].systemMissing);
  auto cases = PsppCases(Scratch(), out);
  EXPECT_EQ(cases.count("HHID"), 0u);
  int recoded = 0;
  for (const std::string& age : cases["AGE"]) {
    EXPECT_TRUE(age == "2" || age == "3" || age == "4" || age == "6" || age == "98" || age == "99") << age;
    // Counts only the decades; the missing codes 98 and 99 add nothing.
    recoded += age != "98" && age != "99" ? 1 : 0;
  }
  EXPECT_EQ(recoded, 4);
  // PSPP shows the system-missing regions of cases 3 and 4 as a single blank.
  EXPECT_EQ(cases["REGION"], (std::vector<std::string>{"3", "4", " ", " ", "3", "4"}));
  // CITY was never given to the engine, so it passes from the input to the output untouched.
  EXPECT_EQ(cases["CITY"], PsppCases(Scratch(), input_)["CITY"]);
  const test::PsppDictionary dict = ListDictionary(Scratch(), out);
  EXPECT_NE(dict.text.find(",3,Thirties"), std::string::npos) << dict.text;
}
#endif

}  // namespace
}  // namespace zev::gui
