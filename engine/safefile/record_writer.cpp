#include "engine/safefile/record_writer.h"

#include "engine/runtime/bytes.h"
#include "engine/runtime/number_format.h"
#include "engine/runtime/number_scan.h"
#include "engine/safefile/value_transforms.h"

namespace zev {

namespace {

void StripTrailingBlanks(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

}  // namespace

// Only references to the state and the generator are kept, so both must outlive the writer.
RecordWriter::RecordWriter(EngineState& st, Random15& random)
    : st_(st), random_(random), changes_(st) {}

bool RecordWriter::ValueOf(int32_t v, std::string_view record, std::string_view& value) {
  const VariableInfo& var = st_.Vars[static_cast<size_t>(v)];
  return ValueView(st_, var, v, record, fields_, scratch_, value);
}

bool RecordWriter::NumericText(const VariableInfo& var, std::string_view value, int32_t width) {
  text_.clear();
  // Missing values are copied before any parsing, since a missing code need not be a number. They
  // take no noise draw.
  if (var.nMissing > 0 && (SameBytes(value, var.Missing1) || SameBytes(value, var.Missing2))) {
    text_.assign(value);
    return true;
  }
  double x = 0.0;
  if (!ParseNumber(value, x)) return false;
  // Rounding comes before the level tests: with base 10, a value of 96 becomes 100 and so meets a
  // top level of 100.
  const double y = var.DoRound ? RoundToBase(x, var.RoundBase) : x;
  // Noise replaces any replacement text, and bottom coding wins over top
  // coding; only the text that stays is printed.
  if (var.DoWeightNoise) {
    AppendFixedWidth(text_, WeightNoiseFactor(y, var.WeightNoise, random_), width, var.nDec);
  } else if (var.DoBottomCoding && y <= var.BottomLevel) {
    text_ = var.BottomString;
  } else if (var.DoTopCoding && y >= var.TopLevel) {
    text_ = var.TopString;
  } else {
    AppendFixedWidth(text_, y, width, var.DoRound ? var.RoundDec : var.nDec);
  }
  return true;
}

bool RecordWriter::CodeText(VariableInfo& var, bool pram) {
  const auto& codes = var.CurrentCodes();
  int32_t c = var.CurCode;
  if (pram) {
    // A position without a percentage (a code added by a later recode)
    // keeps its code.
    const int32_t m = var.CodeCount(false);
    if (static_cast<size_t>(c) < var.PramKeep.size()) {
      c = PramDraw(c, m, var.PramKeep[static_cast<size_t>(c)], var.PramBandWidth, random_);
    }
  }
  if (c < 0 || static_cast<size_t>(c) >= codes.size()) return false;
  text_ = codes[static_cast<size_t>(c)];
  return true;
}

bool RecordWriter::SegmentText(const OutputSegment& seg, std::string_view record) {
  mustFit_ = false;
  text_.clear();
  const int32_t v = seg.VarIndex;
  if (v < 0) {
    // Fillers exist in the fixed layout only, over fixed-column input.
    if (!st_.OutIsFixedFormat || !st_.InIsFixedFormat) return false;
    const auto start = static_cast<size_t>(seg.InStart);
    if (start > record.size()) return false;
    text_.assign(record.substr(start, static_cast<size_t>(seg.InLength)));
    return true;
  }
  VariableInfo& var = st_.Vars[static_cast<size_t>(v)];
  if (changes_.Replaces(v)) {
    const std::string* value = changes_.ValueOf(st_, v);
    mustFit_ = var.IsNumeric;
    if (value == nullptr || !FormatChangeValue(var, *value, seg.Width, text_)) return false;
    // A number replaced by microaggregation or swapping still gets the
    // rounding, coding and noise asked for its variable.
    if (!var.IsNumeric || !(var.DoRound || var.DoTopCoding || var.DoBottomCoding || var.DoWeightNoise)) {
      return true;
    }
    const std::string changed = text_;
    std::string_view number = changed;
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    return NumericText(var, number, seg.Width);
  }
  std::string_view value;
  if (v == st_.HHIdentVar && st_.HHIdentOption == 2) {
    AppendIntWidth(text_, st_.HouseholdCounter, seg.Width);
    mustFit_ = true;
    return true;
  }
  if (var.DoPram || var.IsRecoded) {
    // Looked up here rather than taken from suppression, so that the code
    // always belongs to this record. A code at or after the missing
    // position is missing and is not drawn.
    if (!ValueOf(v, record, value) || !var.LookupRecordCode(value)) return false;
    if (var.DoPram && var.CurCode < var.CodeCount(false)) return CodeText(var, true);
  }
  if (var.IsRecoded) {
    if (var.SuppressedInRecord) {
      ++var.nSuppressed;
      text_ = var.RecMissing1;
      return true;
    }
    return CodeText(var, false);
  }
  if (var.SuppressedInRecord) {
    ++var.nSuppressed;
    text_ = var.Missing1;
    return true;
  }
  if (!ValueOf(v, record, value)) return false;
  if (var.IsNumeric) {
    mustFit_ = true;
    return NumericText(var, value, seg.Width);
  }
  text_.assign(value);
  return true;
}

bool RecordWriter::BuildRecord(std::string_view record, std::string& line) {
  if (!changes_.ReadNextLines(st_)) return false;
  if (!st_.InIsFixedFormat) fields_.Split(record, st_.InSeparator, st_.nVar);
  line.clear();
  const bool fixed = st_.OutIsFixedFormat;
  // Starting from blanks keeps gaps between segments and the unused left part of each field blank.
  if (fixed) line.assign(static_cast<size_t>(st_.OutRecordLength), ' ');
  bool anyWritten = false;
  for (const OutputSegment& seg : st_.OutputSegments) {
    // A left-out variable is left out whatever replaces its values.
    if (seg.Width <= 0) continue;
    if (!SegmentText(seg, record)) return false;
    const auto width = static_cast<size_t>(seg.Width);
    if (fixed) {
      if (text_.size() > width && mustFit_) return false;
      const size_t n = text_.size() < width ? text_.size() : width;
      // Text is right-aligned: start 4, width 5 and text "123" fill offsets 6 to 8. A code or text
      // that is too long keeps its first width bytes.
      line.replace(static_cast<size_t>(seg.Start) + width - n, n, text_, 0, n);
      continue;
    }
    // A flag is used rather than a test for an empty line, because a blank first piece is stripped
    // to nothing and still needs its separator.
    if (anyWritten) line += st_.OutSeparator;
    anyWritten = true;
    const bool quoted = st_.OutStringsInQuotes && seg.VarIndex >= 0 &&
                        !st_.Vars[static_cast<size_t>(seg.VarIndex)].IsNumeric;
    if (quoted) line += '"';
    // Width is only a minimum in the free layout, so longer text is written whole. Padding goes
    // inside the quotes: "7" at width 3 gets two blanks before it.
    if (text_.size() < width) line.append(width - text_.size(), ' ');
    line += text_;
    if (quoted) line += '"';
    // The closing quote protects blanks inside a quoted piece; an unquoted piece loses its
    // trailing ones.
    StripTrailingBlanks(line);
  }
  return true;
}

}  // namespace zev
