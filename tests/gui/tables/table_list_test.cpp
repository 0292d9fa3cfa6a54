// The table list's rules: duplicates, the risk-table overlap, marking, the
// 100-row question, the 20-mark limit and the threshold box's rule.
#include "gui/tables/table_list.h"

#include <gtest/gtest.h>

#include "fake_services.h"
#include "tables_test_support.h"

namespace zev::gui::test {
namespace {

class TableListTest : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    a = AddVar("a");
    b = AddVar("b");
    c = AddVar("c");
    d = AddVar("d");
  }
  int32_t a = 0, b = 0, c = 0, d = 0;
  TableList list;
  RecordingPrompts p;
};

TEST_F(TableListTest, AddRulesOnOneList) {
  // Each step: what is added, with the duplicate rule, the answer queued
  // for a question, and the rows and refusals afterwards.
  struct Step {
    const char* threshold;
    std::vector<int32_t> vars;
    bool rule;
    bool result;
    std::vector<std::string> rows;
  };
  const std::vector<Step> steps = {
      {" 3 ", {b, a}, true, true, {"|3|a b"}},
      {"3", {a, b}, true, true, {"|3|a b"}},  // same set, same threshold: dropped
      {"5", {b, a}, true, true, {"|5|a b"}},  // other threshold: the old row goes
      {"2", {c}, true, true, {"|5|a b", "|2|c"}},
      {"5", {a, b}, false, true, {"|5|a b", "|2|c", "|5|a b"}},  // rule off: repeated
      {"4", {d, c}, true, true, {"|5|a b", "|2|c", "|5|a b", "|4|c d"}},
      {"4", {c}, true, true, {"|5|a b", "|5|a b", "|4|c d", "|4|c"}},
      {"5", {a, b}, true, true, {"|5|a b", "|5|a b", "|4|c d", "|4|c"}},  // first a b matches
  };
  for (const Step& s : steps) {
    EXPECT_EQ(list.AddTable(s.threshold, s.vars, s.rule, p.prompts), s.result) << s.threshold;
    EXPECT_EQ(Describe(list), s.rows) << s.threshold;
  }
  EXPECT_TRUE(p.refused.empty());
  EXPECT_TRUE(p.asked.empty());
}

TEST_F(TableListTest, RiskRowsRefuseOverlapsAndMarkingAsksOnce) {
  list.AddTable("3", {a, b}, true, p.prompts);
  list.AddTable("3", {b, c}, true, p.prompts);
  list.AddTable("3", {a, d}, true, p.prompts);
  list.AddTable("3", {c}, true, p.prompts);
  size_t selected = 0;
  p.answers = {false};
  EXPECT_FALSE(list.SetRisk(selected, 1, p.prompts));  // No: nothing changes
  EXPECT_EQ(list.Size(), 4u);
  p.answers = {true};
  selected = 3;  // c overlaps b c only
  EXPECT_TRUE(list.SetRisk(selected, 1, p.prompts));
  EXPECT_EQ(p.asked.size(), 2u);
  EXPECT_EQ(p.asked.back(), "Overlapping tables found with this risk table\r\ndo you want to remove them");
  EXPECT_EQ(p.titles.back(), kAppTitle);
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"|3|a b", "|3|a d", "R|3|c"}));
  EXPECT_EQ(selected, 2u);
  // A new row sharing c is refused whatever its threshold.
  EXPECT_FALSE(list.AddTable("9", {c, d}, true, p.prompts));
  EXPECT_EQ(p.refused.back(), "The new table overlaps with a BIR-table\r\nand cannot be added");
  EXPECT_EQ(list.Size(), 3u);
  // Unmarking asks nothing.
  EXPECT_TRUE(list.SetRisk(selected, 1, p.prompts));
  EXPECT_EQ(p.asked.size(), 2u);
  EXPECT_EQ(Describe(list).back(), "|3|c");
  // Marking a b removes a d (and asks); marking it again removes the mark.
  selected = 0;
  p.answers = {true};
  EXPECT_TRUE(list.SetRisk(selected, 1, p.prompts));
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"R|3|a b", "|3|c"}));
  // Without a weight variable the mark is refused.
  selected = 1;
  EXPECT_FALSE(list.SetRisk(selected, 0, p.prompts));
  EXPECT_EQ(p.refused.back(), "No weight variable has been specified\r\nso the risk-model cannot be applied");
  EXPECT_FALSE(list.Rows()[1].IsRisk);
}

TEST_F(TableListTest, NoMoreThanTwentyMarks) {
  for (int i = 1; i <= 21; ++i) {
    const int32_t v = AddVar("v" + std::to_string(i));
    list.AddTable("1", {v}, true, p.prompts);
  }
  for (size_t i = 0; i < 20; ++i) {
    size_t s = i;
    ASSERT_TRUE(list.SetRisk(s, 1, p.prompts));
  }
  size_t s = 20;
  EXPECT_FALSE(list.SetRisk(s, 1, p.prompts));
  EXPECT_EQ(p.refused.back(), "No more than 20 tables for the risk model are allowed");
  EXPECT_EQ(list.RiskCount(), 20);
  EXPECT_TRUE(p.asked.empty());
  s = 0;  // unmarking stays possible
  EXPECT_TRUE(list.SetRisk(s, 1, p.prompts));
  EXPECT_EQ(list.RiskCount(), 19);
}

TEST_F(TableListTest, TheHundredRowQuestionComesAtEveryCallAtAMultiple) {
  std::vector<int32_t> vars;
  for (int i = 0; i < 101; ++i) vars.push_back(AddVar("x" + std::to_string(i)));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(list.AddTable("1", {vars[static_cast<size_t>(i)]}, true, p.prompts));
  EXPECT_TRUE(p.asked.empty());
  // A duplicate at 100 rows asks too, and is then dropped.
  p.answers = {true};
  EXPECT_TRUE(list.AddTable("1", {vars[0]}, true, p.prompts));
  ASSERT_EQ(p.asked.size(), 1u);
  EXPECT_EQ(p.asked[0], " 100 tables have been generated sofar\r\n Do you want to proceed??");
  EXPECT_EQ(p.titles[0], "VIREK");
  p.answers = {false};
  EXPECT_FALSE(list.AddTable("1", {vars[100]}, true, p.prompts));
  EXPECT_EQ(list.Size(), 100u);
  p.answers = {true};
  EXPECT_TRUE(list.AddTable("1", {vars[100]}, true, p.prompts));
  EXPECT_EQ(list.Size(), 101u);
  EXPECT_EQ(p.asked.size(), 3u);
}

TEST_F(TableListTest, OverlapIsAnyColumnAgainstAnyColumn) {
  list.AddTable("1", {a, b}, true, p.prompts);
  list.AddTable("1", {b, c}, true, p.prompts);
  list.AddTable("1", {d}, true, p.prompts);
  EXPECT_TRUE(list.TablesOverlap(0, 1));
  EXPECT_TRUE(list.TablesOverlap(1, 0));
  EXPECT_FALSE(list.TablesOverlap(0, 2));
  EXPECT_FALSE(list.TablesOverlap(0, 0));
  EXPECT_FALSE(list.TablesOverlap(0, 9));
}

TEST(LegalThresholdTest, TheBoxRule) {
  const struct {
    const char* text;
    bool legal;
  } cases[] = {
      {"", false},   {"0", false},          {"2.5", false},       {"-3", false},
      {"4x", false}, {" 7 ", false},        {"7", true},          {"99999999999", false},
      {"2147483647", true},                 {"2147483648", false}, {"000000000001", true},
      {"1e9", false}, {"+5", false},        {"00", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LegalThreshold(c.text), c.legal) << c.text;
}

}  // namespace
}  // namespace zev::gui::test
