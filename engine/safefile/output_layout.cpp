/*
 * Works out how wide each variable is written and lines up the pieces of the output record from
 * left to right. Both builders get their widths from OutputWidth, which also pads the replacement
 * texts of a numeric variable that is not recoded, so the coding, rounding and noise options must
 * be set before a layout is built. GetVarProperties reads the finished segments back and finds
 * nothing until one of the builders has run.
 */
#include "engine/safefile/output_layout.h"

#include <algorithm>
#include <tuple>

#include "engine/runtime/number_format.h"
#include "engine/safefile/value_transforms.h"

namespace zev {

namespace {

// Both ends of a range are measured with this, because the sign counts too: -100 is longer than 9.
int32_t PrintedLength(double value, int32_t decimals) {
  return static_cast<int32_t>(FormatFixed(value, decimals).size());
}

// Width of a numeric variable's protected values (see OutputWidth).
int32_t NumericWidth(VariableInfo& var, int32_t changeWidth) {
  // Exploring leaves the range empty (min above max) when it met no value.
  const bool hasValues = var.MinValue <= var.MaxValue;
  int32_t w = 0;
  if (hasValues) {
    w = std::max(PrintedLength(var.MaxValue, var.nDec), PrintedLength(var.MinValue, var.nDec));
  }
  if (var.nMissing > 0) {
    w = std::max({w, static_cast<int32_t>(var.Missing1.size()),
                  static_cast<int32_t>(var.Missing2.size())});
  }
  if (var.DoRound && hasValues) {
    // Rounding can add a digit: with base 5 and no decimals, 98 becomes 100 and needs three
    // characters instead of two.
    w = std::max({w, PrintedLength(RoundToBase(var.MaxValue, var.RoundBase), var.RoundDec),
                  PrintedLength(RoundToBase(var.MinValue, var.RoundBase), var.RoundDec)});
  }
  if (var.DoTopCoding) w = std::max(w, static_cast<int32_t>(var.TopString.size()));
  if (var.DoBottomCoding) w = std::max(w, static_cast<int32_t>(var.BottomString.size()));
  if (var.DoWeightNoise && hasValues) {
    // The percentage plus one, not 1 + percentage / 100: room to spare.
    const double factor = var.WeightNoise + 1.0;
    // With a percentage of 5 the factor is 6, so a maximum of 300 is measured as 1800 and reserves
    // four characters.
    w = std::max({w, PrintedLength(factor * var.MaxValue, var.nDec),
                  PrintedLength(factor * var.MinValue, var.nDec)});
  }
  w = std::max(w, changeWidth);
  // Padding waits until every candidate width has been compared, since both texts must fill the
  // final width.
  var.TopString = PadCodeLeft(var.TopString, w);
  var.BottomString = PadCodeLeft(var.BottomString, w);
  return w;
}

void SetSegments(EngineState& st, std::vector<OutputSegment> segments) {
  st.OutputSegments = std::move(segments);
  st.nOutputSegments = static_cast<int32_t>(st.OutputSegments.size());
}

}  // namespace

int32_t OutputWidth(EngineState& st, int32_t v, int32_t hhOption, int32_t changeWidth) {
  VariableInfo& var = st.Vars[static_cast<size_t>(v)];
  int32_t w = var.nPos;
  if (var.IsRecoded) {
    w = var.RecodedWidth;
  } else if (var.IsNumeric) {
    w = NumericWidth(var, changeWidth);
  }
  // Tested last so that it overrides the recoded or numeric width; 12345 records give 5 under
  // option 2.
  if (v == st.HHIdentVar) {
    if (hhOption == 2) w = static_cast<int32_t>(FormatInt(st.WriterRecords).size());
    if (hhOption == 3) w = 0;
  }
  return w;
}

bool BuildFixedLayout(EngineState& st, int32_t hhOption, const std::vector<int32_t>& changeWidths) {
  // Dropped before any check, so that a failed build leaves no segments for GetVarProperties to
  // find.
  SetSegments(st, {});
  st.OutRecordLength = 0;
  if (!st.InIsFixedFormat) return false;
  // By start, then length, then number: the order of the "%5d %5d %5d"
  // texts, also for numbers of more than five digits.
  std::vector<std::tuple<int32_t, int32_t, int32_t>> entries;
  entries.reserve(st.Vars.size());
  for (size_t i = 0; i < st.Vars.size(); ++i) {
    entries.emplace_back(st.Vars[i].bPos, st.Vars[i].nPos, static_cast<int32_t>(i));
  }
  std::sort(entries.begin(), entries.end());

  std::vector<OutputSegment> segments;
  // The first input byte not yet covered and the next output position. With variables at bytes 0-1
  // and 5-7 of a 10-byte record, written 4 and 3 wide, the pieces start at 0, 4, 7 and 10 and the
  // output is 12 long.
  int32_t in = 0, out = 0;
  auto add = [&](int32_t var, int32_t start, int32_t length) {
    OutputSegment seg;
    seg.VarIndex = var;
    seg.InStart = start;
    seg.InLength = length;
    seg.Start = out;
    if (var < 0) {
      seg.Width = length;
    } else {
      const size_t i = static_cast<size_t>(var);
      seg.Width = OutputWidth(st, var, hhOption, i < changeWidths.size() ? changeWidths[i] : 0);
    }
    out += seg.Width;
    segments.push_back(seg);
  };
  for (const auto& [start, length, var] : entries) {
    // Sorting by start makes the end of the previous variable enough to detect an overlap; a start
    // equal to it is plain adjacency and gets no filler.
    if (start < in) return false;  // overlapping variables
    if (start > in) add(-1, in, start - in);
    add(var, start, length);
    in = start + length;
  }
  if (in < st.RecordLength) add(-1, in, st.RecordLength - in);
  st.OutRecordLength = out;
  SetSegments(st, std::move(segments));
  return true;
}

void BuildFreeLayout(EngineState& st, int32_t hhOption) {
  std::vector<OutputSegment> segments(st.Vars.size());
  for (size_t i = 0; i < st.Vars.size(); ++i) {
    segments[i].VarIndex = static_cast<int32_t>(i);
    segments[i].Width = OutputWidth(st, static_cast<int32_t>(i), hhOption, 0);
  }
  st.OutRecordLength = 0;
  SetSegments(st, std::move(segments));
}

bool GetVarProperties(const EngineState& st, int32_t VarIndex, VarProperties& p) {
  if (VarIndex < 1 || VarIndex > st.nVar || static_cast<size_t>(VarIndex) > st.Vars.size()) {
    return false;
  }
  const int32_t v = VarIndex - 1;
  int32_t written = 0;  // values written before v in the free layout
  const OutputSegment* seg = nullptr;
  for (const auto& s : st.OutputSegments) {
    if (s.VarIndex == v) {
      seg = &s;
      break;
    }
    // A left-out variable has width 0 and takes no number: if the first of three is left out, the
    // third gets StartPos 2.
    if (s.Width > 0) ++written;
  }
  if (seg == nullptr) return false;
  const VariableInfo& var = st.Vars[static_cast<size_t>(v)];
  p = VarProperties{};
  p.StartPos = st.OutIsFixedFormat ? seg->Start + 1 : written + 1;
  p.nPos = seg->Width;
  p.nSuppress = var.nSuppressed;
  p.Entropy = var.Entropy;
  p.BandWidth = var.PramBandWidth;
  if (var.IsCategorical) {
    const auto& codes = var.CurrentCodes();
    const int32_t m = var.CurrentMissingCount();
    const int32_t n = var.CodeCount(true);
    p.NofCodes = var.CodeCount(false);
    p.NofMissing = m;
    // The missing codes close the list: with 7 codes of which 2 are missing, they are codes 5 and
    // 6 counted from 0.
    if (m >= 1 && n - m >= 0 && static_cast<size_t>(n) <= codes.size()) {
      p.Missing1 = codes[static_cast<size_t>(n - m)];
      if (m == 2) p.Missing2 = codes[static_cast<size_t>(n - 1)];
    }
  }
  return true;
}

}  // namespace zev
