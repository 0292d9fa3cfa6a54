#include "engine/runtime/number_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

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
