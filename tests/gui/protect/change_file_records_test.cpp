// Change-file records: run numbers, line counts, registering with the line
// check, the rewrite of a file some of whose columns are taken over, and the
// list handed to the engine.
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_services.h"
#include "gui/core/metadata_file.h"
#include "gui/protect/change_file_records.h"

using namespace zev::gui;

namespace {

class ChangeFileRecordsTest : public test::WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    MetadataRec& m = State().Data.Metadata;
    m.NVar = 4;
    for (int32_t v = 1; v <= 4; ++v) m.Var[v].Name = "V" + std::to_string(v);
  }
  std::string Read(const std::string& path) {
    std::string content;
    EXPECT_TRUE(ReadWholeFile(path, content));
    return content;
  }
  // A run n of method on vars whose change file holds text.
  RegisterOutcome Run(int32_t method, std::vector<int32_t> vars, const std::string& text, int64_t records = 3) {
    RunRecord run;
    run.n = TakeRunNumber();
    run.method = method;
    run.columns = std::move(vars);
    run.param[1] = 7;
    const std::string path = ChangeFilePath(method, run.n);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::string failed;
    const RegisterOutcome outcome = RegisterRun(run, records, failed);
    if (outcome != RegisterOutcome::kRegistered) GiveRunNumberBack();
    lastFailed = failed;
    return outcome;
  }
  std::string lastFailed;
};

TEST_F(ChangeFileRecordsTest, NamesAndRunNumbers) {
  EXPECT_EQ(ChangeFileStem(1, 3), "virekMA3");
  EXPECT_EQ(ExtractPath(2, 4), Scratch() + "/virekRS4.tmp");
  EXPECT_EQ(ChangeFilePath(5, 6), Scratch() + "/virekSU6out.tmp");
  EXPECT_EQ(ChangeFilePath(3, 5), Scratch() + "/virekQM5out.tmp");
  EXPECT_EQ(TakeRunNumber(), 1);
  EXPECT_EQ(TakeRunNumber(), 2);
  GiveRunNumberBack();
  EXPECT_EQ(TakeRunNumber(), 2);
  GiveRunNumberBack();
  GiveRunNumberBack();
  GiveRunNumberBack();  // never below 0
  EXPECT_EQ(State().Data.NChangeFiles, 0);
  State().Data.NChangeFiles = 20;
  EXPECT_EQ(TakeRunNumber(), 0);
  EXPECT_EQ(State().Data.NChangeFiles, 20);
}

TEST_F(ChangeFileRecordsTest, LinesAreCountedWithALastLineWithoutItsEnd) {
  struct Case {
    const char* text;
    int64_t lines;
  } cases[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"a\r\nb\r\n", 2}, {"\n\n", 2}};
  for (const Case& c : cases) EXPECT_EQ(CountFileLines(WriteFile("c.tmp", c.text)), c.lines) << c.text;
  EXPECT_EQ(CountFileLines(Scratch() + "/none.tmp"), -1);
}

TEST_F(ChangeFileRecordsTest, ARunIsRegisteredOnlyWithOneLinePerRecord) {
  EXPECT_EQ(Run(1, {2, 1}, "1,2\n3,4"), RegisterOutcome::kShortFile);  // 2 lines for 3 records
  EXPECT_EQ(State().Data.NChangeFiles, 0);
  EXPECT_EQ(State().Data.Metadata.Var[2].ChangeFileNo, 0);
  EXPECT_EQ(Run(1, {2, 1}, "1,2\n3,4\n5,6"), RegisterOutcome::kRegistered);
  const ZeVirekData& d = State().Data;
  EXPECT_EQ(d.NChangeFiles, 1);
  EXPECT_EQ(d.Metadata.Var[2].ChangeColumn, 1);
  EXPECT_EQ(d.Metadata.Var[1].ChangeColumn, 2);
  EXPECT_EQ(d.Metadata.Var[1].ChangeFileNo, 1);
  EXPECT_EQ(d.Metadata.Var[1].ChangeMethod, 1);
  EXPECT_EQ(d.ChangeFiles[1].Method, 1);
  EXPECT_EQ(d.ChangeFiles[1].Param[1], 7);
  // A missing file is short as well.
  RunRecord run{2, 2, {3}, {}};
  std::string failed;
  EXPECT_EQ(RegisterRun(run, 3, failed), RegisterOutcome::kShortFile);
}

TEST_F(ChangeFileRecordsTest, APartialTakeoverRewritesTheEarlierFile) {
  ASSERT_EQ(Run(1, {1, 2, 3}, "a1,b1,c1\na2,b2,c2\r\na3,b3,c3"), RegisterOutcome::kRegistered);
  // Run 2 takes V2: file 1 keeps V1 and V3 in their order.
  ASSERT_EQ(Run(2, {2}, "x\ny\nz\n"), RegisterOutcome::kRegistered);
  EXPECT_EQ(Read(ChangeFilePath(1, 1)), "a1,c1\r\na2,c2\r\na3,c3");
  const MetadataRec& m = State().Data.Metadata;
  EXPECT_EQ(m.Var[1].ChangeColumn, 1);
  EXPECT_EQ(m.Var[3].ChangeColumn, 2);
  EXPECT_EQ(m.Var[2].ChangeFileNo, 2);
  // Run 3 takes V1 and V3 (all of file 1): nothing is rewritten and file 1
  // is no longer handed on.
  ASSERT_EQ(Run(1, {3, 1}, "p,q\np,q\np,q"), RegisterOutcome::kRegistered);
  EXPECT_EQ(Read(ChangeFilePath(1, 1)), "a1,c1\r\na2,c2\r\na3,c3");
  const std::vector<ChangeFileEntry> files = ChangeFilesToRegister();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].n, 2);
  EXPECT_EQ(files[0].path, ChangeFilePath(2, 2));
  EXPECT_EQ(files[0].vars, (std::vector<int32_t>{2}));
  EXPECT_EQ(files[1].n, 3);
  EXPECT_EQ(files[1].vars, (std::vector<int32_t>{3, 1}));
}

TEST_F(ChangeFileRecordsTest, AFailedRewriteChangesNothing) {
  ASSERT_EQ(Run(1, {1, 2}, "1,2\n3,4\n5,6"), RegisterOutcome::kRegistered);
  ASSERT_EQ(Run(1, {3, 4}, "1,2\n3,4\n5,6"), RegisterOutcome::kRegistered);
  // Both files lose a column while file 2 is damaged (a line with one
  // value): file 1's rewrite is prepared, then the run that takes V1 and V3
  // is refused and neither file changes.
  const std::string damaged = "1,2\n3\n5,6";
  std::FILE* f = std::fopen(ChangeFilePath(1, 2).c_str(), "wb");
  std::fwrite(damaged.data(), 1, damaged.size(), f);
  std::fclose(f);
  const MetadataRec before = State().Data.Metadata;
  EXPECT_EQ(Run(2, {3, 1}, "x\ny\nz"), RegisterOutcome::kRewriteFailed);
  EXPECT_EQ(lastFailed, ChangeFilePath(1, 2));
  EXPECT_EQ(Read(ChangeFilePath(1, 1)), "1,2\n3,4\n5,6");
  EXPECT_EQ(Read(ChangeFilePath(1, 2)), damaged);
  EXPECT_EQ(State().Data.NChangeFiles, 2);
  for (int32_t v = 1; v <= 4; ++v) {
    EXPECT_EQ(State().Data.Metadata.Var[v].ChangeFileNo, before.Var[v].ChangeFileNo);
    EXPECT_EQ(State().Data.Metadata.Var[v].ChangeColumn, before.Var[v].ChangeColumn);
  }
  // No stray files are left beside them.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Scratch())) ++files;
  EXPECT_EQ(files, 3u);  // two change files and the refused run's own
}

}  // namespace
