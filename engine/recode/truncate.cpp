/*
 * Builds the recoded list and position map in one pass over the non-missing codes, then appends
 * the missing codes unchanged. An earlier recoding is dropped before nPos is checked, so a refused
 * nPos still loses it.
 */
#include "engine/recode/truncate.h"

#include "engine/recode/recode_checks.h"

namespace zev {

bool DoTruncate(EngineState& st, int32_t VarIndex, int32_t nPos) {
  if (RecodeRefusal(st, VarIndex) != 0) return false;
  VariableInfo& var = st.Vars[static_cast<size_t>(VarIndex - 1)];
  var.DropRecode();
  if (!var.StartRecode()) return false;
  if (nPos >= var.nPos) return false;

  // Width 5 and nPos 2 keep 3 characters; npos makes substr return the whole code.
  const size_t keep = nPos > 0 ? static_cast<size_t>(var.nPos - nPos) : std::string::npos;
  const int32_t v = var.nCodes - var.nMissing;
  auto& codes = var.RecodedCodes;
  for (int32_t p = 0; p < v; ++p) {
    std::string cut = var.Codes[static_cast<size_t>(p)].substr(0, keep);
    // Codes 111, 112, 121 cut by 1 give the list 11, 12 and the map 0, 0, 1.
    if (codes.empty() || codes.back() != cut) codes.push_back(std::move(cut));
    var.RecodeMap[static_cast<size_t>(p)] = static_cast<int32_t>(codes.size()) - 1;
  }
  var.FinishRecodedCodes(std::string(), std::string());

  var.RecMissing1 = var.Missing1;
  var.RecMissing2 = var.Missing2;
  var.nRecMissing = var.nMissing;
  if (var.nMissing >= 1) {
    codes.push_back(var.RecMissing1);
    // Missing codes follow the v others: with 10 codes, 2 missing, they fill map slots 8 and 9.
    var.RecodeMap[static_cast<size_t>(v)] = static_cast<int32_t>(codes.size()) - 1;
  }
  if (var.nMissing == 2) {
    codes.push_back(var.RecMissing2);
    var.RecodeMap[static_cast<size_t>(v) + 1] = static_cast<int32_t>(codes.size()) - 1;
  }
  var.nRecodedCodes = static_cast<int32_t>(codes.size());
  var.IsRecoded = true;
  return true;
}

}  // namespace zev
