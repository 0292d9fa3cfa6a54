/*
 * Converts between separated text and a matrix stored row after row. Reading appends the fields of
 * each line in column order, which is the layout DataMatrix::At relies on, and counts a row only
 * once all its columns are filled. Writing gathers formatted rows in a string, passes it on in
 * large pieces and returns the outcome of Close.
 */
#include "tavelorn/data_file.h"

#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/line_reader.h"
#include "engine/runtime/number_format.h"
#include "engine/runtime/number_scan.h"

namespace zev::tavelorn {

double ParseValue(std::string_view field) {
  double value = 0.0;
  if (ScanNumber(field, value) == 0) return 0.0;
  return value;
}

ReadResult ReadDataFile(const std::string& path, const std::string& separator, int32_t columns,
                        DataMatrix& matrix) {
  LineReader reader;
  if (!reader.Open(path)) return ReadResult::kCannotOpen;
  matrix.rows = 0;
  matrix.cols = columns;
  matrix.values.clear();
  std::string_view line;
  while (reader.NextLine(line)) {
    // The line end closes the record; it is no part of the last field.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Without this test an empty line would pass as one field of value 0 when columns is 1.
    if (line.empty()) return ReadResult::kTooFewValues;
    int32_t col = 0;
    while (col < columns) {
      const size_t cut = line.find(separator);
      // The rest of the line is its last field: with three columns "1,2" is refused, but "1,2,"
      // yields 1, 2 and 0.
      if (cut == std::string_view::npos) {
        matrix.values.push_back(ParseValue(line));
        ++col;
        break;
      }
      matrix.values.push_back(ParseValue(line.substr(0, cut)));
      ++col;
      line.remove_prefix(cut + separator.size());
    }
    if (col < columns) return ReadResult::kTooFewValues;
    ++matrix.rows;
  }
  // The loop also ends when reading fails, so this check keeps a partial matrix from being
  // reported as kOk.
  if (reader.Failed()) return ReadResult::kReadError;
  return ReadResult::kOk;
}

bool WriteDataFile(const std::string& path, const std::string& separator,
                   const DataMatrix& matrix) {
  CrLfWriter writer;
  if (!writer.Open(path)) return false;
  constexpr size_t kFlushAt = size_t{1} << 20;
  std::string buffer;
  buffer.reserve(kFlushAt + 4096);
  for (int64_t row = 0; row < matrix.rows; ++row) {
    if (row > 0) buffer += "\r\n";
    for (int32_t col = 0; col < matrix.cols; ++col) {
      if (col > 0) buffer += separator;
      AppendFixed(buffer, matrix.At(row, col));
    }
    // Tested once per row, so the buffer can pass the mark by up to a row; the extra 4096 bytes
    // leave room for that.
    if (buffer.size() >= kFlushAt) {
      writer.Write(buffer);
      buffer.clear();
    }
  }
  writer.Write(buffer);
  return writer.Close();
}

}  // namespace zev::tavelorn
