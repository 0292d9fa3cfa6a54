// Data for the comparisons of fast and plain routines. Ties are where
// shortcuts go wrong (equal distances, equal values on both sides of a cut),
// so most kinds draw from a few distinct values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "tavelorn/data_matrix.h"

namespace zev::tavelorn::test {

enum class Kind {
  kFewValues,    // integers 0..3
  kInts20,       // integers 0..20
  kRuns,         // constant runs of random length, values 0..5
  kReals,        // distinct reals
  kSortedTies,   // integers 0..20 ascending
  kReverseTies,  // integers 0..20 descending
  kMostlyZero,   // 80 % zeros, the rest 1..3
};

inline const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kFewValues: return "FewValues";
    case Kind::kInts20: return "Ints20";
    case Kind::kRuns: return "Runs";
    case Kind::kReals: return "Reals";
    case Kind::kSortedTies: return "SortedTies";
    case Kind::kReverseTies: return "ReverseTies";
    case Kind::kMostlyZero: return "MostlyZero";
  }
  return "?";
}

inline std::vector<double> MakeColumn(int64_t n, Kind kind, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<double> v(n);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  switch (kind) {
    case Kind::kFewValues:
      for (auto& x : v) x = pick(0, 3);
      break;
    case Kind::kInts20:
    case Kind::kSortedTies:
    case Kind::kReverseTies:
      for (auto& x : v) x = pick(0, 20);
      if (kind == Kind::kSortedTies) std::sort(v.begin(), v.end());
      if (kind == Kind::kReverseTies) std::sort(v.rbegin(), v.rend());
      break;
    case Kind::kRuns:
      for (int64_t i = 0; i < n;) {
        const double value = pick(0, 5);
        for (int len = pick(1, 12); len > 0 && i < n; --len) v[i++] = value;
      }
      break;
    case Kind::kReals:
      for (auto& x : v) x = std::uniform_real_distribution<double>(-50.0, 50.0)(gen);
      break;
    case Kind::kMostlyZero:
      for (auto& x : v) x = pick(0, 9) < 8 ? 0.0 : pick(1, 3);
      break;
  }
  return v;
}

// A rows x cols matrix, each column of the kind with its own seed; a
// constant column is given one differing value so that it can be
// standardised.
inline DataMatrix MakeMatrix(int64_t rows, int32_t cols, Kind kind, uint32_t seed) {
  DataMatrix m;
  m.Resize(rows, cols);
  for (int32_t c = 0; c < cols; ++c) {
    std::vector<double> v = MakeColumn(rows, kind, seed * 31 + c);
    if (rows > 1 && std::all_of(v.begin(), v.end(), [&](double x) { return x == v[0]; })) {
      v[rows / 2] += 1.0;
    }
    for (int64_t r = 0; r < rows; ++r) m.At(r, c) = v[r];
  }
  return m;
}

inline DataMatrix FromRows(const std::vector<std::vector<double>>& rows) {
  DataMatrix m;
  m.Resize(static_cast<int64_t>(rows.size()), rows.empty() ? 0 : static_cast<int32_t>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) m.At(r, c) = rows[r][c];
  }
  return m;
}

// Bit-for-bit equality of two matrices (NaN patterns and signed zeros included).
inline bool SameBits(const DataMatrix& a, const DataMatrix& b) {
  return a.rows == b.rows && a.cols == b.cols && a.values.size() == b.values.size() &&
         (a.values.empty() ||
          std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)) == 0);
}

// Collects the progress values a routine reports.
struct ProgressLog {
  std::vector<int16_t> values;
  std::function<void(int16_t)> Fn() {
    return [this](int16_t p) { values.push_back(p); };
  }
};

}  // namespace zev::tavelorn::test
