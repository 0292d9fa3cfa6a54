// New file then rename: a writer that gives up leaves the target and no
// stray file, and a planted link is removed rather than followed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/runtime/crlf_writer.h"
#include "fake_services.h"
#include "gui/core/metadata_file.h"
#include "gui/core/replace_file.h"

using namespace zev::gui;

namespace {

// Checks file replacement and removal by their effects on a scratch folder: the contents read
// back, the kind of entry left at a path, and the number of entries. The tests cover a writer
// callback that accepts or refuses, symbolic links as targets, and replacement split into Prepare
// and Commit.
class ReplaceFileTest : public test::WorkbenchTest {};

// Counts the direct entries whatever their names, so a leftover temporary file is noticed without
// knowing what it would be called.
size_t EntriesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST_F(ReplaceFileTest, AWriterThatGivesUpLeavesTheTargetAsItWas) {
  const std::string target = WriteFile("f.txt", "old\r\n");
  // Counted after the target exists, so replacing it or giving up must both end at this same
  // number.
  const size_t before = EntriesIn(Scratch());
  EXPECT_FALSE(ReplaceFileWith(target, [](zev::CrLfWriter& out) {
    out.WriteLine("half");
    return false;
  }));
  std::string content;
  ASSERT_TRUE(ReadWholeFile(target, content));
  EXPECT_EQ(content, "old\r\n");
  EXPECT_EQ(EntriesIn(Scratch()), before);
  EXPECT_TRUE(ReplaceFileWith(target, [](zev::CrLfWriter& out) {
    out.WriteLine("new");
    return true;
  }));
  ASSERT_TRUE(ReadWholeFile(target, content));
  EXPECT_EQ(content, "new\r\n");
}

TEST_F(ReplaceFileTest, APlantedLinkIsRemovedNotFollowed) {
  const std::string victim = WriteFile("victim.txt", "keep");
  const std::string link = Scratch() + "/ZE1.grc";
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  EXPECT_TRUE(RemoveEntry(link));
  // symlink_status looks at the link itself; a plain exists(link) would follow it and answer for
  // the victim.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
  std::string content;
  ASSERT_TRUE(ReadWholeFile(victim, content));
  EXPECT_EQ(content, "keep");
  EXPECT_TRUE(RemoveEntry(link));  // nothing there: nothing to do
  EXPECT_FALSE(RemoveEntry(Scratch()));  // a folder stays
}

TEST_F(ReplaceFileTest, ReplacingALinkReplacesTheLinkOnly) {
  const std::string victim = WriteFile("victim.txt", "keep");
  const std::string link = Scratch() + "/ZE2.grc";
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  EXPECT_TRUE(ReplaceFileAtomically(link, "rules\r\n"));
  std::string content;
  ASSERT_TRUE(ReadWholeFile(victim, content));
  EXPECT_EQ(content, "keep");
  // Reading through a surviving link would give the same text, so this check needs the unchanged
  // victim above and the is_symlink check below to prove the link was replaced.
  ASSERT_TRUE(ReadWholeFile(link, content));
  EXPECT_EQ(content, "rules\r\n");
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

}  // namespace

namespace {

TEST_F(ReplaceFileTest, PreparedFilesChangeNothingUntilCommitted) {
  const std::string a = WriteFile("a.txt", "a\r\n");
  const std::string b = WriteFile("b.txt", "b\r\n");
  const size_t before = EntriesIn(Scratch());
  std::string content;
  {
    // The inner block ends both objects before the final checks, so the entry count also covers
    // what the destructor of the uncommitted one leaves behind.
    PendingReplacement first;
    PendingReplacement second;
    ASSERT_TRUE(first.Prepare(a, [](zev::CrLfWriter& out) { out.WriteLine("A"); return true; }));
    ASSERT_TRUE(second.Prepare(b, [](zev::CrLfWriter& out) { out.WriteLine("B"); return true; }));
    ASSERT_TRUE(ReadWholeFile(a, content));
    EXPECT_EQ(content, "a\r\n");
    EXPECT_TRUE(first.Commit());
    EXPECT_FALSE(first.Commit());  // nothing prepared any more
    // second goes out of scope uncommitted.
  }
  ASSERT_TRUE(ReadWholeFile(a, content));
  EXPECT_EQ(content, "A\r\n");
  ASSERT_TRUE(ReadWholeFile(b, content));
  EXPECT_EQ(content, "b\r\n");
  EXPECT_EQ(EntriesIn(Scratch()), before);
}

}  // namespace
