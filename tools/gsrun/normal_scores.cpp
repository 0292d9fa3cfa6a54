// gsrun's statistics; see normal_scores.h.
#include "tools/gsrun/normal_scores.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "engine/runtime/pass_workers.h"

namespace zev::gsrun {

// Turns columns of numbers into normal scores and supplies the covariance, correlation and matrix
// factor that the noise draws build on. SortedOrder is the base: MidRanks averages ranks over its
// runs of ties, and NormalScores sends the shifted ranks through InverseNormal, which needs p
// strictly between 0 and 1. The functions share no mutable state, so ForEachColumn can run them on
// different columns at once.
double InverseNormal(double p) {
  // First guess: the rational approximation of P. J. Acklam (relative error
  // below 1.2e-9), in three regions.
  static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                             1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                             6.680131188771972e+01,  -1.328068155288572e+01};
  static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                             3.754408661907416e+00};
  // Below low and above 1 - low the tail formula applies, in between the central one. The upper
  // tail reuses the lower tail's coefficients with the sign reversed, since Phi^-1(p) = -Phi^-1(1
  // - p).
  const double low = 0.02425;
  double x = 0;
  if (p < low) {
    const double q = std::sqrt(-2 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else if (p <= 1 - low) {
    const double q = p - 0.5;
    const double r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  } else {
    const double q = std::sqrt(-2 * std::log1p(-p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  // One Halley step on Phi(x) - p brings the error to rounding level.
  const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
  const double u = e * std::sqrt(2 * M_PI) * std::exp(x * x / 2);
  return x - u / (1 + x * u / 2);
}

// {30, 10, 20, 10} gives {1, 3, 2, 0}. Breaking ties by index makes the order unique, which
// replaying a draw relies on.
std::vector<uint32_t> SortedOrder(const std::vector<double>& values) {
  std::vector<std::pair<double, uint32_t>> keyed(values.size());
  for (size_t i = 0; i < values.size(); ++i) keyed[i] = {values[i], static_cast<uint32_t>(i)};
  std::sort(keyed.begin(), keyed.end());  // pairs compare by value, then by index
  std::vector<uint32_t> order(values.size());
  for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
  return order;
}

// For {5, 3, 5, 1} the two fives fill positions 2 and 3, so i = 2, j = 4 and both get 3.5; the
// result is {3.5, 2, 3.5, 1}.
std::vector<double> MidRanks(const std::vector<double>& values) {
  const std::vector<uint32_t> order = SortedOrder(values);
  std::vector<double> ranks(values.size());
  size_t i = 0;
  while (i < order.size()) {
    size_t j = i + 1;
    while (j < order.size() && values[order[j]] == values[order[i]]) ++j;
    // Positions i..j-1 hold ranks i+1..j; their mean is (i + 1 + j) / 2.
    const double mid = (static_cast<double>(i) + 1 + static_cast<double>(j)) / 2;
    for (size_t k = i; k < j; ++k) ranks[order[k]] = mid;
    i = j;
  }
  return ranks;
}

std::vector<double> NormalScores(const std::vector<double>& values) {
  std::vector<double> scores = MidRanks(values);
  const double n = static_cast<double>(values.size());
  // Ranks run from 1 to n, so the half keeps p off 0 and 1: for n = 4 without ties p is 0.125,
  // 0.375, 0.625 and 0.875.
  for (double& r : scores) r = InverseNormal((r - 0.5) / n);
  return scores;
}

void ForEachColumn(size_t count, const std::function<void(size_t)>& work) {
  // No more threads than columns. With one column or none the work stays on the calling thread,
  // where an exception passes through unchanged; a failed Run becomes bad_alloc whatever its
  // cause.
  const int32_t threads = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(PassThreads()), count));
  if (threads <= 1) {
    for (size_t c = 0; c < count; ++c) work(c);
    return;
  }
  PassWorkers workers(threads);
  auto task = [&](size_t index, int32_t) { work(index); };
  if (!workers.Run(count, task)) throw std::bad_alloc();
}

bool IsConstant(const std::vector<double>& values) {
  for (double v : values) {
    if (v != values.front()) return false;
  }
  return true;
}

namespace {

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

double Covariance(const std::vector<double>& a, const std::vector<double>& b) {
  const double ma = Mean(a);
  const double mb = Mean(b);
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - ma) * (b[i] - mb);
  return sum / static_cast<double>(a.size() - 1);
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double ma = Mean(a);
  const double mb = Mean(b);
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double da = a[i] - ma;
    const double db = b[i] - mb;
    sab += da * db;
    saa += da * da;
    sbb += db * db;
  }
  // Avoids 0 / 0: a column without spread counts as uncorrelated.
  if (saa <= 0 || sbb <= 0) return 0;
  return sab / std::sqrt(saa * sbb);
}

bool Cholesky(const Matrix& c, Matrix& l) {
  const size_t n = c.n;
  l = Matrix(n);
  double largest = 0;
  for (size_t i = 0; i < n; ++i) largest = std::max(largest, c.at(i, i));
  // Relative to the largest variance, so the test does not depend on the scale of the data.
  const double floor = 1e-12 * largest;
  for (size_t j = 0; j < n; ++j) {
    double pivot = c.at(j, j);
    for (size_t k = 0; k < j; ++k) pivot -= l.at(j, k) * l.at(j, k);
    // Written as a negation so that a NaN pivot fails too.
    if (!(pivot > floor)) return false;
    const double root = std::sqrt(pivot);
    l.at(j, j) = root;
    // Column j needs only the columns before it, and entries above the diagonal stay 0. {4, 2; 2,
    // 5} gives 2, then 2 / 2 = 1, then sqrt(5 - 1) = 2.
    for (size_t i = j + 1; i < n; ++i) {
      double s = c.at(i, j);
      for (size_t k = 0; k < j; ++k) s -= l.at(i, k) * l.at(j, k);
      l.at(i, j) = s / root;
    }
  }
  return true;
}

}  // namespace zev::gsrun
