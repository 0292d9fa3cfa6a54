// The editor's plain rules: the validation table, storing shown fields,
// the free-format field count, whole-number settings, the menu level, and
// the bundled sample pair reading cleanly.
#include "gui/core/metadata_check.h"

#include <gtest/gtest.h>

#include "fake_services.h"
#include "gui/core/menu_level.h"
#include "gui/core/metadata_file.h"
#include "gui/core/setting_values.h"
#include "gui/core/variable_edit.h"

namespace zev::gui::test {
namespace {

// Checks rules that work without a window: they take records, text or the shared state and give
// back a result or a default. The table cases pair two variables with a file type and the expected
// fault; the edit cases merge the fields shown on screen into a stored variable. The fixture tests
// at the end need fresh settings and state, and one reads a real sample pair from disk through the
// metadata reader before checking it.
struct CheckCase {
  const char* what;
  VarRec a;
  VarRec b;
  int32_t fileType;
  bool valid;
  MetaFaultKind kind;
  const char* message;
};

// Builds a variable from the fields the rules look at and leaves the others at their defaults.
// Variables are categorical unless told otherwise, which makes an empty first missing code a
// fault.
VarRec V(const char* name, int32_t start, int32_t length, const char* m1, bool categorical = true) {
  VarRec v;
  v.Name = name;
  v.StartPos = start;
  v.Length = length;
  v.Missing1 = m1;
  v.IsCategorical = categorical;
  return v;
}

TEST(MetadataCheck, FirstFailureDecides) {
  VarRec related = V("A", 1, 3, "9");
  // A names B as its related variable, and B's missing code is a single blank, which counts as
  // having none. B is numeric in kind, so its own blank code raises no fault first.
  related.Related = "B";
  VarRec blankMissing = V("B", 4, 1, " ", false);
  VarRec quoted = V("A", 1, 3, "9");
  quoted.Missing2 = "\"";
  // In fixed format A covers columns 1 to 3, so B starting at 3 overlaps and B starting at 4 does
  // not. File type 2 skips this check, as positions have no meaning there.
  const CheckCase cases[] = {
      {"overlap", V("A", 1, 3, "9"), V("B", 3, 2, "9"), 1, false, MetaFaultKind::kOverlap,
       "Variable A and variable B overlap"},
      {"adjacent", V("A", 1, 3, "9"), V("B", 4, 2, "9"), 1, true, MetaFaultKind::kOverlap, ""},
      {"free never overlaps", V("A", 1, 3, "9"), V("B", 3, 2, "9"), 2, true, MetaFaultKind::kOverlap, ""},
      {"empty first missing", V("A", 1, 3, ""), V("B", 4, 1, "", false), 1, false, MetaFaultKind::kMissingSpec,
       "Error in missing specification of variable A"},
      {"numeric without missing", V("A", 1, 3, "9"), V("B", 4, 1, "", false), 1, true, MetaFaultKind::kOverlap, ""},
      {"too long", V("A", 1, 1, "99"), V("B", 4, 1, "9"), 1, false, MetaFaultKind::kMissingTooLong,
       "Missing value too long for variable A"},
      {"related without missing", related, blankMissing, 1, false, MetaFaultKind::kRelatedNoMissing,
       "No missing value for related variable for variable A"},
      {"blank in name", V("A B", 1, 1, "9"), V("C", 4, 1, "9"), 1, false, MetaFaultKind::kIllegalName,
       "Illegal name for variable 1"},
      {"empty name", V("A", 1, 1, "9"), V("", 4, 1, "9"), 1, false, MetaFaultKind::kIllegalName,
       "Illegal name for variable 2"},
      {"quote in missing", quoted, V("B", 4, 1, "9"), 1, false, MetaFaultKind::kIllegalMissing,
       "Illegal missing value for variable A"},
  };
  for (const CheckCase& c : cases) {
    MetadataRec meta;
    meta.NVar = 2;
    meta.Var[1] = c.a;
    meta.Var[2] = c.b;
    MetaFault fault;
    EXPECT_EQ(FindMetadataFault(meta, c.fileType, fault), c.valid) << c.what;
    // For a valid pair the kind and message columns are mere fillers and are not compared.
    if (!c.valid) {
      EXPECT_EQ(fault.kind, c.kind) << c.what;
      EXPECT_EQ(fault.message, c.message) << c.what;
    }
  }
}

TEST(VariableEdit, StoringKeepsHiddenFieldsAndTheThirdCodeUnlessItsNeighboursChange) {
  VarRec stored = V("AGE", 1, 3, "999");
  stored.Missing2 = "998";
  stored.Missing3 = "997";
  stored.CodelistFile = "age.cdl";
  stored.TopValue = 90;
  stored.ChangeMethod = 3;
  ShownVariable shown;
  shown.Name = "AGE";
  shown.StartPos = 1;
  shown.Length = 3;
  shown.IsCategorical = true;
  shown.Missing1 = "999";
  shown.Missing2 = "998";
  // The third missing code is not among the shown fields, so it can only survive by being copied
  // from the stored record.
  VarRec fresh = MergeShownVariable(stored, shown, false);
  EXPECT_EQ(fresh.Missing3, "997");
  EXPECT_EQ(fresh.TopValue, 90);
  EXPECT_EQ(fresh.ChangeMethod, 3);
  EXPECT_EQ(fresh.CodelistFile, "");  // outside SPSS mode the box decides
  EXPECT_EQ(MergeShownVariable(stored, shown, true).CodelistFile, "age.cdl");
  // A new length or a changed second code drops the third code. Each change is undone before the
  // next, so that one cause is tested at a time.
  shown.Length = 4;
  EXPECT_EQ(MergeShownVariable(stored, shown, false).Missing3, "");
  shown.Length = 3;
  shown.Missing2 = "996";
  EXPECT_EQ(MergeShownVariable(stored, shown, false).Missing3, "");
  shown.Missing2 = "998";
  shown.CodelistFile = "age.cdl";
  // With the codelist filled in again the merge gives back the stored fields, so an untouched
  // variable does not count as edited.
  EXPECT_TRUE(SameEditedFields(MergeShownVariable(stored, shown, false), stored));
}

TEST(VariableEdit, FreeFieldCount) {
  EXPECT_TRUE(FreeFieldCountMatches("a,b,c\n1,2,3\n", 3, ","));
  // The second line decides: the first has the right 3 fields here, yet 4 fields below it make the
  // check fail. A trailing separator does not make up for a missing field.
  EXPECT_FALSE(FreeFieldCountMatches("a,b,c\n1,2,3,4\n", 3, ","));
  EXPECT_FALSE(FreeFieldCountMatches("a,b,c\n1,2\n", 3, ","));
  EXPECT_FALSE(FreeFieldCountMatches("a,b,c\n1,2,\n", 3, ","));
  EXPECT_TRUE(FreeFieldCountMatches("1;2\n", 2, ";"));  // one line: that line counts
  EXPECT_FALSE(FreeFieldCountMatches("", 1, ";"));
}

class WorkbenchRules : public WorkbenchTest {};

TEST_F(WorkbenchRules, WholeNumbersAndTruthValues) {
  const struct {
    const char* text;
    int32_t expected;
  } numbers[] = {{"1200", 1200}, {" -15 ", -15}, {"12.5", 7}, {"", 7}, {"1e3", 7}, {"99999999999", 7}, {"-", 7}};
  // Blanks around the number are accepted; a fraction, an exponent, a bare sign or a value beyond
  // 32 bits gives the default, 7. Writing to X and reading x also shows that case is ignored.
  for (const auto& n : numbers) {
    settings.SaveSetting("Settings", "X", n.text);
    EXPECT_EQ(SettingWholeNumber("settings", "x", 7), n.expected) << n.text;
  }
  settings.SaveSetting("Settings", "Pell", "tRUE");
  EXPECT_TRUE(SettingTruth("Settings", "Pell", false));
  settings.SaveSetting("Settings", "Pell", "1");
  EXPECT_FALSE(SettingTruth("Settings", "Pell", false));
}

TEST_F(WorkbenchRules, MenuLevel) {
  // The level climbs one step at a time as file, variables and tables are added to an empty state.
  EXPECT_EQ(MenuLevel(), 1);
  State().Kel.DataFile = "a.asc";
  EXPECT_EQ(MenuLevel(), 2);
  State().Data.Metadata.NVar = 1;
  EXPECT_EQ(MenuLevel(), 3);
  State().Data.NTab = 1;
  EXPECT_EQ(MenuLevel(), 4);
}

TEST_F(WorkbenchRules, TheSamplePairReadsCleanly) {
  State().Kel.MetaFile = std::string(ZEV_SAMPLES_DIR) + "/census.rdx";
  State().Kel.FileType = 1;
  ASSERT_TRUE(LeesRDX());
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(State().Data.Metadata.NVar, 10);
  MetaFault fault;
  // A file can be read without error and still break the editor's rules, so the records are
  // checked separately.
  EXPECT_TRUE(FindMetadataFault(State().Data.Metadata, 1, fault)) << fault.message;
  std::string lines;
  ASSERT_TRUE(ReadFirstLines(std::string(ZEV_SAMPLES_DIR) + "/census.asc", 2, lines));
  EXPECT_EQ(lines.size(), 2 * 30u);  // 29 columns and a line end, per record
}

}  // namespace
}  // namespace zev::gui::test
