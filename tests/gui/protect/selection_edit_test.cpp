// Editing the microaggregation selection apart from the widgets.
#include <gtest/gtest.h>

#include "gui/protect/selection_edit.h"

using namespace zev::gui;

namespace {

const std::vector<std::string> kAll = {"A", "B", "C", "D"};

TEST(SelectionEditTest, AddedNamesGoAfterTheCurrentItemInListOrder) {
  Selection s;
  AddResult r = AddChosen(kAll, {0, 2}, s);
  EXPECT_EQ(s.items, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(s.current, 1);
  EXPECT_EQ(r.added, 2);
  EXPECT_EQ(r.nextAllIndex, 3);
  s.current = 0;
  r = AddChosen(kAll, {1, 3, 0}, s);  // A is there already
  EXPECT_EQ(s.items, (std::vector<std::string>{"A", "B", "D", "C"}));
  EXPECT_EQ(r.nextAllIndex, 1);  // after the last one handled (A)
  r = AddChosen(kAll, {3}, s);
  EXPECT_EQ(r.added, 0);
  EXPECT_EQ(r.nextAllIndex, 0);  // D was the last: back to the first
  r = AddChosen(kAll, {}, s);
  EXPECT_EQ(r.nextAllIndex, 1);  // nothing chosen: the second
  Selection one;
  EXPECT_EQ(AddChosen({"X"}, {}, one).nextAllIndex, 0);
}

TEST(SelectionEditTest, AtMostTenNames) {
  std::vector<std::string> all;
  std::vector<int32_t> chosen;
  for (int i = 0; i < 12; ++i) {
    all.push_back("V" + std::to_string(i));
    chosen.push_back(i);
  }
  Selection s;
  const AddResult r = AddChosen(all, chosen, s);
  EXPECT_EQ(r.added, 10);
  EXPECT_TRUE(r.overLimit);
  EXPECT_EQ(s.items.size(), 10u);
  EXPECT_EQ(s.items.back(), "V9");
}

TEST(SelectionEditTest, RemovingAndMoving) {
  Selection s{{"A", "B", "C", "D"}, 2};
  MoveUp(s);
  EXPECT_EQ(s.items, (std::vector<std::string>{"A", "C", "B", "D"}));
  EXPECT_EQ(s.current, 1);
  MoveUp(s);
  MoveUp(s);  // at the top: nothing
  EXPECT_EQ(s.items.front(), "C");
  EXPECT_EQ(s.current, 0);
  s.current = 3;
  MoveDown(s);  // at the bottom: nothing
  EXPECT_EQ(s.current, 3);
  RemoveChosen(s, {3, 0, 3});
  EXPECT_EQ(s.items, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(s.current, 0);
  RemoveChosen(s, {0, 1});
  EXPECT_TRUE(s.items.empty());
  EXPECT_EQ(s.current, -1);
  VoegToe(s, "Z");
  EXPECT_EQ(s.items, (std::vector<std::string>{"Z"}));
  EXPECT_EQ(s.current, 0);
}

}  // namespace
