// The small pieces of the run-time layer: generator, progress, sinks, writer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/event_sinks.h"
#include "engine/runtime/progress.h"
#include "engine/runtime/random15.h"
#include "tests/common/scratch_dir.h"

namespace zev {
namespace {

TEST(Random15, ProducesTheLinearCongruentialSequence) {
  Random15 gen(1);
  // First values of seed 1 of this recurrence.
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(gen.Next(), e);
  Random15 again(1);
  // The first generator has already moved on by five draws, so 41 here shows that each object
  // keeps its own state.
  EXPECT_EQ(again.Next(), 41);
  for (int i = 0; i < 100000; ++i) {
    int v = gen.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, Random15::kMax);
  }
}

TEST(SeedSource, FixedSeedWinsOverTheClock) {
  SeedSource seeds;
  seeds.Fix(77);
  EXPECT_EQ(seeds.Next(), 77u);
  seeds.Release();
  // The bound lies far above 77, so a seed that was still fixed would fail here.
  EXPECT_GT(seeds.Next(), 1'000'000'000u);  // seconds since 1970
}

TEST(ProgressPercent, IsClampedAndSafeForSizeZero) {
  EXPECT_EQ(ProgressPercent(50, 0), 0);
  EXPECT_EQ(ProgressPercent(0, 10), 0);
  // 99.9 percent is cut to 99, not rounded, so 100 appears only once the position reaches the
  // size.
  EXPECT_EQ(ProgressPercent(999, 1000), 99);
  EXPECT_EQ(ProgressPercent(1000, 1000), 100);
  EXPECT_EQ(ProgressPercent(5000, 1000), 100);  // size of another file
  // Neither number fits in 32 bits; cut to that width both would become 0 and the result would not
  // be 50.
  EXPECT_EQ(ProgressPercent(uint64_t{1} << 40, (uint64_t{1} << 41)), 50);
}

struct Sink {
  virtual ~Sink() = default;
  virtual void Update(int v) = 0;
};
struct Recorder : Sink {
  std::vector<int> got;
  void Update(int v) override { got.push_back(v); }
};
struct Thrower : Sink {
  void Update(int) override { throw std::runtime_error("sink failed"); }
};

TEST(EventSinks, CallsEverySinkAndIgnoresOnesThatThrow) {
  EventSinks<Sink> sinks;
  Thrower bad;
  Recorder good;
  EXPECT_EQ(sinks.Advise(nullptr), 0);
  // The throwing sink is registered first, so the 5 reaches the recorder only if Fire goes on
  // after the exception. Advise returns a positive cookie for Unadvise, and 0 for a null sink.
  int c1 = sinks.Advise(&bad);
  int c2 = sinks.Advise(&good);
  EXPECT_GT(c1, 0);
  EXPECT_NE(c1, c2);
  sinks.Fire([](Sink& s) { s.Update(5); });
  sinks.Unadvise(c1);
  // A cookie that was never handed out must remove nothing: the recorder still gets the 6.
  sinks.Unadvise(999);
  sinks.Fire([](Sink& s) { s.Update(6); });
  sinks.Unadvise(c2);
  sinks.Fire([](Sink& s) { s.Update(7); });
  EXPECT_EQ(good.got, (std::vector<int>{5, 6}));
}

TEST(CrLfWriter, EndsLinesWithCrLfAndReportsFailures) {
  test::ScratchDir dir;
  CrLfWriter out;
  ASSERT_TRUE(out.Open(dir.File("o.txt")));
  out.WriteLine("a");
  out.Write("b");
  out.EndLine();
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(test::ReadAll(dir.File("o.txt")), "a\r\nb\r\n");

  CrLfWriter bad;
  EXPECT_FALSE(bad.Open(dir.File("no/such/folder/o.txt")));
  // Writing after a failed open is allowed; the failure shows in the result of Close.
  bad.WriteLine("x");
  EXPECT_FALSE(bad.Close());

  // Lines of one length written in another order land in their slots.
  CrLfWriter slots;
  ASSERT_TRUE(slots.Open(dir.File("s.txt")));
  // Each slot is 4 bytes with its CR LF, so slot 2 starts at byte 8, and the two later writes fill
  // the gap before it.
  slots.WriteLineAtSlot(2, "cc");
  slots.WriteLineAtSlot(0, "aa");
  slots.WriteLineAtSlot(1, "bb");
  EXPECT_TRUE(slots.Close());
  EXPECT_EQ(test::ReadAll(dir.File("s.txt")), "aa\r\nbb\r\ncc\r\n");

  // A full device: every byte written to /dev/full fails at the flush.
  CrLfWriter full;
  // Where the device does not exist the open fails and the check is skipped.
  if (full.Open("/dev/full")) {
    full.WriteLine("data");
    EXPECT_FALSE(full.Close());
  }
}

}  // namespace
}  // namespace zev
