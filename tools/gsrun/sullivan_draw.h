// One draw of Sullivan's correlated noise in normal scores, and the choice
// among draws.
//
// A draw works on the non-constant columns only: per record a vector g of
// standard normals (Box-Muller, in record and column order, from its own
// generator), the noise e = sqrt(p0) * L g, each e raised to at least p1 in
// size by factors 1 + p2, and z* = z + e. Per column the records in order of
// z* (ties by record number) get the target ranks, and rank i the i-th
// smallest score of the column. A draw's generator is seeded by the draw's
// seed alone, so step 3 replays the draw that step 2 kept from its seed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/random15.h"
#include "tools/gsrun/normal_scores.h"

namespace zev::gsrun {

// What every draw of a batch shares.
struct DrawBasis {
  std::vector<std::vector<double>> z;        // normal scores per non-constant column
  std::vector<std::vector<double>> sortedZ;  // the same, ascending
  Matrix corrZ;                              // correlations of z
  Matrix l;                                  // noise factor (Cholesky, or the diagonal)
  bool diagonalFallback = false;             // the covariance was not positive definite
  double p[5] = {0, 0, 0, 0, 0};             // the parameters p0..p4
};

// Builds the basis from the scores of the non-constant columns.
DrawBasis MakeBasis(std::vector<std::vector<double>> z, const double p[5]);

struct DrawResult {
  std::vector<std::vector<uint32_t>> rank;  // 0-based target rank per column and record
  std::vector<double> rho;                  // corr(z_j, w_j) per column
  double spread = 0;                        // max rho - min rho
  double delta = 0;                         // largest |corr(w) - corr(z)| over column pairs
  bool Meets(const double p[5]) const { return spread <= p[3] && delta <= p[4]; }
  // How far the draw misses the criteria: (spread - p3)+ + (delta - p4)+.
  double Miss(const double p[5]) const;
};

// One draw with its generator seeded by seed.
DrawResult Draw(const DrawBasis& basis, uint32_t seed);

// e raised in size by factors 1 + p2 until |e| >= p1 (e not 0).
double RaiseToMinimum(double e, double p1, double p2);

// A uniform draw (32768 a + b + 0.5) / 2^30 from two draws a, b.
double Uniform(Random15& gen);

// Standard normals by Box-Muller, both of each pair used in turn.
class NormalStream {
 public:
  explicit NormalStream(uint32_t seed) : gen_(seed) {}
  double Next();

 private:
  Random15 gen_;
  double spare_ = 0;
  bool hasSpare_ = false;
};

// Step 2's choice: the first of at most maxDraws draws that meets the
// criteria, else the one that misses them least (the first on ties). The
// draw seeds are taken from a generator seeded by seed, two draws each.
struct DrawChoice {
  uint32_t seed = 0;   // the kept draw's seed
  int32_t draws = 0;   // draws made
  bool met = false;    // the kept draw meets the criteria
  DrawResult result;   // the kept draw
};
DrawChoice ChooseDraw(const DrawBasis& basis, uint32_t seed, int32_t maxDraws = 100);

}  // namespace zev::gsrun
