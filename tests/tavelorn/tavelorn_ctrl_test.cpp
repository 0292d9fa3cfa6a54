// The component as the workbench uses it: files in, files out, results,
// error codes and progress events.
#include "tavelorn/tavelorn_ctrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/scratch_dir.h"
#include "tests/tavelorn/file_bytes.h"

namespace zev::tavelorn {
namespace {

using zev::test::ReadBytes;

// Drives the component through text files and checks the return value, the error code, the exact
// bytes written and the progress events. The fixture writes the input to a scratch directory,
// calls the control and leaves the output to be read back or found absent. A Sink registered with
// Advise records each reported percentage until Unadvise ends the reports. Output has six
// decimals, and CR LF between records but not after the last.
struct Sink : _ITavelornCtrlEvents {
  std::vector<int16_t> values;
  void UpdateProgress(int16_t perc) override { values.push_back(perc); }
};

class TavelornCtrlTest : public ::testing::Test {
 protected:
  // Runs with one group holding all the columns; the group size the control reports back is not
  // checked here.
  bool Aggregate(const std::string& bytes, int32_t n_var, int32_t k, int32_t type = 0,
                 const std::string& sep = ",") {
    const std::string in = dir.Write("in.txt", bytes);
    int32_t size = 0;
    return ctrl.DoMicroAggregation(in, Out(), n_var, sep, k, 1, type, &size);
  }
  // code is handed through by reference, so a test can preset it and see whether the control wrote
  // to it.
  bool Swap(const std::string& bytes, int32_t num_var, int32_t perc, int32_t& code) {
    const std::string in = dir.Write("in.txt", bytes);
    return ctrl.DoRankSwap(in, Out(), ",", num_var, perc, code);
  }
  std::string Out() const { return dir.File("out.txt"); }
  bool OutExists() const { return std::filesystem::exists(Out()); }

  test::ScratchDir dir;
  TavelornCtrl ctrl;
};

TEST_F(TavelornCtrlTest, RefusedSwapWritesTheValuesAsRead) {
  int32_t code = 123;
  // A refused percentage still produces an output file, with the input values reformatted but not
  // exchanged.
  EXPECT_FALSE(Swap("1,10\n2,20\n3,30", 2, 101, code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(Out()), "1.000000,10.000000\r\n2.000000,20.000000\r\n3.000000,30.000000");
}

TEST_F(TavelornCtrlTest, AFinalLineEndAddsNoRecord) {
  int32_t code = 123;
  EXPECT_FALSE(Swap("1,10\n2,20\n3,30\n", 2, 101, code));
  EXPECT_EQ(ReadBytes(Out()), "1.000000,10.000000\r\n2.000000,20.000000\r\n3.000000,30.000000");
}

TEST_F(TavelornCtrlTest, SwapErrorCodes) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t num_var;
    int32_t perc;
    int32_t code;
    // Whether a file is expected despite the failure: too few records still yields one, while a
    // missing column count or a malformed line does not.
    bool output;
  } cases[] = {
      {"OneRecord", "1,2", 2, 50, -1, true},
      {"EmptyFile", "", 2, 50, -1, true},
      {"NoColumn", "1,2\n3,4", 0, 50, -2, false},
      {"TooFewValues", "1,2\n3", 2, 50, -3, false},
      {"BlankLine", "1,2\n\n3,4", 2, 50, -3, false},
  };
  for (const auto& c : cases) {
    // Removes the previous case's file, so that OutExists speaks for this case alone.
    std::filesystem::remove(Out());
    // No case expects 123, so a match proves that the code was set.
    int32_t code = 123;
    EXPECT_FALSE(Swap(c.bytes, c.num_var, c.perc, code)) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(OutExists(), c.output) << c.name;
  }
}

TEST_F(TavelornCtrlTest, SwapInputOrOutputUnusable) {
  int32_t code = 0;
  EXPECT_FALSE(ctrl.DoRankSwap(dir.File("none.txt"), Out(), ",", 1, 50, code));
  EXPECT_EQ(code, kSwapInputUnreadable);
  EXPECT_FALSE(OutExists());
  code = 0;
  const std::string in = dir.Write("in.txt", "1\n2\n3");
  // An empty separator is reported with the same code as a missing input file.
  EXPECT_FALSE(ctrl.DoRankSwap(in, Out(), "", 1, 50, code));
  EXPECT_EQ(code, kSwapInputUnreadable);
  EXPECT_FALSE(OutExists());
  code = 0;
  EXPECT_FALSE(ctrl.DoRankSwap(in, dir.File("no/such/out.txt"), ",", 1, 50, code));
  EXPECT_EQ(code, kSwapOutputFailed);
}

TEST_F(TavelornCtrlTest, SwapKeepsEachColumnsValuesAndLeavesErrorCodeAlone) {
  ctrl.SetTestSeed(42);
  int32_t code = 77;
  EXPECT_TRUE(Swap("1,5\n2,6\n3,7\n4,8", 2, 50, code));
  // Success leaves the caller's code untouched, so the return value has to be read first.
  EXPECT_EQ(code, 77);
  const std::string out = ReadBytes(Out());
  for (const char* v : {"1.000000", "2.000000", "3.000000", "4.000000", "5.000000", "8.000000"}) {
    EXPECT_NE(out.find(v), std::string::npos) << v;
  }
  // Four records at 50 per cent allow a distance of 2, so the lowest rank finds a free partner
  // and, with distinct values, the output must differ from the input.
  EXPECT_NE(out, "1.000000,5.000000\r\n2.000000,6.000000\r\n3.000000,7.000000\r\n4.000000,8.000000");
}

TEST_F(TavelornCtrlTest, AggregationWritesGroupMeansAndReportsProgress) {
  Sink sink;
  const int32_t cookie = ctrl.Advise(&sink);
  ASSERT_GT(cookie, 0);
  // The mean is 7 and 0 lies farthest from it, with 13 farthest from 0. Of these two seeds 13
  // stands first in the file, so it gathers 12 and 11, mean 12. The other four values average 13 /
  // 4 = 3.25.
  EXPECT_TRUE(Aggregate("13\n0\n11\n1\n10\n2\n12", 1, 3));
  EXPECT_EQ(ReadBytes(Out()),
            "12.000000\r\n3.250000\r\n12.000000\r\n3.250000\r\n3.250000\r\n3.250000\r\n12.000000");
  // Seven records are fewer than 3 * k = 9, so the main loop does not run and only the opening 0
  // is reported.
  EXPECT_EQ(sink.values, (std::vector<int16_t>{0}));
  ctrl.Unadvise(cookie);
  sink.values.clear();
  EXPECT_TRUE(Aggregate("13\n0\n11\n1\n10\n2\n12", 1, 3));
  EXPECT_TRUE(sink.values.empty());
}

TEST_F(TavelornCtrlTest, OptimalMethodForOneColumn) {
  Sink sink;
  ctrl.Advise(&sink);
  // With k = 2 three records cannot be split, so all of them get 103 / 3. The last argument
  // selects the optimal method.
  EXPECT_TRUE(Aggregate("1\n2\n100\n", 1, 2, 1));
  EXPECT_EQ(ReadBytes(Out()), "34.333333\r\n34.333333\r\n34.333333");
  EXPECT_EQ(sink.values, (std::vector<int16_t>{0}));
}

TEST_F(TavelornCtrlTest, AggregationThatChangesNothingIsAFailure) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t k;
    // The values as read: the call reports failure, yet the file is written, even for an empty
    // input.
    std::string written;
  } cases[] = {
      {"FewerRecordsThanK", "1,4\n2,5\n3,7", 5, "1.000000,4.000000\r\n2.000000,5.000000\r\n3.000000,7.000000"},
      {"ConstantColumn", "1,4\n2,4\n3,4", 2, "1.000000,4.000000\r\n2.000000,4.000000\r\n3.000000,4.000000"},
      {"TwoRecords", "1,4\n2,5", 2, "1.000000,4.000000\r\n2.000000,5.000000"},
      {"KOne", "1,4\n2,5\n3,7", 1, "1.000000,4.000000\r\n2.000000,5.000000\r\n3.000000,7.000000"},
      {"EmptyFile", "", 2, ""},
  };
  for (const auto& c : cases) {
    // Having fewer records than k counts as success in the aggregation routine itself, but as a
    // failure here.
    EXPECT_FALSE(Aggregate(c.bytes, 2, c.k)) << c.name;
    EXPECT_EQ(ReadBytes(Out()), c.written) << c.name;
  }
}

TEST_F(TavelornCtrlTest, UnreadableAggregationInputWritesNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t n_var;
    std::string sep;
  } cases[] = {
      {"TooFewValues", "1,2\n3,4\n5", 2, ","},
      {"BlankLine", "1,2\n\n3,4\n5,6", 2, ","},
      {"EmptySeparator", "1,2\n3,4\n5,6", 2, ""},
      {"NoColumn", "1,2\n3,4\n5,6", 0, ","},
  };
  for (const auto& c : cases) {
    // A file left by the case before would hide that this one writes nothing.
    std::filesystem::remove(Out());
    EXPECT_FALSE(Aggregate(c.bytes, c.n_var, 2, 0, c.sep)) << c.name;
    EXPECT_FALSE(OutExists()) << c.name;
  }
  int32_t size = 0;
  EXPECT_FALSE(ctrl.DoMicroAggregation(dir.File("none.txt"), Out(), 1, ",", 2, 1, 0, &size));
  EXPECT_FALSE(OutExists());
  const std::string in = dir.Write("in.txt", "1\n2\n3\n4");
  EXPECT_FALSE(ctrl.DoMicroAggregation(in, dir.File("no/such/out.txt"), 1, ",", 2, 1, 0, &size));
}

TEST(TavelornFactory, CreatesAWorkingComponent) {
  std::unique_ptr<ITavelornCtrl> ctrl = CreateTavelornCtrl();
  ASSERT_NE(ctrl, nullptr);
  // Registering no sink yields 0, which is distinct from the positive cookie of a real
  // registration.
  EXPECT_EQ(ctrl->Advise(nullptr), 0);
  test::ScratchDir dir;
  const std::string in = dir.Write("in.txt", "1;2\n3;4\n5;6\n7;8");
  int32_t size = 0;
  EXPECT_TRUE(ctrl->DoMicroAggregation(in, dir.File("out.txt"), 2, ";", 2, 1, 0, &size));
  // One group was requested, so its reported size is the full column count.
  EXPECT_EQ(size, 2);
  // Records 1 and 2 form one group and 3 and 4 the other, giving 2;3 and 6;7. The input separator
  // is used for the output too.
  EXPECT_EQ(ReadBytes(dir.File("out.txt")),
            "2.000000;3.000000\r\n2.000000;3.000000\r\n6.000000;7.000000\r\n6.000000;7.000000");
}

}  // namespace
}  // namespace zev::tavelorn
