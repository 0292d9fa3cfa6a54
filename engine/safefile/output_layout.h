// The record layout of the protected file: which bytes of the input record
// each piece of the output record comes from and how wide it is written, and
// what the safe metadata file, the report and the SPSS route learn about each
// variable's place afterwards.
//
// The layout is built once per protected file, before its first record. In
// the fixed layout the pieces are the variables sorted by their place, with
// fillers for the input bytes between them; in the free layout one piece per
// variable in variable order. A numeric variable is written at the width of
// its longest possible protected value, which can differ from its input
// width.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_state.h"

namespace zev {

// Output width of variable v (from 0) under household-identifier option
// hhOption (0 to 3): a recoded variable its recoded width; a numeric one the
// longest of its printed extreme values (with its decimals), its missing
// codes, its rounded extremes (rounding on), its top and bottom replacement
// texts (coding on), its extremes times percentage + 1 (noise on) and
// changeWidth (the longest printed change-file value, 0 for none); any other
// its input width. The household identifier gets the digits of the number of
// records under option 2 and 0 under option 3. Pads the top and bottom
// replacement texts of a numeric variable on the left to the width (changes
// them in place).
int32_t OutputWidth(EngineState& st, int32_t v, int32_t hhOption, int32_t changeWidth);

// Builds the fixed layout into OutputSegments, nOutputSegments and
// OutRecordLength. changeWidths holds per variable the longest printed
// change-file value (ChangeValueWidths), or is empty. False, with the
// former layout dropped, when variables overlap in the input record or the
// input is not in fixed columns (its variables then have no place to take
// bytes from).
bool BuildFixedLayout(EngineState& st, int32_t hhOption, const std::vector<int32_t>& changeWidths);

// Builds the free layout: one segment per variable, in variable order, with
// its output width.
void BuildFreeLayout(EngineState& st, int32_t hhOption);

// Where a variable stands in the protected file and what happened to it.
struct VarProperties {
  int32_t StartPos = 0;   // fixed layout: output start from 1; free: value number from 1
  int32_t nPos = 0;       // output width, 0 = left out
  int32_t nSuppress = 0;  // values suppressed in the file
  double Entropy = -1.0;
  int32_t BandWidth = -1;
  std::string Missing1, Missing2;  // categorical: its missing codes in the current list
  int32_t NofCodes = 0;            // categorical: non-missing codes in the current list
  int32_t NofMissing = 0;          // categorical: missing codes in the current list
};

// The properties of variable VarIndex (from 1). False for a number out of
// range or a variable without a segment in the current layout. In the free
// layout StartPos counts only the values actually written (left-out
// variables are not counted).
bool GetVarProperties(const EngineState& st, int32_t VarIndex, VarProperties& p);

}  // namespace zev
