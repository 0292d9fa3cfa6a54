// Numerical-variable checks; see numeric_checks.h.
#include "gui/protect/numeric_checks.h"

#include <charconv>
#include <cmath>

#include "engine/runtime/number_scan.h"
#include "gui/core/text_helpers.h"

namespace zev::gui {
namespace {

// The number of a filled box; false when the whole text is not one number.
bool BoxNumber(const std::string& text, double& value) {
  return !text.empty() && zev::ParseNumber(text, value);
}

// Checks one side, top or bottom coding. With both boxes empty the side is not used and passes;
// with one filled the pair is refused, and the focus goes to the value box even when the
// replacement is the one left out.
NumericCheck Range(const NumericBoxes& boxes, const NumericVariable& variable, bool top) {
  const std::string side = top ? "TopCoding" : "BottomCoding";
  const NumericBox valueBox = top ? kTopValue : kBottomValue;
  const std::string& value = boxes[valueBox];
  const std::string& replacement = boxes[top ? kTopReplacement : kBottomReplacement];
  if (value.empty() && replacement.empty()) return {};
  if (value.empty() || replacement.empty()) return {side + ": fill both entries", valueBox};
  double number = 0;
  // The parse comes first because it fills number for the comparisons. Text that is not a number
  // therefore gets the range message too, even for a variable without a range. The limits
  // themselves are allowed: with a range of 0 to 100, "100" passes and "100.5" is refused.
  const bool outside = !BoxNumber(value, number) ||
                       (variable.hasRange && (number < variable.min || number > variable.max));
  if (outside) return {side + " value is outside the valid range", valueBox};
  return {};
}

}  // namespace

NumericCheck Controleer(NumericBoxes& boxes, const NumericVariable& variable) {
  for (std::string& box : boxes) box = Trim(box);
  // The boxes are trimmed before this loop, so a box holding only blanks counts as empty in the
  // checks below.
  for (bool top : {true, false}) {
    NumericCheck check = Range(boxes, variable, top);
    if (!check.Passed()) return check;
  }
  double topValue = 0;
  double bottomValue = 0;
  // An empty box gives no number, so a variable with only one side coded skips this comparison.
  // Equal values are refused as well: top 50 with bottom 50 fails.
  if (BoxNumber(boxes[kTopValue], topValue) && BoxNumber(boxes[kBottomValue], bottomValue) &&
      !(bottomValue < topValue)) {
    return {"Topvalue should be larger that the Bottomvalue", kTopValue};
  }
  if (!boxes[kRoundingBase].empty()) {
    double base = 0;
    // A base of 0 or below is refused here, since 0 is what BergOp stores for no rounding.
    if (!BoxNumber(boxes[kRoundingBase], base) || !(base > 0) || variable.isCategorical) {
      return {"Illegal value for rounding", kRoundingBase};
    }
  }
  if (!boxes[kWeightNoise].empty()) {
    double p = 0;
    // The noise draw takes its range from trunc(p x 200): below 0.005 it has
    // none, and the engine accepts at most 100.
    if (!BoxNumber(boxes[kWeightNoise], p) || !(p > 0) || p > 100 || std::trunc(p * 200) == 0) {
      return {"Illegal value for randomising weight", kWeightNoise};
    }
  }
  return {};
}

// Expects boxes that Controleer has trimmed and passed; a text that is no number would be stored
// as 0 without a message.
bool BergOp(const NumericBoxes& boxes, VarRec& var) {
  double value = 0;
  if (!boxes[kTopValue].empty()) {
    var.TopReplacement = boxes[kTopReplacement];
    var.TopValue = BoxNumber(boxes[kTopValue], value) ? value : 0;
  } else {
    // The replacement is cleared along with the value, whatever its box holds, because IsModified
    // and BoxesOf take a set replacement as the sign that top coding is on.
    var.TopReplacement.clear();
    var.TopValue = 0;
  }
  if (!boxes[kBottomValue].empty()) {
    var.BottomReplacement = boxes[kBottomReplacement];
    var.BottomValue = BoxNumber(boxes[kBottomValue], value) ? value : 0;
  } else {
    var.BottomReplacement.clear();
    var.BottomValue = 0;
  }
  var.RoundingBase = BoxNumber(boxes[kRoundingBase], value) ? value : 0;
  var.WeightNoise = BoxNumber(boxes[kWeightNoise], value) ? value : 0;
  return !boxes[kTopValue].empty() || !boxes[kBottomValue].empty() || !boxes[kRoundingBase].empty() ||
         !boxes[kWeightNoise].empty();
}

// Tests the replacement texts and not TopValue or BottomValue, because 0 is a valid coding limit
// and cannot stand for "not set".
bool IsModified(const VarRec& var) {
  return var.WeightNoise != 0 || var.RoundingBase != 0 || !var.BottomReplacement.empty() ||
         !var.TopReplacement.empty();
}

std::string DecimalText(double value) {
  // to_chars in the general form with a precision is printf's "%.15g" in
  // the C locale, whatever locale the process runs in.
  char buffer[64];
  // At most 15 digits, a sign, a point and an exponent fit easily in 64 bytes, so the error code
  // is not looked at. to_chars writes no closing null, which is why the string is built from the
  // two pointers.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

// The way back from BergOp. A top value of 0 with a replacement shows as "0", while a rounding
// base of 0 leaves its box empty.
NumericBoxes BoxesOf(const VarRec& var) {
  NumericBoxes boxes;
  if (!var.BottomReplacement.empty()) {
    boxes[kBottomValue] = DecimalText(var.BottomValue);
    boxes[kBottomReplacement] = var.BottomReplacement;
  }
  if (!var.TopReplacement.empty()) {
    boxes[kTopValue] = DecimalText(var.TopValue);
    boxes[kTopReplacement] = var.TopReplacement;
  }
  if (var.RoundingBase != 0) boxes[kRoundingBase] = DecimalText(var.RoundingBase);
  if (var.WeightNoise != 0) boxes[kWeightNoise] = DecimalText(var.WeightNoise);
  return boxes;
}

}  // namespace zev::gui
