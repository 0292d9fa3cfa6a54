// Risk chart arithmetic; see risk_chart_math.h.
#include "gui/tables/risk_chart_math.h"

#include <cmath>

#include "engine/runtime/number_format.h"
#include "engine/runtime/number_scan.h"
#include "gui/core/metadata_file.h"
#include "gui/core/services.h"

namespace zev::gui {

// On a scale from ln 0.001 to ln 1 a risk of 0.01 lies a third of the way up, at 33.33, and gets
// position 33.
int32_t SliderPosition(double risk, double logMin, double logMax) {
  const double range = logMax - logMin;
  // The negated comparisons are also true for NaN, so neither the logarithm nor the division sees
  // an unusable value.
  if (!(range > 0) || !(risk > 0)) return 0;
  double position = (std::log(risk) - logMin) * 100.0 / range;
  if (!(position > 0)) return 0;  // also NaN
  if (position > 100) position = 100;
  // The value lies within 0 to 100 here, so the cast can't overflow. In the default rounding mode
  // 62.5 becomes 62.
  return static_cast<int32_t>(std::nearbyint(position));
}

// This reverses SliderPosition except for its rounding: on a scale from 0.001 to 1, risk 0.01 goes
// to position 33, which gives back about 0.0098.
double SliderRisk(int32_t position, double logMin, double logMax) {
  return std::exp(logMin + (logMax - logMin) * position / 100.0);
}

// A bound of ln 0.004 takes three steps (0.04, 0.4, 4) and gives 5 decimals. A risk of 1 or more
// takes none and is raised to 3.
int32_t ComputePrecision(double testRisk) {
  int32_t n = 2;
  double x = std::exp(testRisk);
  // Seven is the most shown; stopping there also ends the loop for a bound
  // of 0 (or NaN), which never reaches 1.
  while (x < 1 && n < 7) {
    x *= 10;
    ++n;
  }
  if (n == 2) n = 3;
  return n < 3 ? 3 : (n > 7 ? 7 : n);
}

std::string FormatZeros(double value, int32_t decimals) { return " " + FormatFixed(value, decimals); }

std::string FormatHashes(double value, int32_t decimals) {
  std::string text = FormatFixed(value, decimals);
  // Zeros are dropped only behind a point; without this test "100" would shrink to "1".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A tiny negative value that rounds to "-0.0000" has been stripped down to "-0" by now.
  if (text == "-0") text = "0";
  return text;
}

double ReadTypedNumber(const std::string& text) {
  std::string copy = text;
  for (char& c : copy) {
    if (c == ',') c = '.';
  }
  return LeadingNumber(copy);
}

double ClampRisk(double risk, double logMin, double logMax) {
  const double high = std::exp(logMax);
  const double low = std::exp(logMin);
  // Written as a negation so that NaN also becomes the upper bound. The lower bound is applied
  // last and wins if the two should cross.
  if (!(risk <= high)) risk = high;
  if (risk < low) risk = low;
  return risk;
}

namespace {

// The seven values of a trace line after its step number.
std::string TraceValues(double r0, double rr, double r1, double t0, double tt, double t1) {
  return FormatZeros(r0, 5) + FormatZeros(rr, 5) + FormatZeros(r1, 5) + "   " + FormatFixed(t0, 5) +
         FormatZeros(tt, 5) + FormatZeros(t1, 5);
}

}  // namespace

bool RIRateIteration(double& RR, double TSought, double Ksi, double logMax, const RateAtRisk& rate,
                     const std::string& traceFile) {
  // A negative rate would step the search below a risk of 0.
  if (!(TSought <= Ksi) || !(TSought >= 0)) {
    Messages().Box("Impossible value for the re-identification rate.\r\nThe rate should be between 0 and the max.rate: " +
                       FormatHashes(Ksi, 5),
                   kMsgInformation, kAppTitle);
    return false;
  }
  double r0 = 0;
  double t0 = 0;
  double r1 = std::exp(logMax);
  double t1 = Ksi;
  double tt = 0;
  std::string trace;
  const bool tracing = !traceFile.empty();
  if (tracing) {
    trace += FormatZeros(TSought, 5) + "\r\n";
    trace += " 00" + TraceValues(r0, RR, r1, t0, tt, t1) + "\r\n";
    trace += "i, r0, rr, r1, t0, tt, t1\r\n";
  }
  // Called on each way out after the range check, and before the failure box opens, so the trace
  // is on disk while the box waits.
  auto closeTrace = [&] {
    if (tracing) ReplaceFileAtomically(traceFile, trace);
  };
  if (std::fabs(Ksi - TSought) < 1e-6) {
    RR = r1;
    closeTrace();
    return true;
  }
  // The bracket keeps t0 at or below TSought and t1 above it, so neither division below can be by
  // zero.
  for (int32_t pass = 1; pass <= 10; ++pass) {
    if (!rate(RR, tt)) {
      closeTrace();
      Messages().Box("Re-Identification rate computation failed", kMsgInformation, kAppTitle);
      return false;
    }
    if (tracing) trace += "  " + FormatInt(pass) + TraceValues(r0, RR, r1, t0, tt, t1) + "\r\n";
    if (tt > TSought) {
      r1 = RR;
      // The line from (r0, t0) to (r1, tt) is cut at the wanted rate. With r0 and t0 at 0, a cap
      // of 0.5 with rate 0.05 and a wanted rate of 0.02, the next cap is 0.5 * 0.02 / 0.05 = 0.2.
      RR = r0 + (r1 - r0) * (TSought - t0) / (tt - t0);
      if (std::fabs(RR - r0) < 1e-6) break;
      t1 = tt;
    } else {
      r0 = RR;
      RR = r1 - (r1 - r0) * (t1 - TSought) / (t1 - tt);
      // When the new cap practically meets the end of the bracket, further passes would not move
      // it, so RR stands as the answer.
      if (std::fabs(r1 - RR) < 1e-6) break;
      t0 = tt;
    }
  }
  // Using up the ten passes also counts as success. RR is then the last interpolated cap, whose
  // own rate has not been computed.
  closeTrace();
  return true;
}

}  // namespace zev::gui
