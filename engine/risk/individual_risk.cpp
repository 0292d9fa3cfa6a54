#include "engine/risk/individual_risk.h"

#include <cmath>

namespace zev {

namespace {

// Below this q the fk = 3 closed form has lost more than about 1e-10 of its
// value to cancellation (relative error about 1e-16 / q^2); the series is
// then exact to rounding, its first dropped term being q^8 / 495.
constexpr double kSeriesBelowQ = 1e-3;

// p times the sum for j = 3 to 10 of 2 q^(j-3) / (j (j-1) (j-2)), by Horner.
double ThreeSeries(double p, double q) {
  constexpr double c[] = {1.0 / 3.0,  1.0 / 12.0,  1.0 / 30.0,  1.0 / 60.0,
                          1.0 / 105.0, 1.0 / 168.0, 1.0 / 252.0, 1.0 / 360.0};
  double sum = c[7];
  for (int i = 6; i >= 0; --i) sum = sum * q + c[i];
  return p * sum;
}

}  // namespace

bool IndividualRisk(int32_t fk, double Fk, double& risk) {
  risk = 0.0;
  if (fk == 0) return true;
  if (fk < 0 || !(Fk > 0.0)) return false;
  const double f = static_cast<double>(fk);
  if (Fk <= f) {
    risk = 1.0 / f;
    return true;
  }
  const double p = f / Fk;
  const double q = 1.0 - p;
  if (p == 0.0) return true;  // Fk infinite
  switch (fk) {
    case 1:
      risk = -(p / q) * std::log(p);
      break;
    case 2:
      risk = p * (q + p * std::log(p)) / (q * q);
      break;
    case 3:
      if (q < kSeriesBelowQ) {
        risk = ThreeSeries(p, q);
      } else {
        risk = p * (q * (3.0 * q - 2.0) - 2.0 * p * p * std::log(p)) / (2.0 * q * q * q);
      }
      break;
    default: {
      double g = 1.0, sum = 1.0;
      for (int i = 1; i <= 7; ++i) {
        g = g * i * q / (f + i);
        sum += g;
      }
      risk = p * sum / f;
    }
  }
  return true;
}

}  // namespace zev
