// Private work folders: made owner-only with unique names, removed with
// their contents without following links, and results moved into place over
// a planted link without writing through it.
#include "gui/core/work_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/common/scratch_dir.h"

namespace zev::gui {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScratchDir;

// Exercises WorkFolder and MoveIntoPlace on real files, links and folders below a ScratchDir.
// Parent finds the scratch folder by dropping the name from a path inside it, and the tests pass
// that to Make. Ending a WorkFolder's scope is what triggers its removal, while the move tests
// check both the target and what became of the source.
std::string Parent(const ScratchDir& dir) { return fs::path(dir.File("x")).parent_path().string(); }

TEST(WorkFolderTest, MadePrivateWithAUniqueName) {
  ScratchDir dir;
  WorkFolder a, b;
  ASSERT_TRUE(a.Make(Parent(dir)));
  ASSERT_TRUE(b.Make(Parent(dir)));
  EXPECT_NE(a.Path(), b.Path());
  EXPECT_EQ(fs::path(a.Path()).parent_path(), fs::path(Parent(dir)));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(fs::path(a.Path()).filename().string().rfind("zevirek-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(a.Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(a.File("TIRBEX1.PRM"), a.Path() + "/TIRBEX1.PRM");
}

TEST(WorkFolderTest, RemovedWithItsContentsButNotWhatLinksPointTo) {
  ScratchDir dir;
  const std::string outside = dir.Write("keep.txt", "mine");
  std::string path;
  {
    WorkFolder folder;
    ASSERT_TRUE(folder.Make(Parent(dir)));
    // Copied out because the folder object is gone by the time the path is checked.
    path = folder.Path();
    std::ofstream(folder.File("a.tmp")) << "x";
    fs::create_directory(folder.File("sub"));
    std::ofstream(folder.File("sub/b.tmp")) << "y";
    // The link leads outside the folder: removal has to delete the link itself and leave keep.txt
    // with its text.
    fs::create_symlink(outside, folder.File("link"));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ReadAll(outside), "mine");
}

TEST(WorkFolderTest, NoFolderInAMissingParent) {
  WorkFolder folder;
  EXPECT_FALSE(folder.Make("/no/such/parent"));
  EXPECT_FALSE(folder.Made());
  EXPECT_FALSE(folder.Make(""));
}

TEST(MoveIntoPlaceTest, ReplacesALinkWithoutFollowingIt) {
  ScratchDir dir;
  const std::string victim = dir.Write("victim.txt", "precious");
  const std::string target = dir.File("virekQM1out.tmp");
  // Opening the target for writing would follow this link and overwrite victim.txt, so the move
  // has to replace the link itself.
  fs::create_symlink(victim, target);
  const std::string result = dir.Write("result.tmp", "01,20A\r\n");
  ASSERT_TRUE(MoveIntoPlace(result, target));
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(ReadAll(target), "01,20A\r\n");
  EXPECT_EQ(ReadAll(victim), "precious");
  EXPECT_FALSE(fs::exists(result));
}

TEST(MoveIntoPlaceTest, AFolderInTheWayFailsAndKeepsTheSource) {
  ScratchDir dir;
  fs::create_directory(dir.File("virekQM1out.tmp"));
  // The inner folder keeps the target from being empty, so it can't be cleared away by a plain,
  // non-recursive remove.
  fs::create_directory(dir.File("virekQM1out.tmp/inner"));
  const std::string result = dir.Write("result.tmp", "x");
  EXPECT_FALSE(MoveIntoPlace(result, dir.File("virekQM1out.tmp")));
  EXPECT_TRUE(fs::exists(result));
  // A missing source is also reported as false.
  EXPECT_FALSE(MoveIntoPlace(dir.File("none.tmp"), dir.File("other.tmp")));
}

}  // namespace
}  // namespace zev::gui
