// Token reading of the two parameter files: tokens are runs of bytes
// separated by white space (blank, tab, LF, VT, FF, CR), as formatted reading
// takes them, and numbers are read from whole tokens only, so that "12abc"
// or "1.5" where an integer belongs is refused instead of read in part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev::qual {

// Hands out the tokens of a text in order; the text must outlive the reader.
class TokenReader {
 public:
  explicit TokenReader(std::string_view text) : text_(text) {}
  // Next token; false at the end of the text.
  bool Next(std::string_view& token);

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// All tokens of a text (views into it).
std::vector<std::string_view> SplitTokens(std::string_view text);

// True and the value when the whole token is an optional sign and decimal
// digits within the 32-bit range.
bool ReadIntToken(std::string_view token, int32_t& value);

// True and the value when the whole token is a decimal number (the system's
// locale-independent grammar: no hex, inf or nan).
bool ReadDecimalToken(std::string_view token, double& value);

// The decimal rounded to single precision; values beyond its range become
// the infinity of their sign instead of an undefined conversion.
float ToSingle(double value);

// Reads a whole file in binary into text; false when it cannot be opened or
// read.
bool ReadWholeFile(const std::string& path, std::string& text);

}  // namespace zev::qual
