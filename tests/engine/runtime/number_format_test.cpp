#include "engine/runtime/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace zev {
namespace {

TEST(NumberFormat, MatchesPrintfInTheCLocale) {
  std::mt19937_64 gen(42);
  std::uniform_real_distribution<double> uni(-1e6, 1e6);
  char buf[512];
  for (int i = 0; i < 2000; ++i) {
    // Values with few decimals hit the exact-half rounding cases.
    double v = (i % 2) ? uni(gen) : std::round(uni(gen)) / 8.0;
    int dec = i % 9;
    int width = (i % 13) - 3;
    std::snprintf(buf, sizeof buf, "%.*f", dec, v);
    EXPECT_EQ(FormatFixed(v, dec), buf);
    std::snprintf(buf, sizeof buf, "%*.*f", width, dec, v);
    EXPECT_EQ(FormatFixedWidth(v, width, dec), buf);
    long long n = static_cast<long long>(v);
    std::snprintf(buf, sizeof buf, "%*lld", width, n);
    EXPECT_EQ(FormatIntWidth(n, width), buf);
  }
}

// Numbers below 2^53 take an exact integer shortcut: ties, values that
// round to zero, subnormals, both ends of the shortcut's range and every
// number of decimals it covers must print as printf prints them.
TEST(NumberFormat, ShortcutMatchesPrintfAtItsEdges) {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                1.5,
                                2.5,
                                -2.5,
                                0.125,
                                0.375,
                                1.0 / 1024,
                                -0.001,
                                0.049999999999999996,
                                0.05,
                                0.95,
                                9.995,
                                99.5,
                                157.845,
                                1e-5,
                                123456789.125,
                                4503599627370495.5,
                                4503599627370496.0,
                                9007199254740991.0,
                                9007199254740992.0,
                                1.8446744073709552e19,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                -std::numeric_limits<double>::min()};
  std::mt19937_64 gen(7);
  for (int i = 0; i < 4000; ++i) {
    // Random doubles of every magnitude from 2^-70 to 2^56, and
    // multiples of 2^-k, which fall on ties at few decimals.
    const double magnitude = std::ldexp(std::uniform_real_distribution<double>(1, 2)(gen),
                                        static_cast<int>(gen() % 127) - 70);
    values.push_back(i % 2 ? magnitude : -magnitude);
    values.push_back(std::ldexp(static_cast<double>(gen() % 100000), -static_cast<int>(gen() % 12)));
  }
  char buf[512];
  for (const double v : values) {
    for (int dec = 0; dec <= 20; ++dec) {
      std::snprintf(buf, sizeof buf, "%.*f", dec, v);
      ASSERT_EQ(FormatFixed(v, dec), buf) << v << " with " << dec << " decimals";
    }
  }
}

TEST(NumberFormat, CommonForms) {
  EXPECT_EQ(FormatFixed(2.5), "2.500000");
  EXPECT_EQ(FormatFixed(0.125, 2), "0.12");  // round half to even on exact values
  EXPECT_EQ(FormatFixed(-0.0, 1), "-0.0");
  EXPECT_EQ(FormatFixedWidth(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(FormatFixedWidth(-3.14159, -8, 2), "-3.14   ");
  EXPECT_EQ(FormatInt(-42), "-42");
  EXPECT_EQ(FormatIntWidth(7, 3), "  7");
  EXPECT_EQ(FormatIntWidth(12345, 3), "12345");
  EXPECT_EQ(FormatFixed(1e300, 0).size(), 301u);
}

}  // namespace
}  // namespace zev
