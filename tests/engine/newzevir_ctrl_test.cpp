// The component frame: a new instance, CleanAll, progress events, sinks and
// calls that arrive while an operation runs.
#include "engine/newzevir_ctrl.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace zev::test {
namespace {

class Frame : public EngineTest {};

TEST_F(Frame, NewInstanceIsEmpty) {
  auto created = CreateNewZeVirCtrl();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->NumberofRecords(), -1);
  EXPECT_EQ(created->NumberOfHouseholds(), 0);
  EXPECT_EQ(created->GetMaxnUC(), -1);
  // The second call checks that cleaning an already empty instance is harmless and leaves the
  // record count at -1.
  created->CleanAll();
  created->CleanAll();
  EXPECT_EQ(created->NumberofRecords(), -1);
}

TEST_F(Frame, CleanAllKeepsLayoutAndRecordCount) {
  engine.SetInFileInfo(false, ";", false);
  VarSpec id = Cat(1, 1);
  id.hhIdent = true;
  Declare({id, Cat(2, 1)});
  ASSERT_TRUE(ExploreText("1;a\n2;b\n").ok);
  engine.CleanAll();
  EXPECT_EQ(engine.State().nVar, 0);
  EXPECT_FALSE(engine.State().HasHHIdent);
  EXPECT_EQ(engine.NumberOfHouseholds(), 0);
  EXPECT_EQ(engine.NumberofRecords(), 2);
  // The layout survives: the same separated file explores again.
  Declare({Cat(1, 1), Cat(2, 1)});
  // SetInFileInfo is not called again, so this text parses only if CleanAll kept the semicolon
  // format. A third record makes the new count differ from the old 2.
  const auto r = ExploreText("1;a\n2;b\n3;c\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(engine.NumberofRecords(), 3);
  EXPECT_EQ(engine.NumberOfHouseholds(), 0);
}

// Stores every percentage and, when engine is set, calls back into it from inside the event. The
// results are kept for the test to check once the operation has ended.
struct Recorder : _INewZeVirCtrlEvents {
  std::vector<int16_t> got;
  NewZeVirCtrl* engine = nullptr;
  std::vector<int32_t> reentrant;
  void UpdateProgress(int16_t perc) override {
    got.push_back(perc);
    if (engine != nullptr) {
      // The engine is not re-entrant: nested calls change nothing.
      reentrant.push_back(engine->NumberofRecords());
      // Were this call accepted in mid-exploration, it would disturb the declared variables the
      // running operation is reading.
      reentrant.push_back(engine->SetNumberVar(1) ? 1 : 0);
      int32_t e = 0, l = 0, v = 0;
      reentrant.push_back(engine->ExploreFile("x", e, l, v) ? 1 : 0);
    }
  }
};

struct Thrower : _INewZeVirCtrlEvents {
  void UpdateProgress(int16_t) override { throw std::runtime_error("sink failed"); }
};

TEST_F(Frame, ProgressEveryThousandRecordsAndHundredAtTheEnd) {
  Declare({Cat(1, 2)});
  std::string content;
  // Each record takes 3 bytes with its line end, so record 1000 ends at byte 3000 of 7500, which
  // is 40 percent.
  for (int i = 0; i < 2500; ++i) content += (i % 2) ? "ab\n" : "cd\n";
  Thrower bad;
  Recorder rec;
  rec.engine = &engine;
  // The throwing sink is registered first, so the recorder gets its events only if the exception
  // neither stops the round of sinks nor ends the exploration.
  engine.Advise(&bad);
  const int32_t cookie = engine.Advise(&rec);
  ASSERT_TRUE(ExploreText(content).ok);
  // File positions after records 1000 and 2000 of 7500 bytes.
  EXPECT_EQ(rec.got, (std::vector<int16_t>{40, 80, 100}));
  // A nested NumberofRecords reports -1, and the two refused calls are stored as 0.
  for (int32_t v : rec.reentrant) EXPECT_TRUE(v == -1 || v == 0) << v;
  EXPECT_EQ(engine.State().nVar, 1);
  EXPECT_EQ(engine.NumberofRecords(), 2500);
  // Only the recorder is removed; the throwing sink stays registered through the second
  // exploration.
  engine.Unadvise(cookie);
  rec.got.clear();
  ASSERT_TRUE(ExploreText(content).ok);
  EXPECT_TRUE(rec.got.empty());
}

}  // namespace
}  // namespace zev::test
