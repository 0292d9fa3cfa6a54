#include "engine/runtime/number_scan.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <cstdint>
#include <string>
#include <system_error>

namespace zev {

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strtod under the C locale, for the rare underflow case that from_chars
// reports as out of range without a value.
double StrtodC(const std::string& text) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(text.c_str(), nullptr, c_locale);
}

// 10^k for the plain decimals that are read without the full reader.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

size_t ScanNumber(std::string_view text, double& value, bool* out_of_range) {
  if (out_of_range != nullptr) *out_of_range = false;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  while (p < end && IsSpaceByte(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // The digits are gathered while scanning. Plain decimals ("1234",
  // "12.5") of at most 15 significant digits form an exact integer m below
  // 2^53, and 10^k is exact for k <= 22, so m / 10^k is the correctly
  // rounded value, the same double from_chars gives; any other number takes
  // from_chars.
  const char* const digits_start = p;
  uint64_t mantissa = 0;
  int significant = 0;  // digits from the first one that is not 0
  int fraction = 0;     // digits after the point
  size_t n_digits = 0;
  auto take = [&](char c) {
    if (mantissa != 0 || c != '0') ++significant;
    if (significant <= 15) mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
  };
  while (p < end && IsDigit(*p)) take(*p++), ++n_digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && IsDigit(*p)) take(*p++), ++n_digits, ++fraction;
  }
  if (n_digits == 0) return 0;
  bool plain = significant <= 15 && fraction <= 22;
  // An exponent counts only with at least one digit; "1e" reads as 1.
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* exp = p + 1;
    if (exp < end && (*exp == '+' || *exp == '-')) ++exp;
    if (exp < end && IsDigit(*exp)) {
      while (exp < end && IsDigit(*exp)) ++exp;
      p = exp;
      plain = false;
    }
  }
  const auto pos = static_cast<size_t>(p - begin);
  double magnitude = 0.0;
  if (plain) {
    magnitude = static_cast<double>(mantissa);
    if (fraction > 0) magnitude /= kPow10[fraction];
    value = negative ? -magnitude : magnitude;
    return pos;
  }
  const std::string_view number(digits_start, static_cast<size_t>(p - digits_start));
  const auto result =
      std::from_chars(number.data(), number.data() + number.size(), magnitude,
                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow is no number; underflow reads as strtod gives it.
    const double retry = StrtodC(std::string(number));
    if (std::isinf(retry)) {
      if (out_of_range != nullptr) *out_of_range = true;
      return 0;
    }
    magnitude = retry;
  } else if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
    return 0;  // cannot happen for the grammar checked above
  }
  value = negative ? -magnitude : magnitude;
  return pos;
}

bool ParseNumber(std::string_view text, double& value) {
  double scanned = 0.0;
  bool out_of_range = false;
  size_t used = ScanNumber(text, scanned, &out_of_range);
  if (out_of_range) return false;
  // No number: what follows is then the whole text, so only a text of blanks
  // (or nothing) reads, as 0.
  if (used == 0) scanned = 0.0;
  for (size_t i = used; i < text.size(); ++i) {
    if (text[i] != ' ') return false;
  }
  value = scanned;
  return true;
}

double LeadingNumber(std::string_view text) {
  double value = 0.0;
  bool out_of_range = false;
  if (ScanNumber(text, value, &out_of_range) == 0) return 0.0;
  return value;
}

}  // namespace zev
