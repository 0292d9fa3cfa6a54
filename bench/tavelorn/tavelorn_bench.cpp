// Benchmark of the column sort, the microaggregation heuristic, the optimal
// univariate method and rank swapping on data drawn from the project
// generator with a fixed seed, without progress sinks.
//
// The column sort and the heuristic run beside their previous routines on
// the same data (the sort's kept in tests/tavelorn/reference/; the
// heuristic's is the library's scan way, forced on every block): each line
// gives both times, their ratio, the peak memory each took beyond what the
// process held before it, and "identical" once the outputs compared equal
// byte for byte. The previous routines take minutes on some inputs at 10^6;
// those comparisons run only with --large.
//
// Usage: tavelorn_bench [--large] [sort] [heuristic] [univariate]
//   (no section named: all three)
//        tavelorn_bench crossover   (the tree forced on at small sizes)
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "engine/runtime/random15.h"
#include "tavelorn/heuristic_grouping.h"
#include "tavelorn/microaggregate.h"
#include "tavelorn/optimal_univariate.h"
#include "tavelorn/rank_swap.h"
#include "tavelorn/sort_values.h"
#include "tests/tavelorn/reference/current_routines.h"
#include "tests/tavelorn/reference/plain_routines.h"

namespace {

using zev::Random15;
using zev::tavelorn::DataMatrix;

// A real in [0, 1) from three draws of the generator.
double Real(Random15& random) {
  // The draws are separate declarators because these are evaluated left to right; three calls
  // inside one arithmetic expression would have no fixed order.
  const double a = random.Next(), b = random.Next(), c = random.Next();
  // The divisor is 2^45. Draws of at most 32767 give a numerator of at most 2^45 - 1, so the
  // result stays below 1, and a double holds all 45 bits exactly.
  return ((a * 32768.0 + b) * 32768.0 + c) / 35184372088832.0;
}

int64_t Below(Random15& random, int64_t n) {
  return ((static_cast<int64_t>(random.Next()) << 15) | random.Next()) % n;
}

// Times what run does and nothing else, so callers build their matrix before the call.
double Time(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Memory: the kernel's peak resident size is reset before a routine, so
// the peak after it less the size before is what the routine took.
double ReadStatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0) return std::stod(line.substr(length + 1)) / 1024.0;
  }
  return 0.0;
}

struct Measured {
  double seconds = 0.0;
  double peak_mib = 0.0;  // beyond the resident size before the run
};

Measured Measure(const std::function<void()>& run) {
  malloc_trim(0);  // so that pages freed by an earlier run count again
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const double before = ReadStatusMiB("VmRSS:");
  Measured m;
  m.seconds = Time(run);
  m.peak_mib = std::max(0.0, ReadStatusMiB("VmHWM:") - before);
  return m;
}

void PrintPair(const char* routine, const std::string& what, const Measured& fast,
               const Measured* previous, bool identical) {
  if (previous == nullptr) {
    std::printf("%-18s %-44s fast %8.3f s %7.0f MiB   (previous not run)\n", routine,
                what.c_str(), fast.seconds, fast.peak_mib);
  } else {
    std::printf("%-18s %-44s fast %8.3f s %7.0f MiB   previous %8.3f s %7.0f MiB   %7.1fx  %s\n",
                routine, what.c_str(), fast.seconds, fast.peak_mib, previous->seconds,
                previous->peak_mib, previous->seconds / fast.seconds,
                identical ? "identical" : "DIFFERENT");
  }
  std::fflush(stdout);
}

// ---- Column sort ----

enum class Column {
  kRandom2, kRandom3, kRandom10, kRandom21, kRandom100, kBlocks100, kAlternating100,
  kZeros60, kDistinct
};

const char* ColumnName(Column c) {
  switch (c) {
    case Column::kRandom2: return "2 values, random order";
    case Column::kRandom3: return "3 values, random order";
    case Column::kRandom10: return "10 values, random order";
    case Column::kRandom21: return "21 values, random order";
    case Column::kRandom100: return "100 values, random order";
    case Column::kBlocks100: return "100 values in blocks";
    case Column::kAlternating100: return "100 values alternating";
    case Column::kZeros60: return "60% zeros, rest distinct";
    case Column::kDistinct: return "all distinct";
  }
  return "?";
}

// Whether the previous sort finishes within seconds at 10^6.
bool PreviousIsQuick(Column c) {
  return c == Column::kZeros60 || c == Column::kDistinct || c == Column::kRandom100 ||
         c == Column::kBlocks100 || c == Column::kAlternating100;
}

std::vector<double> MakeColumn(int64_t n, Column kind) {
  Random15 random(20240601);
  std::vector<double> v(n);
  auto few = [&](int64_t values) {
    for (auto& x : v) x = static_cast<double>(Below(random, values));
  };
  switch (kind) {
    case Column::kRandom2: few(2); break;
    case Column::kRandom3: few(3); break;
    case Column::kRandom10: few(10); break;
    case Column::kRandom21: few(21); break;
    case Column::kRandom100: few(100); break;
    case Column::kBlocks100:
      for (int64_t i = 0; i < n;) {
        const double value = static_cast<double>(Below(random, 100));
        for (int64_t len = 1 + Below(random, 50); len > 0 && i < n; --len) v[i++] = value;
      }
      break;
    case Column::kAlternating100:
      for (int64_t i = 0; i < n; ++i) {
        v[i] = i % 2 == 0 ? static_cast<double>(Below(random, 50))
                          : static_cast<double>(50 + Below(random, 50));
      }
      break;
    case Column::kZeros60:
      for (auto& x : v) x = Below(random, 10) < 6 ? 0.0 : Real(random);
      break;
    case Column::kDistinct:
      for (auto& x : v) x = Real(random);
      break;
  }
  return v;
}

void BenchSort(int64_t n, Column kind, bool large) {
  const std::vector<double> column = MakeColumn(n, kind);
  std::vector<double> fast_values = column;
  std::vector<int64_t> fast_recs(n);
  std::iota(fast_recs.begin(), fast_recs.end(), 0);
  std::vector<double> previous_values = fast_values;
  std::vector<int64_t> previous_recs = fast_recs;
  const Measured fast = Measure([&] {
    zev::tavelorn::SortValuesWithIndex(fast_values.data(), fast_recs.data(), 0, n - 1);
  });
  const std::string what = "n=" + std::to_string(n) + " " + ColumnName(kind);
  if (n > 100000 && !large && !PreviousIsQuick(kind)) {
    PrintPair("SortValuesWithIndex", what, fast, nullptr, false);
    return;
  }
  const Measured previous = Measure([&] {
    zev::tavelorn::current::SortValuesWithIndex(previous_values.data(), previous_recs.data(), 0,
                                                n - 1);
  });
  const bool identical =
      fast_recs == previous_recs &&
      std::memcmp(fast_values.data(), previous_values.data(), n * sizeof(double)) == 0;
  PrintPair("SortValuesWithIndex", what, fast, &previous, identical);
}

// ---- Optimal univariate and rank swapping on the same columns ----

DataMatrix ColumnMatrix(int64_t n, Column kind) {
  DataMatrix m;
  m.Resize(n, 1);
  m.values = MakeColumn(n, kind);
  return m;
}

void BenchUnivariate(int64_t n) {
  for (Column kind : {Column::kDistinct, Column::kRandom2, Column::kRandom3, Column::kRandom10,
                      Column::kRandom21, Column::kRandom100, Column::kBlocks100,
                      Column::kAlternating100, Column::kZeros60}) {
    for (int32_t k : {3, 100}) {
      DataMatrix m = ColumnMatrix(n, kind);
      const Measured run = Measure([&] { zev::tavelorn::OptimalUnivariate(m, k, {}); });
      std::printf("%-18s n=%-8lld k=%-4d %-28s %8.3f s %7.0f MiB\n", "OptimalUnivariate",
                  static_cast<long long>(n), k, ColumnName(kind), run.seconds, run.peak_mib);
    }
    for (int32_t perc : {15, 100}) {
      DataMatrix m = ColumnMatrix(n, kind);
      Random15 random;
      zev::SeedSource seeds;
      seeds.Fix(7);
      const Measured run = Measure([&] { zev::tavelorn::RankSwap(m, perc, random, seeds); });
      std::printf("%-18s n=%-8lld P=%-4d %-28s %8.3f s %7.0f MiB\n", "RankSwap",
                  static_cast<long long>(n), perc, ColumnName(kind), run.seconds, run.peak_mib);
    }
    std::fflush(stdout);
  }
}

// ---- The multivariate heuristic ----

enum class Kind { kReals, kInts20, kInts2 };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kReals: return "uniform reals";
    case Kind::kInts20: return "integers 0..20";
    case Kind::kInts2: return "integers 0..2";
  }
  return "?";
}

DataMatrix Make(int64_t n, int32_t cols, Kind kind) {
  Random15 random(20240601);
  DataMatrix m;
  m.Resize(n, cols);
  for (int32_t c = 0; c < cols; ++c) {
    for (int64_t r = 0; r < n; ++r) {
      switch (kind) {
        case Kind::kReals: m.At(r, c) = Real(random); break;
        case Kind::kInts20: m.At(r, c) = random.Next() % 21; break;
        case Kind::kInts2: m.At(r, c) = random.Next() % 3; break;
      }
    }
  }
  return m;
}

// The library's tuning, put back after each run of the previous routine.
zev::tavelorn::GroupingIndexTuning library_tuning;

void BenchHeuristic(int64_t n, int32_t cols, int32_t k, Kind kind, bool with_previous) {
  const DataMatrix input = Make(n, cols, kind);
  DataMatrix fast = input;
  int32_t size = 0;
  const Measured fast_run =
      Measure([&] { zev::tavelorn::MicroAggregate(fast, k, 1, &size, nullptr, 0, {}); });
  const std::string what = "n=" + std::to_string(n) + " c=" + std::to_string(cols) +
                           " k=" + std::to_string(k) + " " + KindName(kind);
  if (!with_previous) {
    PrintPair("MicroAggregate", what, fast_run, nullptr, false);
    return;
  }
  DataMatrix previous = input;
  zev::tavelorn::GroupingIndexTuning scans;
  scans.maximum_columns = 0;
  zev::tavelorn::SetGroupingIndexTuning(scans);
  const Measured previous_run =
      Measure([&] { zev::tavelorn::MicroAggregate(previous, k, 1, &size, nullptr, 0, {}); });
  zev::tavelorn::SetGroupingIndexTuning(library_tuning);
  const bool identical =
      std::memcmp(fast.values.data(), previous.values.data(),
                  fast.values.size() * sizeof(double)) == 0;
  PrintPair("MicroAggregate", what, fast_run, &previous_run, identical);
}

// Where the tree starts to pay: the library with the tree forced on
// against the previous routine at small sizes.
void BenchCrossover() {
  library_tuning.minimum_rows = 0;
  library_tuning.minimum_rows_over_three_columns = 0;
  library_tuning.maximum_columns = 8;
  library_tuning.maximum_rows_per_tuple = int64_t{1} << 40;
  zev::tavelorn::SetGroupingIndexTuning(library_tuning);
  for (int32_t cols : {3, 5, 6}) {
    for (int64_t n : {1000, 2000, 4000, 8000, 16000}) {
      for (int rep = 0; rep < 3; ++rep) BenchHeuristic(n, cols, 3, Kind::kReals, true);
    }
  }
  library_tuning = zev::tavelorn::GroupingIndexTuning{};
  zev::tavelorn::SetGroupingIndexTuning(library_tuning);
}

}  // namespace

int main(int argc, char** argv) {
  bool large = false;
  bool sort = false, heuristic = false, univariate = false, crossover = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--large") == 0) large = true;
    if (std::strcmp(argv[i], "sort") == 0) sort = true;
    if (std::strcmp(argv[i], "heuristic") == 0) heuristic = true;
    if (std::strcmp(argv[i], "univariate") == 0) univariate = true;
    if (std::strcmp(argv[i], "crossover") == 0) crossover = true;
  }
  if (crossover) {
    BenchCrossover();
    return 0;
  }
  if (!sort && !heuristic && !univariate) sort = heuristic = univariate = true;

  if (sort) {
    for (int64_t n : {100000, 1000000}) {
      for (Column kind : {Column::kRandom2, Column::kRandom3, Column::kRandom10,
                          Column::kRandom21, Column::kRandom100, Column::kBlocks100,
                          Column::kAlternating100, Column::kZeros60, Column::kDistinct}) {
        BenchSort(n, kind, large);
      }
    }
  }
  if (univariate) BenchUnivariate(1000000);
  if (heuristic) {
    BenchHeuristic(100000, 3, 3, Kind::kReals, true);
    BenchHeuristic(100000, 3, 3, Kind::kInts20, true);
    BenchHeuristic(100000, 3, 3, Kind::kInts2, true);
    for (int32_t k : {3, 10}) {
      BenchHeuristic(100000, 5, k, Kind::kReals, true);
      BenchHeuristic(100000, 5, k, Kind::kInts20, true);
    }
    for (int32_t cols : {3, 5}) {
      for (int32_t k : {3, 10}) {
        for (Kind kind : {Kind::kReals, Kind::kInts20}) {
          BenchHeuristic(1000000, cols, k, kind, large && cols == 3 && k == 3);
        }
      }
    }
  }
  return 0;
}
