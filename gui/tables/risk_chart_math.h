// The arithmetic of the risk chart: slider positions and risks on the
// logarithmic scale of the histogram, the number of decimals shown, the
// chart's number formats, reading a typed risk, and the regula-falsi
// search of a risk threshold for a wanted re-identification rate.
//
// Risks cross the engine interface as natural logarithms; LogMin and LogMax
// are the outer class bounds of the histogram. When every risk is equal (or
// no cell has a positive risk) the range is empty: then every risk has
// position 0, and no position is ever NaN or outside 0 to 100.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zev::gui {

// The slider position 0..100 of a plain risk: (ln r - LogMin) * 100 /
// (LogMax - LogMin) held to 0..100 and rounded half to even; 0 for an empty
// range, a risk of 0 or less, or a NaN.
int32_t SliderPosition(double risk, double logMin, double logMax);

// The plain risk at a slider position: exp(LogMin + (LogMax - LogMin) *
// position / 100).
double SliderRisk(int32_t position, double logMin, double logMax);

// The decimals shown for a middle class bound testRisk (natural log): 2 plus
// one per factor 10 that exp(testRisk) lies below 1, held to 3..7.
int32_t ComputePrecision(double testRisk);

// " #0." followed by decimals zeros: a blank and the value with that many
// decimals.
std::string FormatZeros(double value, int32_t decimals);

// "0.##..." with decimals hashes: the value with at most that many decimals,
// trailing zeros dropped, and the point too when nothing follows it.
std::string FormatHashes(double value, int32_t decimals);

// A typed risk or rate: commas read as points, then the leading number (0
// when none, and for a text beyond the range of a double).
double ReadTypedNumber(const std::string& text);

// GetCurrentRisk: the typed risk held to at most exp(LogMax), then at least
// exp(LogMin).
double ClampRisk(double risk, double logMin, double logMax);

// The re-identification rate at a risk cap (ComputeBIRRateThreshold); false
// when the engine fails.
using RateAtRisk = std::function<bool(double cap, double& rate)>;

// RIRateIteration: searches the risk cap RR whose rate is TSought (a
// fraction) by regula falsi between 0 (rate 0) and exp(LogMax) (rate Ksi),
// starting from RR, in at most 10 passes. A rate above Ksi or below 0 is
// refused with an information box (false, RR unchanged); a rate within 1e-6
// of Ksi gives exp(LogMax) without a call. A failing rate call shows
// "Re-Identification rate computation failed" (false). With traceFile not
// empty, the steps are written to it (replaced through a new file).
bool RIRateIteration(double& RR, double TSought, double Ksi, double logMax, const RateAtRisk& rate,
                     const std::string& traceFile);

}  // namespace zev::gui
