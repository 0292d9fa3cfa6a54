// Token and whole-token number reading of the parameter files.
#include "sornelay/param_tokens.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "engine/runtime/number_scan.h"

namespace zev::qual {

bool TokenReader::Next(std::string_view& token) {
  while (pos_ < text_.size() && IsSpaceByte(text_[pos_])) ++pos_;
  // A token is a view into the text, not a copy, and the output is left untouched when only white
  // space remains.
  if (pos_ >= text_.size()) return false;
  const size_t begin = pos_;
  while (pos_ < text_.size() && !IsSpaceByte(text_[pos_])) ++pos_;
  token = text_.substr(begin, pos_ - begin);
  return true;
}

std::vector<std::string_view> SplitTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  TokenReader reader(text);
  std::string_view token;
  while (reader.Next(token)) tokens.push_back(token);
  return tokens;
}

bool ReadIntToken(std::string_view token, int32_t& value) {
  // from_chars takes a minus sign but no plus, so one leading plus is dropped first: "+7" reads as
  // 7.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '+') return false;
  const char* end = token.data() + token.size();
  int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(token.data(), end, v);
  // "2147483648" sets an out-of-range error and "7x" stops before the end; both leave value as it
  // was.
  if (ec != std::errc() || ptr != end) return false;
  value = v;
  return true;
}

bool ReadDecimalToken(std::string_view token, double& value) {
  if (token.empty() || IsSpaceByte(token.front())) return false;
  double v = 0;
  if (ScanNumber(token, v) != token.size()) return false;
  value = v;
  return true;
}

float ToSingle(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // Even a double just above the largest float becomes infinity, while NaN fails both comparisons
  // and reaches the cast.
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  text.clear();
  char buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and must
  // be asked before fclose.
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

}  // namespace zev::qual
