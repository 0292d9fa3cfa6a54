// The input files of gsrun's three steps, all in the work folder, and their
// readers.
//
//   paras.txt    B, NCont, NBin, M, p0 ... p4, 0
//   parain.txt   B, NBin
//   paraout.txt  B, NCont
//   contin.txt   B lines of NCont numbers
//   diskret.txt  B lines of NBin whole numbers of at least 1 (read only
//                when NBin > 0)
//
// Tokens are separated by white space (blank, tab, CR, ...); lines end with
// LF or CR LF, and lines holding only white space are passed over. Numbers
// are read in the decimal form of strtod, whatever the locale: hexadecimal
// numbers, infinities and NaN do not read. A batch has at most a few million
// records, so each file is read whole; nothing is sized from a count before
// the lines that count describes have been read.
//
// Every parser returns false with a reason for output.out when its text does
// not fit; the reasons name the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev::gsrun {

// Counts beyond these do not fit (the workbench sends at most ten variables).
inline constexpr int64_t kMaxRecords = 2147483647;
inline constexpr int64_t kMaxColumns = 1000;

struct GsrunParams {
  int64_t records = 0;       // B
  int64_t continuous = 0;    // NCont
  int64_t binary = 0;        // NBin
  int64_t maskBinary = 0;    // M, always 0
  double p[5] = {0, 0, 0, 0, 0};  // p0 relative noise, p1 minimum difference,
                                  // p2 multiplier, p3 similarity, p4 allowed
                                  // difference of the correlation matrices
};

// What a step reads.
struct GsrunInputs {
  GsrunParams params;
  std::string continText;                             // contin.txt whole
  std::vector<std::vector<double>> values;            // [column][record]
  std::vector<std::vector<std::string_view>> tokens;  // [column][record], into continText
  std::vector<std::vector<int32_t>> categories;       // [binary column][record], from diskret.txt
  uint64_t fingerprint = 0;                           // of every input file's bytes
};

// paras.txt: ten tokens, the counts whole, the parameters within the
// window's ranges (p0, p1, p2 above 0; p3, p4 above 0 and below 1), B and
// NCont at least 2, M exactly 0 and the last token 0.
bool ParseParas(std::string_view text, GsrunParams& out, std::string& reason);

// parain.txt or paraout.txt (named by file): two whole numbers equal to
// first and second.
bool ParseCountPair(std::string_view text, const char* file, int64_t first, int64_t second,
                    std::string& reason);

// contin.txt: exactly records lines of columns numbers each. Fills
// values and tokens (views into text, which must outlive them).
bool ParseContin(std::string_view text, int64_t records, int64_t columns,
                 std::vector<std::vector<double>>& values,
                 std::vector<std::vector<std::string_view>>& tokens, std::string& reason);

// diskret.txt: exactly records lines of columns whole numbers from 1 to
// 2^31 - 1.
bool ParseDiskret(std::string_view text, int64_t records, int64_t columns,
                  std::vector<std::vector<int32_t>>& categories, std::string& reason);

// Exit codes of ReadInputs.
inline constexpr int kReadOk = 0;
inline constexpr int kReadFile = 2;   // a file cannot be opened or read
inline constexpr int kReadUnfit = 3;  // a file does not fit

// Reads and checks every input of folder. kReadOk, or kReadFile / kReadUnfit
// with the reason.
int ReadInputs(const std::string& folder, GsrunInputs& in, std::string& reason);

// Reads a whole file in binary; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

// FNV-1a over bytes, continuing from hash.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 14695981039346656037ull);

}  // namespace zev::gsrun
