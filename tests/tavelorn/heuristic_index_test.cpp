// The multivariate heuristic through the row tree against the routine as
// it was (full scans on worker threads, still the library's way for blocks
// the tree does not pay for) and the plain step-by-step build: output bits,
// result and progress must be the same for every input, and the choice
// between tree and scans must never show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tavelorn/heuristic_grouping.h"
#include "tavelorn/microaggregate.h"
#include "tavelorn/worker_pool.h"
#include "tests/tavelorn/reference/plain_routines.h"
#include "tests/tavelorn/test_matrices.h"

namespace zev::tavelorn {
namespace {

// Every block goes through the tree, whatever its size and shape.
GroupingIndexTuning Always() {
  GroupingIndexTuning tuning;
  tuning.minimum_rows = 0;
  tuning.minimum_rows_over_three_columns = 0;
  tuning.maximum_columns = 8;
  tuning.maximum_rows_per_tuple = int64_t{1} << 40;
  return tuning;
}

// The tuning under test, put back once a scanned run is done.
GroupingIndexTuning tuning_under_test;
GroupingIndexCounts* counts_under_test = nullptr;

void UseTuning(const GroupingIndexTuning& tuning, GroupingIndexCounts* counts) {
  tuning_under_test = tuning;
  counts_under_test = counts;
  SetGroupingIndexTuning(tuning, counts);
}

// While one lives, no block may use the tree: the library then scans every
// block, which is the routine as it was before the tree.
class ScansOnly {
 public:
  ScansOnly() {
    GroupingIndexTuning scans;
    scans.maximum_columns = 0;
    SetGroupingIndexTuning(scans);
  }
  ~ScansOnly() { SetGroupingIndexTuning(tuning_under_test, counts_under_test); }
  ScansOnly(const ScansOnly&) = delete;
  ScansOnly& operator=(const ScansOnly&) = delete;
};

int32_t PreviousMicroAggregate(DataMatrix& matrix, int32_t k, int32_t n_groups,
                               int32_t* column_group_sizes, const int32_t* order,
                               int32_t type_solution, const ProgressFn& progress) {
  ScansOnly scans;
  return MicroAggregate(matrix, k, n_groups, column_group_sizes, order, type_solution, progress);
}

class HeuristicIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTuning(Always(), &counts_); }
  void TearDown() override { UseTuning(GroupingIndexTuning{}, nullptr); }
  GroupingIndexCounts counts_;
};

enum class Data { kReals, kInts20, kInts2, kCoarseZeros, kConstantColumn, kDuplicatedRows };

const char* DataName(Data data) {
  switch (data) {
    case Data::kReals: return "uniform reals";
    case Data::kInts20: return "integers 0..20";
    case Data::kInts2: return "integers 0..2";
    case Data::kCoarseZeros: return "25% zeros, the rest on a 1/8 grid";
    case Data::kConstantColumn: return "a column constant but for one value";
    case Data::kDuplicatedRows: return "rows repeated up to four times";
  }
  return "?";
}

DataMatrix MakeData(int64_t rows, int32_t cols, Data data, uint32_t seed) {
  std::mt19937 gen(seed);
  DataMatrix m;
  m.Resize(rows, cols);
  auto real = [&] { return std::uniform_real_distribution<double>(-10.0, 10.0)(gen); };
  for (int64_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      switch (data) {
        case Data::kReals:
        case Data::kDuplicatedRows: m.At(r, c) = real(); break;
        case Data::kInts20: m.At(r, c) = static_cast<double>(gen() % 21); break;
        case Data::kInts2: m.At(r, c) = static_cast<double>(gen() % 3); break;
        case Data::kCoarseZeros:
          m.At(r, c) = gen() % 4 == 0 ? 0.0 : static_cast<double>(gen() % 81) / 8.0;
          break;
        case Data::kConstantColumn:
          m.At(r, c) = c == 0 ? (r == rows / 2 ? 4.0 : 3.0) : static_cast<double>(gen() % 5);
          break;
      }
    }
  }
  if (data == Data::kDuplicatedRows) {
    for (int64_t r = 1; r < rows; ++r) {
      if (gen() % 4 != 0) {
        const int64_t from = r - 1 - static_cast<int64_t>(gen() % std::min<int64_t>(r, 3));
        for (int32_t c = 0; c < cols; ++c) m.At(r, c) = m.At(from, c);
      }
    }
  }
  return m;
}

struct Outcome {
  DataMatrix matrix;
  int32_t result;
  std::vector<int16_t> progress;
};

template <typename Fn>
Outcome OutcomeOf(const DataMatrix& input, int32_t k, Fn aggregate) {
  Outcome run{input, 0, {}};
  test::ProgressLog log;
  int32_t size = 0;
  run.result = aggregate(run.matrix, k, 1, &size, nullptr, 0, log.Fn());
  run.progress = log.values;
  return run;
}

void ExpectSame(const Outcome& a, const Outcome& b, const std::string& what) {
  ASSERT_EQ(a.result, b.result) << what;
  ASSERT_TRUE(test::SameBits(a.matrix, b.matrix)) << what;
  ASSERT_EQ(a.progress, b.progress) << what;
}

// The plain build scans every row for every pick; it is the reference up to
// this size.
constexpr int64_t kPlainUpTo = 2500;

void ExpectSameAsReferences(int64_t rows, int32_t cols, int32_t k, Data data, uint32_t seed) {
  const DataMatrix input = MakeData(rows, cols, data, seed);
  const std::string what = std::string(DataName(data)) + " n=" + std::to_string(rows) +
                           " cols=" + std::to_string(cols) + " k=" + std::to_string(k) +
                           " seed=" + std::to_string(seed);
  const Outcome fast = OutcomeOf(input, k, MicroAggregate);
  ExpectSame(fast, OutcomeOf(input, k, PreviousMicroAggregate), what + " (previous routine)");
  if (rows <= kPlainUpTo) {
    ExpectSame(fast, OutcomeOf(input, k, plain::MicroAggregate), what + " (plain build)");
  }
}

TEST_F(HeuristicIndexTest, RandomInputsMatchThePreviousRoutineAndThePlainBuild) {
  const Data kinds[] = {Data::kReals,        Data::kInts20,         Data::kInts2,
                        Data::kCoarseZeros,  Data::kConstantColumn, Data::kDuplicatedRows};
  std::mt19937 gen(2026);
  for (int round = 0; round < 120; ++round) {
    // n log-uniform from 1 to 10^4; 10^4 only with the previous routine.
    const int64_t rows = static_cast<int64_t>(
        std::exp(std::uniform_real_distribution<double>(0.0, std::log(10001.0))(gen)));
    const int32_t cols = 1 + static_cast<int32_t>(gen() % 6);
    const int32_t k = 2 + static_cast<int32_t>(gen() % 9);
    const Data data = kinds[round % std::size(kinds)];
    ExpectSameAsReferences(rows, cols, k, data, gen());
  }
  EXPECT_GT(counts_.indexed_blocks, 60);
  EXPECT_GT(counts_.exact_centroids, 0);
  EXPECT_GT(counts_.shell_builds, 0);
}

TEST_F(HeuristicIndexTest, EdgeSizesMatch) {
  // Fewer rows than one pass needs, exactly one pass, and the last group
  // taking 2k-1 rows.
  for (int32_t k : {2, 3, 10}) {
    for (int64_t rows : {int64_t{3}, int64_t{k}, int64_t{2} * k, int64_t{3} * k - 1,
                         int64_t{3} * k, int64_t{4} * k + 1, int64_t{5} * k - 1}) {
      for (Data data : {Data::kReals, Data::kInts2, Data::kDuplicatedRows}) {
        for (int32_t cols : {1, 3}) ExpectSameAsReferences(rows, cols, k, data, 11);
      }
    }
  }
}

TEST_F(HeuristicIndexTest, ColumnGroupsMatch) {
  for (Data data : {Data::kReals, Data::kInts2, Data::kCoarseZeros}) {
    const DataMatrix input = MakeData(900, 5, data, 3);
    const std::vector<int32_t> order{4, 1, 5, 2, 3};
    auto grouped = [&](auto aggregate) {
      Outcome run{input, 0, {}};
      std::vector<int32_t> sizes{2, 3};
      test::ProgressLog log;
      run.result = aggregate(run.matrix, 3, 2, sizes.data(), order.data(), 0, log.Fn());
      run.progress = log.values;
      return run;
    };
    const Outcome fast = grouped(MicroAggregate);
    ExpectSame(fast, grouped(PreviousMicroAggregate), DataName(data));
    ExpectSame(fast, grouped(plain::MicroAggregate), DataName(data));
  }
}

// One block straight through the grouping step, tree against scans; the
// rows' final order and values must match bit for bit.
void ExpectSameGrouping(const std::vector<std::vector<double>>& rows, int32_t k) {
  const int64_t n = static_cast<int64_t>(rows.size());
  const int32_t cols = static_cast<int32_t>(rows[0].size());
  WorkerPool pool(2);
  auto fill = [&](HeuristicGrouping& grouping) {
    for (int64_t r = 0; r < n; ++r) {
      grouping.Records()[r] = r;
      for (int32_t c = 0; c < cols; ++c) grouping.Column(c)[r] = rows[r][c];
    }
  };
  HeuristicGrouping fast(n, cols, k, pool);
  fill(fast);
  fast.Form(cols, 0.0, static_cast<double>(n), {});
  ScansOnly scans;
  HeuristicGrouping previous(n, cols, k, pool);
  fill(previous);
  previous.Form(cols, 0.0, static_cast<double>(n), {});
  ASSERT_EQ(std::vector<int64_t>(fast.Records(), fast.Records() + n),
            std::vector<int64_t>(previous.Records(), previous.Records() + n));
  for (int32_t c = 0; c < cols; ++c) {
    ASSERT_EQ(std::memcmp(fast.Column(c), previous.Column(c), n * sizeof(double)), 0);
  }
}

// Two rival rows on either side of a centroid near zero, one unit in the
// last place apart in distance from the point where they tie: which one is
// farther depends on the centroid's last bits, so the sequential centroid
// must decide. The filler rows cancel in exact arithmetic but not in the
// sequential sum, and the exchanges of every pass change its order.
TEST_F(HeuristicIndexTest, RivalsOneUlpApartAreDecidedByTheSequentialCentroid) {
  for (int32_t cols : {1, 2, 3}) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      std::mt19937 gen(seed);
      std::vector<std::vector<double>> rows;
      for (int i = 0; i < 300; ++i) {
        std::vector<double> row(cols);
        for (auto& x : row) x = std::uniform_real_distribution<double>(-0.3, 0.3)(gen);
        rows.push_back(row);
        for (auto& x : row) x = -x;
        rows.push_back(row);
      }
      std::vector<double> high(cols, 1.0), low(cols, -1.0);
      low[0] = -std::nextafter(1.0, 0.0);
      // Their twins one ulp further out and in keep rivals coming pass after pass.
      std::vector<double> high_out = high, low_in = low;
      high_out[cols - 1] = std::nextafter(1.0, 2.0);
      low_in[cols - 1] = std::nextafter(low_in[cols - 1], 0.0);
      for (const auto& row : {high, low, high_out, low_in}) rows.push_back(row);
      std::shuffle(rows.begin(), rows.end(), gen);
      const int64_t before = counts_.exact_centroids;
      ExpectSameGrouping(rows, 2 + static_cast<int32_t>(seed % 3));
      EXPECT_GT(counts_.exact_centroids, before) << cols << " columns, seed " << seed;
    }
  }
}

TEST_F(HeuristicIndexTest, MirroredDataMatchThroughTheWholeRoutine) {
  // Every record has its mirror image, so the centroid stays at zero up to
  // rounding and rivals on opposite sides tie in exact arithmetic.
  for (int32_t cols : {1, 3}) {
    std::mt19937 gen(cols);
    DataMatrix m;
    m.Resize(1200, cols);
    for (int64_t r = 0; r < 600; ++r) {
      for (int32_t c = 0; c < cols; ++c) {
        const double x = static_cast<double>(gen() % 9) - 4.0;
        m.At(2 * r, c) = x;
        m.At(2 * r + 1, c) = -x;
      }
    }
    const Outcome fast = OutcomeOf(m, 3, MicroAggregate);
    ExpectSame(fast, OutcomeOf(m, 3, PreviousMicroAggregate), "mirrored");
    ExpectSame(fast, OutcomeOf(m, 3, plain::MicroAggregate), "mirrored");
  }
}

TEST_F(HeuristicIndexTest, TheTreeIsUsedOnlyWhereItPays) {
  GroupingIndexTuning tuning;  // the production rule, with smaller sizes
  tuning.minimum_rows = 1000;
  tuning.minimum_rows_over_three_columns = 2000;
  tuning.maximum_columns = 5;
  tuning.maximum_rows_per_tuple = 100;
  struct Case {
    int64_t rows;
    int32_t cols;
    Data data;
    bool indexed;
  };
  const Case cases[] = {
      {999, 3, Data::kReals, false},   // too few rows
      {1000, 3, Data::kReals, true},
      {1500, 4, Data::kReals, false},  // too few rows for 4 columns
      {2000, 4, Data::kReals, true},
      {2000, 6, Data::kReals, false},  // too many columns
      {3000, 2, Data::kInts2, false},  // 9 tuples: 333 rows each, too many
      {3000, 2, Data::kInts20, true},
  };
  for (const Case& c : cases) {
    GroupingIndexCounts counts;
    UseTuning(tuning, &counts);
    const DataMatrix input = MakeData(c.rows, c.cols, c.data, 5);
    const Outcome fast = OutcomeOf(input, 3, MicroAggregate);
    EXPECT_EQ(counts.indexed_blocks, c.indexed ? 1 : 0) << c.rows << " " << c.cols;
    EXPECT_EQ(counts.scanned_blocks, c.indexed ? 0 : 1) << c.rows << " " << c.cols;
    ExpectSame(fast, OutcomeOf(input, 3, PreviousMicroAggregate), DataName(c.data));
  }
}

}  // namespace
}  // namespace zev::tavelorn
