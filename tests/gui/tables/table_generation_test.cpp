// Automatic generation: all tables up to a dimension, tables by
// identification levels, and the stops (an "R" overlap, No at 100 rows).
#include "gui/tables/table_generation.h"

#include <gtest/gtest.h>

#include "fake_services.h"
#include "tables_test_support.h"

namespace zev::gui::test {
namespace {

using Rows = std::vector<std::string>;

class GenerationTest : public WorkbenchTest {
 protected:
  TableList list;
  RecordingPrompts p;
  std::array<int32_t, 11> tresh{{1, 3, 5, 7, 1, 1, 1, 1, 1, 1, 1}};
};

TEST_F(GenerationTest, AllTablesUpToDimensionTwoOfFourVariables) {
  AddVar("a", 1);
  AddVar("n", 0);  // not identifying
  AddVar("b", 2);
  AddVar("c", 5);
  AddVar("d", 1);
  GenerateAllTables(list, 2, tresh, p.prompts);
  EXPECT_EQ(Describe(list), (Rows{"|3|a", "|3|b", "|3|c", "|3|d", "|5|a b", "|5|a c", "|5|a d", "|5|b c",
                                  "|5|b d", "|5|c d"}));
}

TEST_F(GenerationTest, TheCounterRunsThroughIncreasingSequences) {
  TableCounter counter;
  counter.InitTeller(3, {5, 5, 5});
  int sequences = 1;
  while (counter.OphoogTeller(3)) ++sequences;
  EXPECT_EQ(sequences, 10);  // 5 choose 3
}

TEST_F(GenerationTest, IdentificationLevelsWithGapsAndRepeatedSets) {
  const struct {
    std::vector<int32_t> levels;  // of variables a, b, c, ...
    Rows rows;
  } cases[] = {
      {{1, 2, 2}, {"|1|a b", "|1|a c"}},                    // lists {a}, {a b c}
      {{1, 0, 3}, {}},                                       // lists {a} {a} {a c}: always a twice
      {{0, 2, 2}, {"|1|b", "|1|c"}},                         // the empty front list is dropped
      {{1, 1, 2}, {"|1|a b", "|1|a c", "|1|b c"}},           // (b, a) repeats a b: listed once
      {{1, 1, 0}, {"|1|a", "|1|b"}},
  };
  for (const auto& c : cases) {
    ReplaceWorkingState(std::make_unique<WorkingState>());
    list.Clear();
    for (size_t i = 0; i < c.levels.size(); ++i) AddVar(std::string(1, static_cast<char>('a' + i)), c.levels[i]);
    GenerateByIdLevels(list, 1, p.prompts);
    EXPECT_EQ(Describe(list), c.rows) << c.levels[0] << c.levels[1] << c.levels[2];
  }
  EXPECT_TRUE(p.refused.empty());
}

TEST_F(GenerationTest, IdentificationLevelsNeedALevel) {
  AddVar("a", 0);
  MetadataRec& m = State().Data.Metadata;
  GenerateByIdLevels(list, 1, p.prompts);
  EXPECT_EQ(p.refused, Rows{"No identification levels have been specified"});
  // Levels only on a variable that is not categorical: nothing, silently.
  m.Var[1].IdLevel = 2;
  m.Var[1].IsCategorical = false;
  p.refused.clear();
  GenerateByIdLevels(list, 1, p.prompts);
  EXPECT_TRUE(p.refused.empty());
  EXPECT_TRUE(list.Empty());
}

TEST_F(GenerationTest, AnOverlapWithAKeptRiskRowEndsTheRun) {
  const int32_t a = AddVar("a", 1);
  AddVar("b", 1);
  list.AddTable("3", {a}, true, p.prompts);
  size_t s = 0;
  ASSERT_TRUE(list.SetRisk(s, 1, p.prompts));
  GenerateAllTables(list, 2, tresh, p.prompts);
  EXPECT_EQ(Describe(list), Rows{"R|3|a"});
  EXPECT_EQ(p.refused.size(), 1u);
}

TEST_F(GenerationTest, NoAtAHundredRowsKeepsTheRowsSoFar) {
  for (int i = 0; i < 20; ++i) AddVar("v" + std::to_string(i), 1);
  for (int i = 0; i < 95; ++i) {
    const int32_t v = AddVar("k" + std::to_string(i));
    list.AddTable("1", {v}, true, p.prompts);
  }
  p.answers = {false};
  GenerateAllTables(list, 1, tresh, p.prompts);
  EXPECT_EQ(list.Size(), 100u);
  EXPECT_EQ(p.asked.size(), 1u);
}

}  // namespace
}  // namespace zev::gui::test
