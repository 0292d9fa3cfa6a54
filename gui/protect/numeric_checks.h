// The checks of the numerical-variables window (Controleer) and the storing
// of its boxes into a variable (BergOp), apart from the widgets.
//
// A filled number box holds a number only when its whole trimmed text is one
// (ParseNumber), so a typing slip such as "1,000" is refused rather than read
// as 1. The window refuses at once what Make protected file would refuse
// later: weight noise whose noise draw would have no range (trunc(p x 200)
// = 0) or above 100, and rounding of a variable that is also categorical.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/core/working_state.h"

namespace zev::gui {

// The six boxes, in the order the checks trim them.
enum NumericBox : int32_t {
  kTopValue = 0,
  kTopReplacement,
  kBottomValue,
  kBottomReplacement,
  kRoundingBase,
  kWeightNoise,
  kNoBox = -1
};
using NumericBoxes = std::array<std::string, 6>;

// The shown variable as the checks see it.
struct NumericVariable {
  bool hasRange = false;  // GetMinMaxValue answered
  double min = 0;         // smallest value, when hasRange
  double max = 0;         // largest value, when hasRange
  bool isCategorical = false;
};

// The first failing check: its message (error icon) and the box that gets
// the focus; an empty message when every check passed.
struct NumericCheck {
  std::string message;
  NumericBox focus = kNoBox;
  bool Passed() const { return message.empty(); }
};

// Trims the six boxes in place (blanks at both ends), then runs the checks
// in order: top range, bottom range, bottom below top, rounding, weight
// noise. Without a range the range comparisons pass.
NumericCheck Controleer(NumericBoxes& boxes, const NumericVariable& variable);

// Stores checked boxes into var (BergOp): replacement texts and values,
// rounding base and weight-noise percentage (0 for an empty box). True when
// any value box is filled, which marks the row "X".
bool BergOp(const NumericBoxes& boxes, VarRec& var);

// The variable carries a numerical setting: weight noise, rounding, bottom
// or top coding.
bool IsModified(const VarRec& var);

// A stored number as the boxes and labels show it: "%.15g" in the C locale
// (25, 0.5, -5).
std::string DecimalText(double value);

// Fills boxes from var as the window shows a variable: top and bottom value
// and replacement when the replacement is set, rounding base and weight noise
// when not 0; the rest empty.
NumericBoxes BoxesOf(const VarRec& var);

}  // namespace zev::gui
