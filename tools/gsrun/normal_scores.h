// The statistics of gsrun's masking: midranks, normal scores, Pearson
// correlations and the Cholesky factor of a covariance matrix.
//
// A batch holds up to a million records of a handful of columns, so every
// routine works on one column (a contiguous vector) at a time and sorts at
// most once per column, and the columns are spread over threads;
// matrices are NCont x NCont and tiny.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace zev::gsrun {

// Phi^-1(p) for 0 < p < 1, accurate to about 1e-15 (a rational first guess
// refined by one Halley step on erfc).
double InverseNormal(double p);

// The midranks of values (1-based; tied values share the mean of their
// ranks), in the order of values.
std::vector<double> MidRanks(const std::vector<double>& values);

// Normal scores Phi^-1((R - 0.5) / B) of the midranks R of values (B = size).
std::vector<double> NormalScores(const std::vector<double>& values);

// True when every value equals the first (an empty column too).
bool IsConstant(const std::vector<double>& values);

// Pearson correlation of two columns of equal size; 0 when either has no
// spread.
double Correlation(const std::vector<double>& a, const std::vector<double>& b);

// Covariance (divisor size - 1) of two columns of equal size, at least two
// values.
double Covariance(const std::vector<double>& a, const std::vector<double>& b);

// Row-major square matrix.
struct Matrix {
  size_t n = 0;
  std::vector<double> a;  // a[i * n + j]
  explicit Matrix(size_t size = 0) : n(size), a(size * size, 0.0) {}
  double& at(size_t i, size_t j) { return a[i * n + j]; }
  double at(size_t i, size_t j) const { return a[i * n + j]; }
};

// The lower Cholesky factor L of c (c = L L^T). False when a pivot is at most
// 1e-12 times the largest diagonal element of c (not positive definite); L is
// then left undefined.
bool Cholesky(const Matrix& c, Matrix& l);

// The order of values by value, ties by index (a stable sort of 0..size-1).
std::vector<uint32_t> SortedOrder(const std::vector<double>& values);

// Runs work(c) for every column c below count, on up to PassThreads()
// threads (ZEV_THREADS=1: the calling thread alone), and returns when all are
// done. Each call writes only what belongs to its column, so the results are
// those of one thread. Throws std::bad_alloc when a call threw.
void ForEachColumn(size_t count, const std::function<void(size_t)>& work);

}  // namespace zev::gsrun
