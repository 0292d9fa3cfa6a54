// Path splitting over existing and missing files, extension changes, and
// deleting and copying files.
#include "gui/core/path_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fake_services.h"
#include "gui/core/metadata_file.h"

namespace zev::gui::test {
namespace {

// Each test builds real files in the scratch folder, calls a path helper on them and checks either
// the returned strings or what is left on disk. The helpers look at the disk as well as the text,
// so the same kind of path gives different results depending on whether a file is there. Paths
// with no match are passed in too, to pin down that they give an empty or unchanged result.
class PathHelpersTest : public WorkbenchTest {
 protected:
  bool Exists(const std::string& name) { return std::filesystem::exists(Scratch() + "/" + name); }
};

// A path that matches nothing comes back whole in dir, with name and ext empty. Otherwise the name
// ends at its first dot, so x.tar.gz gives x and tar.gz. A wildcard counts as existing when some
// file fits it: *.gz fits x.tar.gz, *.none fits nothing.
TEST_F(PathHelpersTest, SplitsOnlyWhatExists) {
  WriteFile("d/x.tar.gz", "");
  const std::string d = Scratch() + "/d/";
  const struct {
    std::string path;
    std::string dir, name, ext;
  } cases[] = {
      {d + "x.tar.gz", d, "x", "tar.gz"},
      {d + "missing.txt", d + "missing.txt", "", ""},
      {Scratch() + "/d", Scratch() + "/", "d", ""},
      {d, d, "", ""},
      {d + "*.gz", d, "*", "gz"},
      {d + "*.none", d + "*.none", "", ""},
  };
  for (const auto& c : cases) {
    std::string dir, name, ext;
    SplitPath(c.path, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

TEST_F(PathHelpersTest, ChangeExtensionPutsExactlyOneDot) {
  const std::string out = WriteFile("d/out.saf", "");
  const std::string d = Scratch() + "/d/";
  // ext is also an output and comes back with its dot, so it is set again before the second call.
  // new.saf is not on disk, so its old extension stays and .html is added behind it.
  for (const char* given : {"html", ".html"}) {
    std::string ext = given;
    EXPECT_EQ(ChangeExtension(out, ext), d + "out.html");
    EXPECT_EQ(ext, ".html");
    ext = given;
    EXPECT_EQ(ChangeExtension(d + "new.saf", ext), d + "new.saf.html");
  }
  std::string ext = "rds";
  EXPECT_EQ(ChangeExtension("  ", ext), "");
}

TEST_F(PathHelpersTest, MatchExtensionReadsGroupsOfThree) {
  const std::string asc = WriteFile("m.ASC", "");
  const std::string rdx = WriteFile("m.rdx", "");
  EXPECT_EQ(MatchExtension(asc, "asc"), "asc");
  // The list has no separators: ascrdx is read as asc, then rdx.
  EXPECT_EQ(MatchExtension(rdx, "ascrdx"), "rdx");
  EXPECT_EQ(MatchExtension(rdx, "asc"), "");
  EXPECT_EQ(MatchExtension(Scratch() + "/none.asc", "asc"), "");
  EXPECT_EQ(MatchExtension("", "asc"), "");
}

TEST(WildcardMatchTest, StarsAndQuestionMarks) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"virekMA*.tmp", "virekMA3out.tmp", true}, {"virekMA*.tmp", "virekma3out.tmp", false},
      {"virekMA*.tmp", "virekMA3out.tmpx", false}, {"*", "", true},
      {"a?c", "abc", true}, {"a?c", "ac", false}, {"*a*b", "xaxxb", true}, {"*a*b", "xaxxbc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(PathHelpersTest, DeleteFilesMatchesOneFolderAndSparesReadOnlyFiles) {
  WriteFile("virekMA1out.tmp", "");
  WriteFile("virekMA2in.tmp", "");
  WriteFile("virekRS1out.tmp", "");
  WriteFile("sub/virekMA3out.tmp", "");
  const std::string ro = WriteFile("virekMA9out.tmp", "");
  ::chmod(ro.c_str(), 0444);
  // On POSIX the folder's permissions decide whether a file can be removed, so mode 0444 alone
  // would not keep virekMA9out.tmp. DeleteFiles has to look at the file's own mode.
  DeleteFiles(Scratch() + "/virekMA*.tmp");
  EXPECT_FALSE(Exists("virekMA1out.tmp"));
  EXPECT_FALSE(Exists("virekMA2in.tmp"));
  EXPECT_TRUE(Exists("virekRS1out.tmp"));
  EXPECT_TRUE(Exists("sub/virekMA3out.tmp"));
  EXPECT_TRUE(Exists("virekMA9out.tmp"));
  DeleteFiles(Scratch() + "/virekRS1out.tmp");
  EXPECT_FALSE(Exists("virekRS1out.tmp"));
  DeleteFiles(Scratch() + "/no/such/*.tmp");  // ignored
  DeleteFiles("");
}

TEST_F(PathHelpersTest, CopyOneFileReplacesTheDestination) {
  const std::string source = WriteFile("a.txt", "new");
  // The old text is longer than the new one, so a copy that did not cut the file short would leave
  // a tail.
  const std::string target = WriteFile("b.txt", "old and longer");
  CopyOneFile(source, target);
  std::string content;
  ASSERT_TRUE(ReadWholeFile(target, content));
  EXPECT_EQ(content, "new");
  CopyOneFile(Scratch() + "/none.txt", target);  // ignored, target kept
  ASSERT_TRUE(ReadWholeFile(target, content));
  EXPECT_EQ(content, "new");
}

}  // namespace
}  // namespace zev::gui::test
