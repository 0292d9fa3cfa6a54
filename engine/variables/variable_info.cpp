/*
 * Keeps the code lists of one variable and translates between them. Codes holds the codes found in
 * the data, sorted, with the missing codes at the end; RecodedCodes has the same layout after a
 * recoding, and RecodeMap leads from a position in the first to one in the second. IsRecoded
 * decides which list CodeCount and LookupRecordCode answer for. Adding codes does not update
 * nCodes or nRecodedCodes, so CodeCount is right only after these have been set for the finished
 * list.
 */
#include "engine/variables/variable_info.h"

#include <algorithm>

namespace zev {

void VariableInfo::SetVarPosition(int32_t bpos, int32_t npos, int32_t ndec) {
  bPos = bpos - 1;
  nPos = npos;
  nDec = ndec;
}

void VariableInfo::SetVarFlags(bool categorical, bool numeric, bool weight, bool hhIdent,
                               bool hhVar) {
  IsCategorical = categorical;
  IsNumeric = numeric;
  IsWeight = weight;
  IsHHIdent = hhIdent;
  IsHHVar = hhVar;
  if (IsWeight) {
    // A weight is numeric whatever the caller passed, and has no missing codes, so nothing is
    // reserved for them at the end of its list.
    IsNumeric = true;
    nMissing = 0;
    Missing1.clear();
    Missing2.clear();
  }
}

void VariableInfo::SetMissingCodes(const std::string& m1, const std::string& m2) {
  if (!m1.empty() && !m2.empty() && m1 != m2) {
    Missing1 = m1;
    Missing2 = m2;
    nMissing = 2;
  } else {
    // One code, or the same code twice, fills both fields but counts as one: "9" and "9" give
    // nMissing 1, so a single position at the end of the list belongs to it.
    const std::string& only = m1.empty() ? m2 : m1;
    Missing1 = only;
    Missing2 = only;
    nMissing = 1;
  }
}

bool VariableInfo::AddCode(const std::string& code, bool isMissing) {
  if (isMissing) {
    // Searched from front to back, since the missing codes at the end are outside the sorted order
    // that a bisection needs.
    if (std::find(Codes.begin(), Codes.end(), code) == Codes.end()) Codes.push_back(code);
    return true;
  }
  // The list holds no missing codes while non-missing ones are added.
  auto at = std::lower_bound(Codes.begin(), Codes.end(), code);
  if (at == Codes.end() || *at != code) Codes.insert(at, code);
  return true;
}

void VariableInfo::SortCodeList() {
  if (!IsCategorical) return;
  // Only the part before the missing codes is sorted; their places at the end are what marks them
  // as missing.
  const auto valid = static_cast<std::ptrdiff_t>(Codes.size()) - nMissing;
  if (valid > 1) std::sort(Codes.begin(), Codes.begin() + valid);
}

int32_t FindCode(const std::vector<std::string>& list, std::string_view code, int32_t m,
                 bool& isMissing) {
  isMissing = false;
  const auto size = static_cast<int32_t>(list.size());
  // Bisection exactly as the lists are searched everywhere in the engine, so
  // that a list searched before it is sorted (while recoding) answers alike.
  int32_t hi = size - m - 1;
  if (hi >= 0) {
    int32_t lo = 0;
    while (hi - lo > 1) {
      const int32_t mid = (lo + hi) / 2;
      const int cmp = code.compare(list[static_cast<size_t>(mid)]);
      if (cmp < 0) {
        hi = mid;
      } else if (cmp > 0) {
        lo = mid;
      } else {
        return mid;
      }
    }
    // The loop stops with hi and lo next to each other or equal and neither of them necessarily
    // compared, so both are tested here.
    if (list[static_cast<size_t>(hi)] == code) return hi;
    if (list[static_cast<size_t>(lo)] == code) return lo;
  }
  if (m >= 1 && size - m >= 0 && list[static_cast<size_t>(size - m)] == code) {
    isMissing = true;
    return size - m;
  }
  // With two missing codes the test above covers the first of them, and this one the last place in
  // the list.
  if (m == 2 && size >= 1 && list[static_cast<size_t>(size - 1)] == code) {
    isMissing = true;
    return size - 1;
  }
  return -1;
}

int32_t VariableInfo::FindVarCode(std::string_view code, bool& isMissing) const {
  return FindCode(Codes, code, nMissing, isMissing);
}

bool VariableInfo::LookupRecordCode(std::string_view code) {
  CurCode = FindVarCode(code, CurIsMissing);
  // An original code that the recoding does not cover maps to -1, so the record's code then counts
  // as not found. CurIsMissing still speaks of the original list.
  if (IsRecoded && CurCode >= 0) CurCode = RecodeMap[static_cast<size_t>(CurCode)];
  return CurCode >= 0;
}

int32_t VariableInfo::CodeCount(bool withMissing) const {
  if (IsRecoded) return withMissing ? nRecodedCodes : nRecodedCodes - nRecMissing;
  return withMissing ? nCodes : nCodes - nMissing;
}

void VariableInfo::DropRecode() {
  // A map that is being prepared but not yet applied is left in place.
  if (IsRecoded) RecodeMap.clear();
  IsRecoded = false;
}

bool VariableInfo::StartRecode() {
  try {
    // Every original code starts as -1, not mapped. This is the one step that can fail, and it
    // comes before the old recoded list is cleared.
    RecodeMap.assign(static_cast<size_t>(std::max(nCodes, 0)), -1);
  } catch (...) {
    return false;
  }
  RecodedCodes.clear();
  nRecodedCodes = 0;
  RecodedWidth = 0;
  nRecMissing = 0;
  return true;
}

int32_t VariableInfo::AddRecodedCode(const std::string& code) {
  auto at = std::find(RecodedCodes.begin(), RecodedCodes.end(), code);
  // A code that is already there gives its existing position, which is how several original codes
  // end up in one. Positions handed out hold only until SortRecodedCodes moves the codes.
  if (at != RecodedCodes.end()) return static_cast<int32_t>(at - RecodedCodes.begin());
  RecodedCodes.push_back(code);
  return static_cast<int32_t>(RecodedCodes.size()) - 1;
}

int32_t VariableInfo::FinishRecodedCodes(const std::string& newMissing1,
                                         const std::string& newMissing2) {
  size_t width = 0;
  // Without new missing codes the old ones count towards the width. Recoded codes 1 and 10 with an
  // old missing code 999 give width 3, so they are padded with two blanks and one blank.
  if (newMissing1.empty() && newMissing2.empty()) {
    width = std::max({width, Missing1.size(), Missing2.size()});
  }
  for (const auto& code : RecodedCodes) width = std::max(width, code.size());
  width = std::max({width, newMissing1.size(), newMissing2.size()});
  RecodedWidth = static_cast<int32_t>(width);
  for (auto& code : RecodedCodes) code = PadCodeLeft(code, RecodedWidth);
  return RecodedWidth;
}

int32_t VariableInfo::FindOriginalCode(std::string_view code, int32_t nMissingCodes,
                                       bool& isMissing) const {
  return FindCode(Codes, code, nMissingCodes, isMissing);
}

int32_t VariableInfo::FindRecodedCode(std::string_view code, int32_t nMissingCodes,
                                      bool& isMissing) const {
  return FindCode(RecodedCodes, code, nMissingCodes, isMissing);
}

void VariableInfo::SortRecodedCodes(int32_t from, int32_t to) {
  // Both bounds are included, hence the + 1 below; a range of one code or none needs no sorting.
  if (from < 0 || to >= static_cast<int32_t>(RecodedCodes.size()) || from >= to) return;
  std::sort(RecodedCodes.begin() + from, RecodedCodes.begin() + to + 1);
}

// Forgets what was learned from the data and any recoding, but keeps the declaration: place, kind
// and missing codes.
void VariableInfo::ResetExplored() {
  Codes.clear();
  nCodes = 0;
  MinValue = 0.0;
  MaxValue = 0.0;
  DropRecode();
  RecodedCodes.clear();
  nRecodedCodes = 0;
  RecMissing1.clear();
  RecMissing2.clear();
  nRecMissing = 0;
  RecodedWidth = 0;
  CurCode = -1;
  CurIsMissing = false;
}

std::string PadCodeLeft(std::string_view text, int32_t width) {
  std::string out;
  // Text that is already wide enough is returned whole, never cut. The cast is reached only for a
  // positive width, as a negative one would turn into a huge size.
  if (width > 0 && text.size() < static_cast<size_t>(width)) {
    out.assign(static_cast<size_t>(width) - text.size(), ' ');
  }
  out.append(text);
  return out;
}

}  // namespace zev
