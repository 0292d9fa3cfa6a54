// The comma-separated data files the library exchanges with the workbench:
// the engine writes an extract of the selected numerical variables, the
// library reads it, changes the values and writes a file of the same shape
// that the workbench registers as a change file.
//
// Files run to millions of lines, so reading goes through the shared line
// reader (lines of any length, LF or CR LF) and writing through one buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tavelorn/data_matrix.h"

namespace zev::tavelorn {

// A field as strtod reads it: leading white space skipped, the longest
// decimal number taken, the rest ignored; a field without a number is 0
// (hexadecimal, infinities, NaN and values beyond the range of a double are
// no numbers).
double ParseValue(std::string_view field);

enum class ReadResult {
  kOk,
  kCannotOpen,    // the file cannot be opened for reading
  kTooFewValues,  // a line (an empty line included) holds fewer values than columns
  kReadError,     // reading stopped before the end of the file
};

// Reads the file into `matrix` with `columns` columns (caller guarantees
// columns >= 1 and a non-empty separator). One record per line: a line end
// closes a record and never opens one, so an empty file has 0 records and a
// final line end adds none. Each line is split at every occurrence of the
// separator; a field that is present but empty reads as 0, values beyond the
// number of columns are ignored. On failure the matrix content is undefined.
ReadResult ReadDataFile(const std::string& path, const std::string& separator, int32_t columns,
                        DataMatrix& matrix);

// Writes the matrix: every value as "%f", the separator between the values of
// a line, CR LF between lines and none after the last. An existing file is
// replaced. False when the file cannot be created or a write fails.
bool WriteDataFile(const std::string& path, const std::string& separator,
                   const DataMatrix& matrix);

}  // namespace zev::tavelorn
