// The checks of the numerical-variables window as one table: box texts,
// range and kind in; message, focus box and stored fields out.
#include <gtest/gtest.h>

#include "gui/protect/numeric_checks.h"

using namespace zev::gui;

namespace {

// One row of the table. The box texts stand in the order of the NumericBox constants, by which the
// next test reads the same kind of array. A row that should pass has an empty message and kNoBox.
struct CheckCase {
  const char* name;
  NumericBoxes boxes;  // top, top replacement, bottom, bottom replacement, rounding, noise
  bool categorical;
  // False switches off the 10 to 200 limits but not the number check: 1e6 then passes and 1,000 is
  // still refused.
  bool hasRange;
  const char* message;
  NumericBox focus;
};

// Where a row holds two faults, the expected message tells which check comes first: top value 300
// with rounding 0 gives the range message, so rounding is looked at after the range.
TEST(NumericChecksTest, TheFirstFailingCheckGivesItsMessageAndBox) {
  const char* kFill = "TopCoding: fill both entries";
  const char* kTopRange = "TopCoding value is outside the valid range";
  const char* kBottomRange = "BottomCoding value is outside the valid range";
  const char* kOrder = "Topvalue should be larger that the Bottomvalue";
  const char* kRound = "Illegal value for rounding";
  const char* kNoise = "Illegal value for randomising weight";
  // The rows sit on both sides of the limits. 200 and 10 pass while 200.5 and 9.99 fail, so the
  // range includes its ends; 50 against 50 fails, so top must be strictly above bottom; a noise of
  // 0.005 passes and 0.004 does not.
  const CheckCase cases[] = {
      {"all empty", {"", "", "", "", "", ""}, false, true, "", kNoBox},
      {"blanks only", {"  ", "   ", " ", "", "  ", " "}, false, true, "", kNoBox},
      {"value without replacement", {"100", "", "", "", "", ""}, false, true, kFill, kTopValue},
      {"replacement without value", {"", "top", "", "", "", ""}, false, true, kFill, kTopValue},
      {"bottom fill", {"", "", "5", "", "", ""}, false, true, "BottomCoding: fill both entries", kBottomValue},
      {"top at the largest value", {"200", "big", "", "", "", ""}, false, true, "", kNoBox},
      {"top above it", {"200.5", "big", "", "", "", ""}, false, true, kTopRange, kTopValue},
      {"bottom at the smallest", {"", "", "10", "small", "", ""}, false, true, "", kNoBox},
      {"bottom below it", {"", "", "9.99", "small", "", ""}, false, true, kBottomRange, kBottomValue},
      {"bottom not below top", {"50", "t", "50", "b", "", ""}, false, true, kOrder, kTopValue},
      {"bottom above top", {"40", "t", "50", "b", "", ""}, false, true, kOrder, kTopValue},
      {"both fine", {"150", "t", "50", "b", "", ""}, false, true, "", kNoBox},
      {"1,000 is no number", {"1,000", "t", "", "", "", ""}, false, true, kTopRange, kTopValue},
      {"12abc is no number", {"", "", "12abc", "b", "", ""}, false, true, kBottomRange, kBottomValue},
      {"no range: any number passes", {"1e6", "t", "", "", "", ""}, false, false, "", kNoBox},
      {"no range: still a number", {"1,000", "t", "", "", "", ""}, false, false, kTopRange, kTopValue},
      {"rounding 0", {"", "", "", "", "0", ""}, false, true, kRound, kRoundingBase},
      {"rounding -5", {"", "", "", "", "-5", ""}, false, true, kRound, kRoundingBase},
      {"rounding 1,000", {"", "", "", "", "1,000", ""}, false, true, kRound, kRoundingBase},
      {"rounding a categorical variable", {"", "", "", "", "5", ""}, true, true, kRound, kRoundingBase},
      {"rounding 5", {"", "", "", "", " 5 ", ""}, false, true, "", kNoBox},
      {"noise 0", {"", "", "", "", "", "0"}, false, true, kNoise, kWeightNoise},
      {"noise 0.004", {"", "", "", "", "", "0.004"}, false, true, kNoise, kWeightNoise},
      {"noise 0.005", {"", "", "", "", "", "0.005"}, false, true, "", kNoBox},
      {"noise 100", {"", "", "", "", "", "100"}, false, true, "", kNoBox},
      {"noise 100.5", {"", "", "", "", "", "100.5"}, false, true, kNoise, kWeightNoise},
      {"noise 12abc", {"", "", "", "", "", "12abc"}, false, true, kNoise, kWeightNoise},
      {"range before rounding", {"300", "t", "", "", "0", ""}, false, true, kTopRange, kTopValue},
  };
  const NumericVariable range{true, 10, 200, false};
  for (const CheckCase& c : cases) {
    // Controleer trims the boxes in place and the table is const, so it gets a copy.
    NumericBoxes boxes = c.boxes;
    NumericVariable variable = range;
    variable.hasRange = c.hasRange;
    variable.isCategorical = c.categorical;
    const NumericCheck check = Controleer(boxes, variable);
    EXPECT_EQ(check.message, c.message) << c.name;
    EXPECT_EQ(check.focus, c.focus) << c.name;
  }
}

// Follows one set of boxes through Controleer, BergOp and BoxesOf, and then back to empty.
// Controleer comes first and trims, so BergOp gets 150 and high without their blanks.
TEST(NumericChecksTest, BoxesAreTrimmedAndStored) {
  NumericBoxes boxes = {" 150 ", "  high ", " 50", "low ", " 5 ", ""};
  ASSERT_TRUE(Controleer(boxes, {true, 10, 200, false}).Passed());
  EXPECT_EQ(boxes[kTopValue], "150");
  EXPECT_EQ(boxes[kTopReplacement], "high");
  VarRec var;
  EXPECT_TRUE(BergOp(boxes, var));
  EXPECT_EQ(var.TopValue, 150);
  EXPECT_EQ(var.TopReplacement, "high");
  EXPECT_EQ(var.BottomValue, 50);
  EXPECT_EQ(var.BottomReplacement, "low");
  EXPECT_EQ(var.RoundingBase, 5);
  // The empty noise box is stored as 0, and BoxesOf below turns that 0 back into an empty box.
  EXPECT_EQ(var.WeightNoise, 0);
  EXPECT_TRUE(IsModified(var));
  EXPECT_EQ(BoxesOf(var), (NumericBoxes{"150", "high", "50", "low", "5", ""}));
  // Emptying every box clears the settings and the marker.
  EXPECT_FALSE(BergOp(NumericBoxes{}, var));
  // The record still held the earlier values, so these checks show that BergOp overwrites them and
  // does not just skip empty boxes.
  EXPECT_FALSE(IsModified(var));
  EXPECT_EQ(var.TopValue, 0);
  EXPECT_EQ(BoxesOf(var), NumericBoxes{});
}

TEST(NumericChecksTest, NumbersShowWithoutBlanksInTheCLocale) {
  EXPECT_EQ(DecimalText(25), "25");
  EXPECT_EQ(DecimalText(0.5), "0.5");
  EXPECT_EQ(DecimalText(-5), "-5");
  EXPECT_EQ(DecimalText(123456.789), "123456.789");
  // As doubles, 0.1 + 0.2 is 0.30000000000000004, so DecimalText has to round off the last digits.
  EXPECT_EQ(DecimalText(0.1 + 0.2), "0.3");
}

}  // namespace
