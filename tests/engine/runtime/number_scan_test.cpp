/*
 * Pins down which texts count as numbers and which double they give. ParseNumber judges the whole
 * text and refuses it if anything but blanks follows the number, while LeadingNumber takes what it
 * can from the start and ignores the rest. Tables cover the grammar, the ends of the range and a
 * decimal-comma locale; generated decimals are then compared with strtod, exactly and without
 * tolerance.
 */
#include "engine/runtime/number_scan.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string>

namespace zev {
namespace {

// The value counts only when ok is true; the zeros in refused rows are not compared.
struct ParseCase {
  const char* text;
  bool ok;
  double value;
};

// Blank text reads as 0 but a lone tab is refused: a tab may lead a number, not follow or replace
// it. Overflow is refused too.
TEST(ParseNumber, FollowsTheDecimalStrtodGrammar) {
  const ParseCase cases[] = {
      {"12", true, 12},        {"12  ", true, 12},       {"  -3.5", true, -3.5},
      {"\t+7", true, 7},       {"1e3", true, 1000},      {"1E-2", true, 0.01},
      {".5", true, 0.5},       {"5.", true, 5},          {"", true, 0},
      {"   ", true, 0},        {"0007", true, 7},        {"-0", true, -0.0},
      {"12a", false, 0},       {"1,5", false, 0},        {"A", false, 0},
      {"\t", false, 0},        {"12\t", false, 0},       {"1e", false, 0},
      {"1e+", false, 0},       {".", false, 0},          {"-", false, 0},
      {"0x1A", false, 0},      {"inf", false, 0},        {"nan", false, 0},
      {"infinity", false, 0},  {"1e999", false, 0},      {"-1e999", false, 0},
      {"1 2", false, 0},       {"--1", false, 0},
  };
  for (const auto& c : cases) {
    double value = -12345;
    EXPECT_EQ(ParseNumber(c.text, value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(ParseNumber, TinyValuesReadAsTheScannerGivesThem) {
  double value = 1;
  // Underflow is no error: 1e-400 lies below the smallest subnormal and gives 0.
  ASSERT_TRUE(ParseNumber("1e-400", value));
  EXPECT_EQ(value, 0.0);
  ASSERT_TRUE(ParseNumber("4.9e-324", value));
  EXPECT_EQ(value, std::numeric_limits<double>::denorm_min());
}

TEST(ParseNumber, IgnoresTheProcessLocale) {
  // A locale with a decimal comma, where one is installed.
  const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
  double value = 0;
  EXPECT_TRUE(ParseNumber("2.25", value));
  EXPECT_EQ(value, 2.25);
  EXPECT_FALSE(ParseNumber("2,25", value));
  // The locale belongs to the whole process, so it is put back for later tests; null means nothing
  // was changed.
  if (set != nullptr) std::setlocale(LC_ALL, "C");
}

// Plain decimals take a shortcut; it must give the very double the C
// library's reader gives, for every number of digits and decimals.
TEST(ParseNumber, PlainDecimalsMatchStrtod) {
  uint32_t state = 99;
  // The fixed seed repeats the same texts on every run. The upper bits are returned because the
  // low bits of such a generator have short periods.
  auto next = [&state] {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFFu;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    const int digits = 1 + static_cast<int>(next() % 18);
    for (int d = 0; d < digits; ++d) text.push_back(static_cast<char>('0' + next() % 10));
    // With three digits, point 0 gives ".123", 2 gives "12.3", and 3 leaves "123" without a point.
    const int point = static_cast<int>(next() % (digits + 1));
    if (point < digits) text.insert(static_cast<size_t>(point), 1, '.');
    if (next() % 4 == 0) text.insert(0, 1, '-');
    double value = 0;
    ASSERT_TRUE(ParseNumber(text, value)) << text;
    EXPECT_EQ(value, std::strtod(text.c_str(), nullptr)) << text;
  }
}

TEST(LeadingNumber, ReadsTheNumberAtTheStartOrZero) {
  EXPECT_EQ(LeadingNumber("12.5abc"), 12.5);
  EXPECT_EQ(LeadingNumber("  -4 kg"), -4);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
  EXPECT_EQ(LeadingNumber("1e5x"), 1e5);
  // An exponent without digits is not part of the number, so reading stops before the e.
  EXPECT_EQ(LeadingNumber("1ex"), 1);
  EXPECT_EQ(LeadingNumber("0x10"), 0);
}

}  // namespace
}  // namespace zev
