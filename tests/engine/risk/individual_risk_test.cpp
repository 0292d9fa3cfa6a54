// The individual risk formula against an independent evaluation of the same
// model: the expected value of 1/F where F - fk is negative binomial with
// success probability p = fk / Fk, summed term by term to convergence in long
// double.
#include "engine/risk/individual_risk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/newzevir_ctrl.h"

namespace zev::test {
namespace {

// Sum over h >= fk of (1/h) C(h-1, fk-1) p^fk q^(h-fk), until the terms stop
// mattering. a(h) = C(h-1, fk-1) p^fk q^(h-fk) follows a(h+1) = a(h) q h / (h+1-fk).
long double ModelRisk(int fk, long double p) {
  const long double q = 1.0L - p;
  long double a = std::pow(p, static_cast<long double>(fk));
  long double sum = 0.0L;
  for (long h = fk;; ++h) {
    const long double term = a / static_cast<long double>(h);
    sum += term;
    if (h > fk + 10 && term < sum * 1e-21L) break;
    a = a * q * static_cast<long double>(h) / static_cast<long double>(h + 1 - fk);
  }
  return sum;
}

// The first n terms of the hypergeometric form p/fk sum_i i! q^i / ((fk+1)...(fk+i)),
// each term computed on its own.
long double TruncatedSeries(int fk, long double p, int n) {
  const long double q = 1.0L - p;
  long double sum = 0.0L;
  for (int i = 0; i < n; ++i) {
    long double term = 1.0L;
    for (int l = 1; l <= i; ++l) term *= l * q / (fk + l);
    sum += term;
  }
  return p * sum / fk;
}

double Risk(int32_t fk, double Fk) {
  double risk = -1.0;
  EXPECT_TRUE(IndividualRisk(fk, Fk, risk)) << fk << " " << Fk;
  return risk;
}

// Success probabilities p = fk / Fk from near 1 (Fk just above fk) to small.
constexpr double kProbabilities[] = {0.9999999, 0.99999, 0.9995, 0.999, 0.99, 0.9, 0.75,
                                     0.5,       0.3,     0.1,    0.03,  0.01, 0.001};

TEST(IndividualRisk, ClosedFormsMatchTheModel) {
  for (int fk = 1; fk <= 3; ++fk) {
    for (const double target : kProbabilities) {
      const double Fk = fk / target;
      const double p = fk / Fk;  // what the engine works with
      const long double want = ModelRisk(fk, p);
      const double q = 1.0 - p;
      // The fk = 2 closed form keeps the cancellation of q + p ln p (error
      // about 1e-16 / q); the fk = 1 form and the mended fk = 3 form do not.
      const double tolerance = fk == 2 ? 1e-13 + 1e-15 / q : fk == 3 && q >= 1e-3 ? 1e-9 : 1e-13;
      EXPECT_NEAR(Risk(fk, Fk) / static_cast<double>(want), 1.0, tolerance)
          << "fk " << fk << " p " << p;
    }
  }
}

TEST(IndividualRisk, ThreeJustAboveItsCountIsNearAThird) {
  // Three two-decimal weights whose decimal sum is exactly 3 add up to the
  // double above 3; and weights a few units in the last place above 3.
  const double sum = 0.04 + 2.74 + 0.22;
  ASSERT_GT(sum, 3.0);
  double Fk = sum;
  for (int ulps = 1; ulps <= 2000; ++ulps, Fk = std::nextafter(Fk, 4.0)) {
    const double p = 3.0 / Fk;
    EXPECT_NEAR(Risk(3, Fk) / static_cast<double>(ModelRisk(3, p)), 1.0, 1e-14) << ulps;
  }
  // Either side of the switch to the series, the two forms agree.
  for (const double q : {0.99e-3, 1.01e-3}) {
    const double FkAt = 3.0 / (1.0 - q);
    EXPECT_NEAR(Risk(3, FkAt) / static_cast<double>(ModelRisk(3, 3.0 / FkAt)), 1.0, 1e-9) << q;
  }
}

TEST(IndividualRisk, TheUnmendedClosedFormFailsTheSameCheck) {
  // Shows that the check above can fail: the plain closed form at q = 1e-7
  // is off by far more than the series.
  const double Fk = 3.0 / (1.0 - 1e-7);
  const double p = 3.0 / Fk, q = 1.0 - p;
  const double closed = p * (q * (3.0 * q - 2.0) - 2.0 * p * p * std::log(p)) / (2.0 * q * q * q);
  const double want = static_cast<double>(ModelRisk(3, p));
  EXPECT_GT(std::fabs(closed / want - 1.0), 1e-4);
  EXPECT_NEAR(Risk(3, Fk) / want, 1.0, 1e-14);
}

TEST(IndividualRisk, FourAndMoreTakeEightTermsOfTheSeries) {
  for (const int fk : {4, 5, 7, 20, 1000}) {
    for (const double target : kProbabilities) {
      const double Fk = fk / target;
      const double p = fk / Fk;
      const long double eight = TruncatedSeries(fk, p, 8);
      EXPECT_NEAR(Risk(fk, Fk) / static_cast<double>(eight), 1.0, 1e-14) << fk << " " << p;
      // The full series is the model; what the eight terms leave out is at
      // most the ninth term over p (a geometric bound on the tail).
      const long double full = ModelRisk(fk, p);
      const long double ninth = TruncatedSeries(fk, p, 9) - eight;
      EXPECT_GE(static_cast<double>(full - eight), -1e-15 * static_cast<double>(full));
      EXPECT_LE(static_cast<double>(full - eight),
                static_cast<double>(ninth / p) + 1e-15 * static_cast<double>(full))
          << fk << " " << p;
    }
  }
}

TEST(IndividualRisk, PublishedValues) {
  EXPECT_DOUBLE_EQ(Risk(1, 2.0), 0.6931471805599453);
  EXPECT_DOUBLE_EQ(Risk(2, 4.0), 0.3068528194400547);
  EXPECT_DOUBLE_EQ(Risk(3, 6.0), 0.1931471805599453);
  EXPECT_DOUBLE_EQ(Risk(4, 8.0), 0.14018463090728717);
}

TEST(IndividualRisk, EdgesAndBadFrequencies) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int32_t fk;
    double Fk;
    bool ok;
    double risk;
  };
  const Case cases[] = {
      {0, 5.0, true, 0.0},        {0, -1.0, true, 0.0},        {0, nan, true, 0.0},
      {3, 3.0, true, 1.0 / 3.0},  {2, 1.5, true, 0.5},         {1, 1.0, true, 1.0},
      {5, 0.001, true, 0.2},      {-1, 5.0, false, 0.0},       {1, 0.0, false, 0.0},
      {2, -4.0, false, 0.0},      {1, nan, false, 0.0},        {1, -inf, false, 0.0},
      {1, inf, true, 0.0},        {3, inf, true, 0.0},         {9, inf, true, 0.0},
  };
  for (const Case& c : cases) {
    double risk = -1.0;
    EXPECT_EQ(IndividualRisk(c.fk, c.Fk, risk), c.ok) << c.fk << " " << c.Fk;
    EXPECT_EQ(risk, c.risk) << c.fk << " " << c.Fk;
  }
  // Fk as large as a real goes: small and positive, never NaN.
  for (int32_t fk = 1; fk <= 5; ++fk) {
    const double risk = Risk(fk, std::numeric_limits<double>::max());
    EXPECT_TRUE(risk >= 0.0 && risk < 1e-300) << fk << " " << risk;
  }
}

TEST(IndividualRisk, TheOperationGivesTheSameAnswer) {
  NewZeVirCtrl engine;
  double risk = -1.0;
  EXPECT_TRUE(engine.BaseIndividualRisk(1, 2.0, risk));
  EXPECT_EQ(risk, Risk(1, 2.0));
  risk = -1.0;
  EXPECT_FALSE(engine.BaseIndividualRisk(-1, 2.0, risk));
  EXPECT_EQ(risk, 0.0);
}

}  // namespace
}  // namespace zev::test
