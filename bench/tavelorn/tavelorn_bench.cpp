// Benchmark of the microaggregation heuristic, the optimal univariate method
// and rank swapping on matrices filled by the project generator with a fixed
// seed, without progress sinks. One line per case: routine, n, k or Perc,
// data kind, seconds, records per second. The plain heuristic (the tests'
// reference) runs once beside the fast one at 10^5 x 3, k = 3.
//
// Usage: tavelorn_bench [--large]   (--large adds the heuristic at 10^6)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/random15.h"
#include "tavelorn/microaggregate.h"
#include "tavelorn/optimal_univariate.h"
#include "tavelorn/rank_swap.h"
#include "tests/tavelorn/reference/plain_routines.h"

namespace {

using zev::Random15;
using zev::tavelorn::DataMatrix;

// The sorted and descending kinds hold the same draws as kReals and kInts20, because Make sorts
// after drawing; their cases differ in order alone.
enum class Kind { kReals, kSortedReals, kInts20, kInts20Descending, kZeros60 };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kReals: return "uniform reals";
    case Kind::kSortedReals: return "sorted reals";
    case Kind::kInts20: return "integers 0..20";
    case Kind::kInts20Descending: return "integers 0..20 descending";
    case Kind::kZeros60: return "60% zeros";
  }
  return "?";
}

// A real in [0, 1) from three draws of the generator.
double Real(Random15& random) {
  // The draws are separate declarators because these are evaluated left to right; three calls
  // inside one arithmetic expression would have no fixed order.
  const double a = random.Next(), b = random.Next(), c = random.Next();
  // The divisor is 2^45. Draws of at most 32767 give a numerator of at most 2^45 - 1, so the
  // result stays below 1, and a double holds all 45 bits exactly.
  return ((a * 32768.0 + b) * 32768.0 + c) / 35184372088832.0;
}

// Restarts the generator from one seed, so equal arguments give equal matrices and runs with
// different k see the same data. The generator runs on from column to column, so a later column
// does not restart the same sequence; sorting is done per column.
DataMatrix Make(int64_t n, int32_t cols, Kind kind) {
  Random15 random(20240601);
  DataMatrix m;
  m.Resize(n, cols);
  for (int32_t c = 0; c < cols; ++c) {
    std::vector<double> v(n);
    for (auto& x : v) {
      switch (kind) {
        case Kind::kReals:
        case Kind::kSortedReals: x = Real(random); break;
        case Kind::kInts20:
        case Kind::kInts20Descending: x = random.Next() % 21; break;
        // Residues 0 to 5 of 10 give the zero. Real is called for the other four alone, so a zero
        // uses one draw and a real four.
        case Kind::kZeros60: x = random.Next() % 10 < 6 ? 0.0 : Real(random); break;
      }
    }
    if (kind == Kind::kSortedReals) std::sort(v.begin(), v.end());
    if (kind == Kind::kInts20Descending) std::sort(v.rbegin(), v.rend());
    for (int64_t r = 0; r < n; ++r) m.At(r, c) = v[r];
  }
  return m;
}

// Times what run does and nothing else, so callers build their matrix before the call.
double Time(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* routine, int64_t n, const std::string& param, Kind kind, double sec) {
  std::printf("%-22s n=%-8lld %-9s %-26s %9.3f s %12.0f records/s\n", routine,
              static_cast<long long>(n), param.c_str(), KindName(kind), sec, n / sec);
  // Flushed per case, so finished lines show during long runs even when the output goes to a pipe.
  std::fflush(stdout);
}

double Heuristic(int64_t n, int32_t cols, int32_t k, Kind kind, bool plain) {
  DataMatrix m = Make(n, cols, kind);
  int32_t size = 0;
  int32_t result = 0;
  const double sec = Time([&] {
    result = plain ? zev::tavelorn::plain::MicroAggregate(m, k, 1, &size, nullptr, 0, {})
                   : zev::tavelorn::MicroAggregate(m, k, 1, &size, nullptr, 0, {});
  });
  if (result != 1) std::printf("  (refused: %d)\n", result);
  Report(plain ? "MicroAggregate plain" : "MicroAggregate", n, "k=" + std::to_string(k) +
         " c=" + std::to_string(cols), kind, sec);
  return sec;
}

}  // namespace

int main(int argc, char** argv) {
  const bool large = argc > 1 && std::strcmp(argv[1], "--large") == 0;

  // The fast heuristic against the plain one, same data, same output.
  {
    DataMatrix fast = Make(100000, 3, Kind::kReals);
    // Copied before the timed call, since MicroAggregate leaves its output in the matrix; a later
    // copy would hand the plain routine processed data.
    DataMatrix plain = fast;
    int32_t size = 0;
    const double fast_sec =
        Time([&] { zev::tavelorn::MicroAggregate(fast, 3, 1, &size, nullptr, 0, {}); });
    Report("MicroAggregate", 100000, "k=3 c=3", Kind::kReals, fast_sec);
    const double plain_sec =
        Time([&] { zev::tavelorn::plain::MicroAggregate(plain, 3, 1, &size, nullptr, 0, {}); });
    Report("MicroAggregate plain", 100000, "k=3 c=3", Kind::kReals, plain_sec);
    // Compares the doubles exactly, so a last-bit deviation already prints DIFFERENT. The exit
    // code stays 0 either way.
    std::printf("  speed-up %.1fx, output %s\n", plain_sec / fast_sec,
                fast.values == plain.values ? "identical" : "DIFFERENT");
  }

  std::vector<int64_t> heuristic_sizes{10000, 100000};
  if (large) heuristic_sizes.push_back(1000000);
  for (int64_t n : heuristic_sizes) {
    for (Kind kind : {Kind::kReals, Kind::kInts20}) {
      for (int32_t k : {3, 10}) Heuristic(n, 5, k, kind, false);
    }
  }

  for (int64_t n : {10000, 100000, 1000000}) {
    for (Kind kind : {Kind::kReals, Kind::kSortedReals, Kind::kInts20, Kind::kZeros60}) {
      for (int32_t k : {3, 100}) {
        // Built anew for each k and outside the timing, so no run starts from the output of the
        // one before.
        DataMatrix m = Make(n, 1, kind);
        const double sec = Time([&] { zev::tavelorn::OptimalUnivariate(m, k, {}); });
        Report("OptimalUnivariate", n, "k=" + std::to_string(k), kind, sec);
      }
    }
  }

  for (int64_t n : {10000, 100000, 1000000}) {
    for (Kind kind : {Kind::kReals, Kind::kSortedReals, Kind::kInts20Descending}) {
      for (int32_t perc : {15, 100}) {
        DataMatrix m = Make(n, 1, kind);
        // Generator and seed source are new in each case, so neither carries state over from the
        // case before.
        Random15 random;
        zev::SeedSource seeds;
        seeds.Fix(7);
        const double sec = Time([&] { zev::tavelorn::RankSwap(m, perc, random, seeds); });
        Report("RankSwap", n, "Perc=" + std::to_string(perc), kind, sec);
      }
    }
  }
  return 0;
}
