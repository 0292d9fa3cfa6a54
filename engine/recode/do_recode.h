// Global recoding of one categorical variable by a rule text: several old
// codes become one new code, codes are replaced, and the missing codes may
// be replaced by new missing codes. The microdata file is never read: the
// engine keeps, beside the code list, a recoded code list and a map from
// old code positions to recoded positions, and the tables follow at
// ApplyRecode.
//
// Variables reach hundreds of thousands of codes and rule texts thousands of
// rules, so the recoded list is built through a hash (code without leading
// blanks -> first position) and the items' coverage through interval sums;
// the result is the same as applying every item to every code in text order.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"

namespace zev {

// Recodes variable VarIndex (from 1) by RecodeString with the new missing
// codes eMissing1, eMissing2 (either may be empty: exactly one given stands
// for both; none keeps the variable's own). ErrorType, ErrorLine and
// ErrorPos are set to -1 first. True with the warning text in WarningString
// ("Recode OK", or the counts of untouched, overlapping and "no sense"
// codes). False with ErrorType: 2002 or 2005 (the variable as it was); after
// those, every failure leaves the variable unrecoded: 2003 (a new missing
// code over 100 bytes, line and column -1), the rule faults of
// ParseRecodeSpec with their line and column, 1008 no memory for the map,
// 2006 no rule (line 1, column 1), 3003 an item reaches an old missing code
// while its new code is no missing code (its line and column).
bool DoRecode(EngineState& st, int32_t VarIndex, const std::string& RecodeString,
              const std::string& eMissing1, const std::string& eMissing2, int32_t& ErrorType,
              int32_t& ErrorLine, int32_t& ErrorPos, std::string& WarningString);

}  // namespace zev
