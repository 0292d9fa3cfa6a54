// The temporary folder from the environment and the reset of the working
// state.
#include "gui/core/working_state.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_services.h"

namespace zev::gui::test {
namespace {

// Checks how the temporary folder is chosen from a list of environment entries, and what
// ResetGlobals() clears, keeps, fills in and deletes. The reset tests reach the shared state
// through State(), set fields or leave them as the fixture made them, and compare afterwards; the
// first of them also looks at files in the scratch folder.
TEST(TempDirFromEnvironmentTest, TheFirstTmpOrTempWins) {
  const struct {
    std::vector<std::string> environment;
    const char* dir;
  } cases[] = {
      {{"HOME=/h", "TMP=/a", "TEMP=/b"}, "/a"},
      {{"TEMP=/b/", "TMP=/a"}, "/b"},
      {{"Temp=/mixed", "tmp=/lower"}, "/sys"},
      {{"TMPDIR=/x", "TEMPO=/y"}, "/sys"},
      {{"PATH=/bin", "", "TMP=/after_end"}, "/sys"},
      {{"TMP="}, "/sys"},
      {{"TMP=/"}, "/"},
      {{}, "/sys"},
  };
  // "/sys" is the fallback. Entries are taken in list order, names must match in upper case, an
  // empty entry ends the list, and an empty value counts as not found. A closing slash is dropped,
  // so "/b/" gives "/b", except where it is the whole path.
  for (const auto& c : cases) EXPECT_EQ(TempDirFromEnvironment(c.environment, "/sys"), c.dir);
}

class ResetGlobalsTest : public WorkbenchTest {};

TEST_F(ResetGlobalsTest, ForgetsTheDataModelAndDeletesMethodFiles) {
  WorkingState& s = State();
  s.Data.Metadata.NVar = 7;
  s.Data.NTab = 3;
  s.Data.MaxDim = 4;
  s.Data.NRiskTables = 2;
  s.Data.NChangeFiles = 5;
  // Entry 5 is read again after the reset, so clearing the count alone is not enough: the old
  // method and parameters must go as well.
  s.Data.ChangeFiles[5].Method = 2;
  s.Data.ChangeFiles[5].Param[7] = 1.5;
  s.Data.HHRiskValid = s.Data.HHIdentPresent = s.Data.HasRiskTable = true;
  s.Kel.SafeFileName = "x.saf";
  s.Kel.DataFile = "kept.asc";
  s.Kel.FileType = 2;
  s.Data.ErrCode = 1003;
  // Only names holding a real method code are deleted. XX stays although it is MethodCodes[0], and
  // so does a name without the pattern.
  for (const char* name : {"virekMA1out.tmp", "virekSU2in.tmp", "virekXX1out.tmp", "other.tmp"}) {
    WriteFile(name, "");
  }
  const std::string tempDir = s.Fn.TempDir;
  ResetGlobals();
  EXPECT_EQ(s.Data.Metadata.NVar, 0);
  EXPECT_EQ(s.Data.NTab, 0);
  EXPECT_EQ(s.Data.MaxDim, 0);
  EXPECT_EQ(s.Data.NRiskTables, 0);
  EXPECT_EQ(s.Data.NChangeFiles, 0);
  EXPECT_EQ(s.Data.ChangeFiles[5].Method, 0);
  EXPECT_EQ(s.Data.ChangeFiles[5].Param[7], 0);
  EXPECT_FALSE(s.Data.HHRiskValid || s.Data.HHIdentPresent || s.Data.HasRiskTable);
  EXPECT_EQ(s.Kel.SafeFileName, "");
  // The data file name, file type and error code outlive the reset, unlike SafeFileName just
  // above.
  EXPECT_EQ(s.Kel.DataFile, "kept.asc");
  EXPECT_EQ(s.Kel.FileType, 2);
  EXPECT_EQ(s.Data.ErrCode, 1003);
  EXPECT_EQ(s.Fn.TempDir, tempDir);
  EXPECT_FALSE(std::filesystem::exists(Scratch() + "/virekMA1out.tmp"));
  EXPECT_FALSE(std::filesystem::exists(Scratch() + "/virekSU2in.tmp"));
  EXPECT_TRUE(std::filesystem::exists(Scratch() + "/virekXX1out.tmp"));
  EXPECT_TRUE(std::filesystem::exists(Scratch() + "/other.tmp"));
}

TEST_F(ResetGlobalsTest, FillsTheTemplateAndTables) {
  // ResetGlobals() is not called here, so these values must already be in place once the fixture
  // is set up.
  const ZeVirekData& d = State().Data;
  EXPECT_EQ(d.EmptyVar.SuppressWeight, 50);
  EXPECT_EQ(d.EmptyVar.PramBandwidth, -1);
  EXPECT_EQ(d.EmptyVar.Name, "");
  EXPECT_EQ(d.EmptyVar.IdLevel, 0);
  EXPECT_FALSE(d.EmptyVar.IsCategorical);
  EXPECT_EQ(d.MethodCodes[0], "XX");
  EXPECT_EQ(d.MethodCodes[5], "SU");
  EXPECT_EQ(d.BatchKeywords[1], "<DATAFILE>");
  EXPECT_EQ(d.BatchKeywords[2], "<METAFILE>");
  EXPECT_EQ(d.BatchKeywords[15], "<END>");
}

TEST_F(ResetGlobalsTest, AnEmptyTempDirIsFilledAndNeverEmpty) {
  // Only an empty folder is filled in; the first reset test shows that one already set is kept.
  State().Fn.TempDir.clear();
  ResetGlobals();
  EXPECT_FALSE(State().Fn.TempDir.empty());
  EXPECT_NE(State().Fn.TempDir.back(), '/');
}

}  // namespace
}  // namespace zev::gui::test
