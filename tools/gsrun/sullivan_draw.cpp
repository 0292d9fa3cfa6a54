// Sullivan's noise draws; see sullivan_draw.h.
#include "tools/gsrun/sullivan_draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zev::gsrun {

// Draws correlated noise, adds it to the normal scores and turns the noisy scores into ranks that
// say which value each record receives. MakeBasis prepares what all draws share, Draw makes one
// draw from a seed, and ChooseDraw repeats it until the criteria are met or the draws run out.
// Random numbers are taken on one thread in record order, and only later column work is spread
// over threads, so basis and seed fix the result.
double Uniform(Random15& gen) {
  const double a = gen.Next();
  const double b = gen.Next();
  return (32768.0 * a + b + 0.5) / 1073741824.0;
}

// Box-Muller: two uniforms give two independent normals, the cosine one returned now and the sine
// one on the next call. Changing that order changes what a kept seed reproduces.
double NormalStream::Next() {
  if (hasSpare_) {
    hasSpare_ = false;
    return spare_;
  }
  // u1 lies in (0, 1): the radius is finite and above 0.
  const double u1 = Uniform(gen_);
  const double u2 = Uniform(gen_);
  const double radius = std::sqrt(-2 * std::log(u1));
  const double angle = 2 * M_PI * u2;
  spare_ = radius * std::sin(angle);
  hasSpare_ = true;
  return radius * std::cos(angle);
}

// The sign is kept and e must not be 0; Draw handles that case itself. With p1 = 0.5 and p2 = 1,
// an e of -0.125 doubles twice to -0.5.
double RaiseToMinimum(double e, double p1, double p2) {
  if (!(std::fabs(e) < p1)) return e;
  const double q = 1 + p2;
  if (q > 1) {
    // Many factors (a tiny e, or a factor near 1) are taken in one power,
    // leaving a few to multiply one by one, so no loop runs long.
    const double needed = std::log(p1 / std::fabs(e)) / std::log(q);
    // With needed = 100 the power takes 68 factors and leaves about 32 to the loop.
    if (needed > 64) e *= std::pow(q, std::floor(needed) - 32);
    for (int i = 0; i < 256 && std::fabs(e) < p1; ++i) e *= q;
  }
  // A factor that rounds to 1 never gets there: take the limit.
  if (std::fabs(e) < p1) e = std::copysign(p1, e);
  return e;
}

DrawBasis MakeBasis(std::vector<std::vector<double>> z, const double p[5]) {
  DrawBasis basis;
  for (int i = 0; i < 5; ++i) basis.p[i] = p[i];
  const size_t m = z.size();
  // A sorted copy; z itself must stay in record order for the covariances below and for Draw.
  basis.sortedZ = z;
  ForEachColumn(m, [&](size_t c) { std::sort(basis.sortedZ[c].begin(), basis.sortedZ[c].end()); });
  basis.corrZ = Matrix(m);
  Matrix cov(m);
  for (size_t a = 0; a < m; ++a) {
    for (size_t b = 0; b <= a; ++b) {
      cov.at(a, b) = cov.at(b, a) = Covariance(z[a], z[b]);
      basis.corrZ.at(a, b) = basis.corrZ.at(b, a) = a == b ? 1.0 : Correlation(z[a], z[b]);
    }
  }
  if (!Cholesky(cov, basis.l)) {
    basis.diagonalFallback = true;
    basis.l = Matrix(m);
    // Each column's noise then uses only its own normal; the max keeps the root defined.
    for (size_t a = 0; a < m; ++a) basis.l.at(a, a) = std::sqrt(std::max(0.0, cov.at(a, a)));
  }
  basis.z = std::move(z);
  return basis;
}

// 0 when both limits hold. Spread 0.3 against 0.1 and delta 0.05 against 0.02 give 0.2 + 0.03 =
// 0.23.
double DrawResult::Miss(const double p[5]) const {
  return std::max(0.0, spread - p[3]) + std::max(0.0, delta - p[4]);
}

DrawResult Draw(const DrawBasis& basis, uint32_t seed) {
  const size_t m = basis.z.size();
  const size_t n = m == 0 ? 0 : basis.z[0].size();
  // The factor has the scores' covariance, so scaling by the root of p0 gives noise p0 times that
  // covariance.
  const double scale = std::sqrt(basis.p[0]);
  const double p1 = basis.p[1];
  const double p2 = basis.p[2];
  NormalStream normals(seed);
  std::vector<std::vector<double>> zStar(m, std::vector<double>(n));
  std::vector<double> g(m), e(m);
  for (size_t r = 0; r < n; ++r) {
    // A record whose noise is exactly 0 somewhere draws its vector again.
    for (int attempt = 0;; ++attempt) {
      for (size_t k = 0; k < m; ++k) g[k] = normals.Next();
      bool zero = false;
      for (size_t k = 0; k < m; ++k) {
        double s = 0;
        for (size_t j = 0; j <= k; ++j) s += basis.l.at(k, j) * g[j];
        e[k] = scale * s;
        zero = zero || e[k] == 0;
      }
      // Gives up after 100 vectors, as with p0 = 0, where every noise is 0; remaining zeros become
      // p1 below.
      if (!zero || attempt == 99) break;
    }
    for (size_t k = 0; k < m; ++k) {
      const double noise = e[k] == 0 ? p1 : RaiseToMinimum(e[k], p1, p2);
      zStar[k][r] = basis.z[k][r] + noise;
    }
  }
  DrawResult result;
  result.rank.assign(m, {});
  std::vector<std::vector<double>> w(m, std::vector<double>(n));
  result.rho.resize(m);
  ForEachColumn(m, [&](size_t k) {
    const std::vector<uint32_t> order = SortedOrder(zStar[k]);
    // Swapping with an empty vector frees the column's memory at once.
    std::vector<double>().swap(zStar[k]);
    std::vector<uint32_t>& rank = result.rank[k];
    rank.resize(n);
    // Inverts the order: {2, 0, 1} becomes ranks {1, 2, 0}.
    for (size_t i = 0; i < n; ++i) rank[order[i]] = static_cast<uint32_t>(i);
    for (size_t r = 0; r < n; ++r) w[k][r] = basis.sortedZ[k][rank[r]];
    result.rho[k] = Correlation(basis.z[k], w[k]);
  });
  // Without columns there is no minimum or maximum to dereference.
  if (m > 0) {
    const auto [lo, hi] = std::minmax_element(result.rho.begin(), result.rho.end());
    result.spread = *hi - *lo;
  }
  // The pairs' correlations, each on its own thread, then the largest
  // difference in pair order.
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t a = 0; a < m; ++a) {
    for (size_t b = 0; b < a; ++b) pairs.emplace_back(a, b);
  }
  std::vector<double> differences(pairs.size());
  ForEachColumn(pairs.size(), [&](size_t p) {
    const auto [a, b] = pairs[p];
    differences[p] = std::fabs(Correlation(w[a], w[b]) - basis.corrZ.at(a, b));
  });
  for (double d : differences) result.delta = std::max(result.delta, d);
  return result;
}

DrawChoice ChooseDraw(const DrawBasis& basis, uint32_t seed, int32_t maxDraws) {
  Random15 seeds(seed);
  DrawChoice choice;
  double bestMiss = 0;
  for (int32_t d = 0; d < maxDraws; ++d) {
    const uint32_t a = static_cast<uint32_t>(seeds.Next());
    const uint32_t b = static_cast<uint32_t>(seeds.Next());
    const uint32_t drawSeed = a * 32768u + b;
    DrawResult result = Draw(basis, drawSeed);
    choice.draws = d + 1;
    if (result.Meets(basis.p)) {
      choice.seed = drawSeed;
      choice.met = true;
      choice.result = std::move(result);
      return choice;
    }
    const double miss = result.Miss(basis.p);
    // The first draw is taken whatever its miss; later ones must be strictly better, so a tie
    // keeps the earlier draw.
    if (d == 0 || miss < bestMiss) {
      bestMiss = miss;
      choice.seed = drawSeed;
      choice.result = std::move(result);
    }
  }
  return choice;
}

}  // namespace zev::gsrun
