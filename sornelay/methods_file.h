// Reader of the methods file: per variable of the variables file, in the
// same order, its name, an integer (read and not used) and the method token,
// whose first byte counts: "M" microaggregation, "R" code swapping followed
// by the window fraction p, anything else no method. Reading stops at the
// first entry that meets the end of the file; variables beyond the last
// entry keep no method. Used by the library and by tirbex.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "sornelay/qual_types.h"

namespace zev::qual {

// True and one entry per variable in methods. False when an entry's name
// differs from the variable's at the same place, there are more entries
// than variables, the integer or p does not read, or (when maxTokenBytes is
// not 0) a token is longer than maxTokenBytes. p is rounded to single
// precision.
bool ParseMethodsFile(std::string_view text, const std::vector<QualVariable>& vars,
                      size_t maxTokenBytes, std::vector<MethodEntry>& methods);

}  // namespace zev::qual
