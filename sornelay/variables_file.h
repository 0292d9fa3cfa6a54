// Readers of the variables file, in its two forms.
//
// The library reads it as one stream of white-space separated tokens: per
// variable a name, start, width, kind, code count c and the c codes (one
// token read and ignored when c <= 0); reading stops at the first entry that
// meets the end of the file. tirbex reads the workbench's TIRBEX1.PRM one
// variable per line, where a line with c = 0 has no token after c: taking
// the stream rules there would swallow the next variable's name.
//
// The files are small (at most a few hundred variables), so both readers
// work on the whole text in memory. The methods file reader sits in
// methods_file.h.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "sornelay/qual_types.h"

namespace zev::qual {

// The capacity of one library call. tirbex reads without limits.
struct CallLimits {
  size_t maxVariables = 40;   // variables in the variables file
  size_t maxCodes = 40;       // codes of one variable
  size_t maxTokenBytes = 19;  // names, numbers and codes
  size_t maxPathBytes = 99;   // each of the four paths
  size_t maxLines = 2000;     // lines of the original file
};

// Library form. True and the complete entries in vars; false (vars
// unspecified) when a number does not read as an integer or the text goes
// beyond limits (more variables or codes, a longer token). limits may be
// null for no limits.
bool ParseVariablesFile(std::string_view text, const CallLimits* limits,
                        std::vector<QualVariable>& vars);

// tirbex form: one variable per line (LF or CR LF), blank lines skipped.
// False when a line has fewer than five tokens, a number does not read as an
// integer, c is negative or the line holds another number of codes than c.
bool ParseVariableLines(std::string_view text, std::vector<QualVariable>& vars);

}  // namespace zev::qual
