// The file dialog request AskFileName and OpenBestand make, and the filter
// entries the dialog shows.
#include "gui/core/ask_file_name.h"

#include <gtest/gtest.h>

#include "fake_services.h"
#include "gui/core/open_microdata.h"

namespace zev::gui::test {
namespace {

// Checks how a filter string of text and pattern pairs is split for display, and what request
// reaches the file dialog. The fixture's fake dialog stores each request and hands out the names
// queued in dialogs.names, so a test queues its answers first and then inspects the requests by
// index. An empty queued name plays the part of a cancelled dialog.
TEST(FilterEntriesTest, PairsBecomeTextWithPattern) {
  EXPECT_EQ(FilterEntries("Micro data (*.asc)|*.asc|Metadata|*.rdx|All Files (*.*)|*.*"),
            (std::vector<std::string>{"Micro data (*.asc)", "Metadata (*.rdx)", "All Files (*.*)"}));
  // The pattern is not added a second time when the text already contains it.
  EXPECT_EQ(FilterEntries("(*.asc)|*.asc"), (std::vector<std::string>{"(*.asc)"}));
  // The third part has no partner, so *.y serves both as text and as pattern.
  EXPECT_EQ(FilterEntries("Odd|*.x|*.y"), (std::vector<std::string>{"Odd (*.x)", "*.y (*.y)"}));
  EXPECT_EQ(FilterPatterns("*.asc; *.dat"), (std::vector<std::string>{"*.asc", "*.dat"}));
}

class AskFileNameTest : public WorkbenchTest {};

TEST_F(AskFileNameTest, InitialFolderAndNameAndCancellation) {
  State().Kel.DataDir = "/data/";
  dialogs.names = {"/x/chosen.rdx", ""};
  bool cancelled = true;
  // No folder is stored in the settings yet, so the request falls back on DataDir from the working
  // state.
  EXPECT_EQ(AskFileName(nullptr, "Metadata (*.rdx)|*.rdx", "Save", 0, 0, "meta.rdx", cancelled, false),
            "/x/chosen.rdx");
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_FALSE(dialogs.requests[0].open);
  EXPECT_EQ(dialogs.requests[0].initialDir, "/data/");
  EXPECT_EQ(dialogs.requests[0].initialName, "meta.rdx");
  EXPECT_EQ(dialogs.requests[0].filter, "Metadata (*.rdx)|*.rdx|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs.requests[0].title, "Save");

  settings.SaveSetting("Settings", "DataDir", "/stored/");
  // A default that ends in a slash is taken as the initial folder and leaves the name empty.
  EXPECT_EQ(AskFileName(nullptr, "A|*.a", "Open", 0, 0, "/start/", cancelled, true), "");
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(dialogs.requests[1].open);
  EXPECT_EQ(dialogs.requests[1].initialDir, "/start/");
  EXPECT_EQ(dialogs.requests[1].initialName, "");
  dialogs.names = {"y"};
  // The plain name n carries no folder, and the stored /stored/ now wins over the /data/ of the
  // working state.
  AskFileName(nullptr, "A|*.a", "Open", 0, 0, "n", cancelled, true);
  EXPECT_EQ(dialogs.requests[2].initialDir, "/stored/");
}

TEST_F(AskFileNameTest, OpenBestandStartsInTheStoredDataFolder) {
  dialogs.names = {"/d/a.asc"};
  EXPECT_EQ(OpenBestand("Micro data (*.asc)|*.asc", "Microdata"), "/d/a.asc");
  EXPECT_EQ(dialogs.requests[0].initialDir, ProgramFolder() + "/");
  settings.SaveSetting("settings", "datadir", "/d/");
  OpenBestand("x|*.x", "t");
  EXPECT_EQ(dialogs.requests[1].initialDir, "/d/");
  EXPECT_EQ(dialogs.requests[1].filter, "x|*.x|All Files (*.*)|*.*");
}

TEST(FileTypeFromNameTest, ByTheLastFourBytes) {
  // The name csv is too short to hold the dot, and x.csvx ends in csvx, so both get the default
  // type 1.
  const std::pair<const char*, int32_t> cases[] = {
      {"a.csv", 2}, {"A.CSV", 2}, {"b.Sav", 4}, {"c.asc", 1}, {"csv", 1}, {"", 1}, {"x.csvx", 1}};
  for (const auto& [name, type] : cases) EXPECT_EQ(FileTypeFromName(name), type) << name;
}

}  // namespace
}  // namespace zev::gui::test
