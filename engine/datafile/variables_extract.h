// Extracts of chosen variables for the protection methods that run outside
// the engine (numerical microaggregation, rank swapping, Sullivan masking).
//
// The extract has exactly one line per record of the microdata file, in file
// order, because each method's result comes back as a change file that the
// protected-file writer reads line for line against the records. A short
// extract would put values on the wrong records, so every write and the
// close are checked. Files run to millions of records: a free-format line is
// split once and each output line is built in one buffer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"

namespace zev {

// Writes the values of the listed variables (numbers from 1, in list order)
// of every record of FileNameMicro, read with the input layout of
// SetInFileInfo, to FileNameOut (replaced when it exists). Each value is the
// variable's value text trimmed of white space at both ends; the separator
// stands before every value but one at the first list position; a listed
// variable that is neither categorical nor numeric adds nothing. Lines end
// with CR LF, and the last line has no line end.
//
// False with ErrorCode (untouched on success): 1006 no variables; 1000 the
// input cannot be opened or read, the output cannot be created, or a write or
// the close fails; 1002 nothing to read or a first line of at most one byte;
// 1004 a variable ends after the first line; 1003 a fixed-format record of
// another length; 1005 a listed number is not a variable, or a free-format
// record does not split. Both files are closed and the output keeps what was
// written. Sets InFileSize and RecordLength from FileNameMicro, nothing else.
bool WriteVariablesInFile(EngineState& st, const std::string& FileNameMicro,
                          const std::string& FileNameOut, int32_t nvar, const int32_t* VarIndexes,
                          const std::string& separator, int32_t& ErrorCode);

}  // namespace zev
