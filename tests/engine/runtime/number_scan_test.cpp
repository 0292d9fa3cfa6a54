#include "engine/runtime/number_scan.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace zev {
namespace {

struct ParseCase {
  const char* text;
  bool ok;
  double value;
};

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
  if (set != nullptr) std::setlocale(LC_ALL, "C");
}

TEST(LeadingNumber, ReadsTheNumberAtTheStartOrZero) {
  EXPECT_EQ(LeadingNumber("12.5abc"), 12.5);
  EXPECT_EQ(LeadingNumber("  -4 kg"), -4);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
  EXPECT_EQ(LeadingNumber("1e5x"), 1e5);
  EXPECT_EQ(LeadingNumber("1ex"), 1);
  EXPECT_EQ(LeadingNumber("0x10"), 0);
}

}  // namespace
}  // namespace zev
