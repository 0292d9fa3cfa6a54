// Risk chart arithmetic: slider and risk, precision, formats, reading a
// typed risk, and the rate search on a fake rate function.
#include "gui/tables/risk_chart_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "fake_services.h"
#include "gui/core/metadata_file.h"

namespace zev::gui::test {
namespace {

// The position is the share of the logarithmic range in percent. Between 0.001 and 0.1 a risk of
// 0.01 is halfway, so 50. Risks outside the range, and 0 with its infinite logarithm, are held at
// the ends.
TEST(RiskSliderTest, PositionsAndRisks) {
  const double lo = std::log(0.001);
  const double hi = std::log(0.1);
  const struct {
    double risk;
    double logMin;
    double logMax;
    int32_t position;
  } cases[] = {
      {0.001, lo, hi, 0},     {0.1, lo, hi, 100},      {0.01, lo, hi, 50},
      {0.00001, lo, hi, 0},   {0.5, lo, hi, 100},      {0, lo, hi, 0},
      {0.05, hi, hi, 0},      {0.05, -INFINITY, -INFINITY, 0},  // empty range: every risk at 0
      {std::exp(lo + (hi - lo) * 0.124), lo, hi, 12},
  };
  for (const auto& c : cases) EXPECT_EQ(SliderPosition(c.risk, c.logMin, c.logMax), c.position) << c.risk;
  EXPECT_NEAR(SliderRisk(0, lo, hi), 0.001, 1e-12);
  EXPECT_NEAR(SliderRisk(50, lo, hi), 0.01, 1e-12);  // the geometric middle
  EXPECT_NEAR(SliderRisk(100, lo, hi), 0.1, 1e-12);
  EXPECT_NEAR(ClampRisk(0.5, lo, hi), 0.1, 1e-12);
  EXPECT_NEAR(ClampRisk(0, lo, hi), 0.001, 1e-12);
  EXPECT_NEAR(ClampRisk(0.02, lo, hi), 0.02, 1e-12);
}

// The bound is a logarithm. The decimals reach two places past the first significant digit, held
// between 3 and 7: 0.0005 has it in the fourth place, giving 6, while 1e-9 stops at 7. NaN gives
// 3.
TEST(RiskFormatTest, PrecisionAndFormats) {
  const struct {
    double bound;
    int32_t decimals;
  } precision[] = {{std::log(0.05), 4}, {std::log(0.5), 3}, {0, 3}, {std::log(7.0), 3},
                   {std::log(0.0005), 6}, {std::log(1e-9), 7}, {-INFINITY, 7}, {NAN, 3}};
  for (const auto& c : precision) EXPECT_EQ(ComputePrecision(c.bound), c.decimals) << c.bound;
  // FormatZeros keeps trailing zeros and puts a blank in front. FormatHashes drops both, down to a
  // bare "0" when nothing is left after rounding.
  EXPECT_EQ(FormatZeros(0.0123456, 4), " 0.0123");
  EXPECT_EQ(FormatZeros(5, 3), " 5.000");
  EXPECT_EQ(FormatHashes(0.05, 4), "0.05");
  EXPECT_EQ(FormatHashes(0.123456, 4), "0.1235");
  EXPECT_EQ(FormatHashes(2, 4), "2");
  EXPECT_EQ(FormatHashes(0.00001, 4), "0");
  EXPECT_EQ(FormatHashes(0.0512345, 5), "0.05123");
  EXPECT_EQ(ReadTypedNumber("0,25"), 0.25);
  EXPECT_EQ(ReadTypedNumber("abc"), 0);
  // A number too large for a double counts as unreadable and gives 0, not infinity.
  EXPECT_EQ(ReadTypedNumber("1e999"), 0);
}

// The search reports through message boxes and the trace goes to the temporary directory, so these
// tests need the workbench state.
class RateSearchTest : public WorkbenchTest {};

TEST_F(RateSearchTest, FindsTheCapInAtMostTenPasses) {
  int calls = 0;
  RateAtRisk rate = [&](double cap, double& r) {
    ++calls;
    r = cap * cap * 5;  // convex: 0 at 0, 0.05 at 0.1
    return true;
  };
  // Passed in as the starting point and changed to the risk found.
  double rr = 0.05;
  EXPECT_TRUE(RIRateIteration(rr, 0.02, 0.05, std::log(0.1), rate, ""));
  EXPECT_LE(calls, 10);
  // Solving 5 * cap * cap = 0.02 gives about 0.063. The rate is checked here, not the cap itself.
  EXPECT_NEAR(rr * rr * 5, 0.02, 1e-3);
  // At Ksi: the largest risk, no call.
  calls = 0;
  rr = 0.01;
  // The rate is 5e-10 below Ksi, which counts as equal, so the answer is the upper bound
  // exp(log(0.1)) without a search.
  EXPECT_TRUE(RIRateIteration(rr, 0.0499999995, 0.05, std::log(0.1), rate, ""));
  EXPECT_NEAR(rr, 0.1, 1e-12);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(RateSearchTest, RefusesRatesOutsideZeroToKsi) {
  int calls = 0;
  RateAtRisk rate = [&](double, double& r) {
    ++calls;
    r = 0;
    return true;
  };
  // NaN is false in every ordered comparison, so a test for "below 0 or above Ksi" alone would let
  // it pass.
  for (double sought : {0.06, -0.01, static_cast<double>(NAN)}) {
    double rr = 0.05;
    messages.boxes.clear();
    EXPECT_FALSE(RIRateIteration(rr, sought, 0.05, std::log(0.1), rate, ""));
    // A refusal must leave the caller's risk as it was.
    EXPECT_EQ(rr, 0.05);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].prompt,
              "Impossible value for the re-identification rate.\r\nThe rate should be between 0 and the max.rate: 0.05");
    EXPECT_EQ(messages.boxes[0].style, kMsgInformation);
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(RateSearchTest, AFailingRateCallIsReportedAndTheTraceIsWritten) {
  RateAtRisk rate = [](double, double&) { return false; };
  double rr = 0.05;
  const std::string trace = State().Fn.TempDir + "/RateKlad.txt";
  EXPECT_FALSE(RIRateIteration(rr, 0.02, 0.05, std::log(0.1), rate, trace));
  EXPECT_EQ(messages.boxes.at(0).prompt, "Re-Identification rate computation failed");
  std::string content;
  ASSERT_TRUE(ReadWholeFile(trace, content));
  // The sought rate and the starting bracket are written before the first call: risks 0, 0.05 and
  // 0.1 with rates 0, 0 and the maximum 0.05. No numbered pass follows, as the first call fails.
  EXPECT_EQ(content,
            " 0.02000\r\n 00 0.00000 0.05000 0.10000   0.00000 0.00000 0.05000\r\ni, r0, rr, r1, t0, tt, t1\r\n");
  // A planted link is replaced, not followed.
  const std::string target = State().Fn.TempDir + "/elsewhere.txt";
  std::filesystem::remove(trace);
  // The target does not exist. Writing through the link would create it, so its absence afterwards
  // shows that the link was replaced.
  std::filesystem::create_symlink(target, trace);
  RateAtRisk good = [](double cap, double& r) {
    r = cap / 2;
    return true;
  };
  rr = 0.05;
  EXPECT_TRUE(RIRateIteration(rr, 0.02, 0.05, std::log(0.1), good, trace));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::is_symlink(trace));
  ASSERT_TRUE(ReadWholeFile(trace, content));
  // With a working rate function the row of the first pass appears.
  EXPECT_NE(content.find("\r\n  1 "), std::string::npos);
}

}  // namespace
}  // namespace zev::gui::test
