// tirbex: its work on workbench-style files (in-process), and its exit
// codes as a program (started without a shell, as the workbench starts it).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/random15.h"
#include "split_lines.h"
#include "tests/common/scratch_dir.h"
#include "tools/tirbex/tirbex_run.h"

namespace zev::tirbex {
namespace {

using test::ReadAll;
using test::ScratchDir;
using test::SplitLines;

// TIRBEX1.PRM and TIRBEX2.PRM lines as the workbench writes them.
std::string VarLine(const std::string& name, int start, int width, int kind,
                    const std::vector<std::string>& codes) {
  // A shorter name is padded to 15 bytes and a longer one stays whole, so the blank added next is
  // what ends it. The count comes from codes.size(), so a line with a wrong count has to be
  // written by hand. AGE with 12, 2, 1 and codes 1, 2, 10 gives "AGE", twelve blanks, then " 12  2
  // 1 3  1 2 10 " and CR LF.
  std::string s = name;
  if (s.size() < 15) s.resize(15, ' ');
  s += " " + std::to_string(start) + "  " + std::to_string(width) + " " + std::to_string(kind) +
       " " + std::to_string(codes.size()) + "  ";
  for (const auto& c : codes) s += c + " ";
  return s + "\r\n";
}
std::string MethodLine(const std::string& name) {
  std::string s = name;
  if (s.size() < 15) s.resize(15, ' ');
  return s + "  1   M\r\n";
}

class TirbexWorkTest : public ::testing::Test {
 protected:
  // Writes the three inputs into the test's folder, runs RunTirbex in this process and hands back
  // the bytes of the result, or an empty string when there is no result file. Whatever the test, a
  // result file must exist exactly when the code is kExitOk, and no ".part" file may remain. These
  // checks are EXPECTs, so the code still reaches the caller.
  int Run(const std::string& vars, const std::string& methods, const std::string& extract,
          std::string& result, qual::MaskParams params, uint32_t seed = 1) {
    TirbexArgs args;
    args.variablesFile = dir_.Write("TIRBEX1.PRM", vars);
    args.methodsFile = dir_.Write("TIRBEX2.PRM", methods);
    args.extract = dir_.Write("MA1.tmp", extract);
    args.result = dir_.File("MA1out.tmp");
    args.params = params;
    const int code = RunTirbex(args, seed);
    result = std::filesystem::exists(args.result) ? ReadAll(args.result) : "";
    EXPECT_EQ(code == kExitOk, std::filesystem::exists(args.result));
    EXPECT_FALSE(std::filesystem::exists(args.result + ".part"));
    return code;
  }
  // Sets four fields; a test that needs others changes the returned copy before it calls Run.
  static qual::MaskParams Params(int32_t k, int32_t makeConvex = 0) {
    qual::MaskParams p;
    p.makeConvex = makeConvex;
    p.constantK = k;
    p.numIterations = 5;
    p.alfa = 1.0;
    return p;
  }
  ScratchDir dir_;
};

TEST_F(TirbexWorkTest, FieldsSideBySideWithTheEnginesCodeTexts) {
  // AGE at column 12 of the microdata (width 2), SEX at 30 (width 1): in the
  // extract they sit at columns 1 and 3. One cluster of five records: AGE
  // takes its mode 2, written " 2" as it occurs in the extract; SEX is not
  // masked. " 1" and "1 " both read as code 1; the unchanged "1 " keeps its
  // bytes. The empty line and the short line keep theirs.
  const std::string vars = VarLine("AGE", 12, 2, 1, {"1", "2", "10"}) +
                           VarLine("SEX", 30, 1, 1, {"1", "2"});
  const std::string methods = MethodLine("AGE") + "SEX 1 -\r\n";
  const std::string extract = " 11\r\n 22\r\n101\r\n 21\r\n\r\n1\r\n 22";
  std::string result;
  // The five full lines have AGE codes 1, 2, 10, 2, 2, so 2 wins with three of five. constantK 5
  // needs all of them in the one cluster, and the empty and the short line do not count towards
  // it. The last line has no line end and must not gain one.
  ASSERT_EQ(Run(vars, methods, extract, result, Params(5)), kExitOk);
  EXPECT_EQ(result, " 21\r\n 22\r\n 21\r\n 21\r\n\r\n1\r\n 22");
}

TEST_F(TirbexWorkTest, CodeFoundNowhereIsRightJustified) {
  // Ordinal codes 1, 2, 3 with values 1 and 3 only: the unimodal hull fills
  // the bar of 2, and the median of thirds is 2, which no field holds.
  const std::string vars = VarLine("V", 1, 3, 2, {"1", "2", "3"});
  std::string extract;
  // Ten records, five of 1 and five of 3, and constantK 10 puts them into one cluster. Bars of 5,
  // 0, 5 become 5, 5, 5, whose median is 2. The fields are left-justified here, so the "  2"
  // expected below cannot be copied from the input.
  for (int i = 0; i < 5; ++i) extract += "1  \n3  \n";
  std::string result;
  ASSERT_EQ(Run(vars, MethodLine("V"), extract, result, Params(10, 1)), kExitOk);
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "  2\n";
  EXPECT_EQ(result, expected);
}

TEST_F(TirbexWorkTest, PropertiesForAnySeed) {
  const std::vector<std::string> a = {"01", "02", "03", "04", "05", "06",
                                      "07", "08", "09", "10", "11", "12"};
  const std::string vars = VarLine("A", 5, 2, 1, a) + VarLine("B", 9, 1, 2, {"1", "2", "3"});
  const std::string methods = MethodLine("A") + MethodLine("B");
  // A fixed seed gives the same extract in every run of the test, so a failure can be repeated.
  Random15 g(3);
  std::string extract;
  for (int i = 0; i < 2000; ++i) {
    // About one line in fifty gets "99" or "x", which are in neither code list. About one in forty
    // is then cut to 0, 1 or 2 bytes, so that B, and often A, is incomplete. Every third line ends
    // in a bare LF, the others in CR LF.
    std::string line = g.Next() % 50 == 0 ? "99" : a[static_cast<size_t>(g.Next() % 12)];
    line += g.Next() % 50 == 0 ? "x" : std::to_string(1 + g.Next() % 3);
    if (g.Next() % 40 == 0) line.resize(g.Next() % 3);
    extract += line + (i % 3 ? "\r\n" : "\n");
  }
  const std::vector<std::string> in = SplitLines(extract);
  int changed = 0;
  for (uint32_t seed : {1u, 99u, 123456789u}) {
    for (int32_t k : {1, 3, 5}) {
      qual::MaskParams p = Params(k, seed & 1);
      p.randomSelection = 1;
      p.alwaysMode = k == 3;
      p.alfa = 0.2;
      std::string result;
      ASSERT_EQ(Run(vars, methods, extract, result, p, seed), kExitOk);
      const std::vector<std::string> out = SplitLines(result);
      ASSERT_EQ(out.size(), in.size());
      for (size_t l = 0; l < in.size(); ++l) {
        ASSERT_EQ(out[l].size(), in[l].size());
        // A full line with CR LF has five bytes and a cut one at most four, so this compares what
        // follows both fields.
        if (in[l].size() >= 5) {
          EXPECT_EQ(out[l].substr(3), in[l].substr(3));
        }
        // The length is capped because a line cut to nothing may hold just its LF.
        const std::string fa = out[l].substr(0, std::min<size_t>(2, out[l].size()));
        if (fa != in[l].substr(0, fa.size())) {
          ++changed;
          // Where A changed, both the new and the old text must be listed codes. A "99" or a cut
          // field therefore has to keep its bytes.
          EXPECT_NE(std::find(a.begin(), a.end(), fa), a.end()) << fa;
          EXPECT_NE(std::find(a.begin(), a.end(), in[l].substr(0, 2)), a.end());
        }
        if (in[l].size() >= 4 && out[l][2] != in[l][2]) {
          ++changed;
          EXPECT_TRUE(out[l][2] >= '1' && out[l][2] <= '3');
          EXPECT_NE(in[l][2], 'x');
        }
      }
    }
  }
  // The checks on changed fields say nothing if no field changes. Nine runs over 2000 lines must
  // therefore yield more than 1000 changes in total.
  EXPECT_GT(changed, 1000);
}

TEST_F(TirbexWorkTest, NoLimitsOfALibraryCall) {
  // 5000 lines, a name and codes over 19 bytes, 60 codes.
  std::vector<std::string> codes;
  // Twenty bytes of text, a digit and a letter make 22 bytes, the width given to VarLine below.
  // The digit is i % 10 and the letter counts the tens, so the 60 codes differ: i = 37 ends in
  // "7d".
  for (int i = 0; i < 60; ++i) codes.push_back("CODE_OF_TWENTY_BYTES" + std::to_string(i % 10) +
                                               std::string(1, static_cast<char>('a' + i / 10)));
  const std::string name = "A_VARIABLE_NAME_OVER_19";
  std::string extract;
  for (int i = 0; i < 5000; ++i) extract += codes[static_cast<size_t>(i % 60)] + "\r\n";
  std::string result;
  ASSERT_EQ(Run(VarLine(name, 1, 22, 1, codes), MethodLine(name), extract, result, Params(3)),
            kExitOk);
  EXPECT_EQ(SplitLines(result).size(), 5000u);
}

// Starts the built program with arguments (no shell) and returns its exit
// status; -1 when it did not exit normally.
int RunProgram(const std::vector<std::string>& args, const char* seed = "7") {
  // The seed is set in the child after the fork, so the test process keeps its own environment and
  // one case cannot pass its seed to the next. With a null seed the child keeps the environment it
  // inherits.
  const pid_t pid = fork();
  if (pid == 0) {
    if (seed != nullptr) setenv("ZEV_TEST_SEED", seed, 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(TIRBEX_PATH));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(TIRBEX_PATH, argv.data());
    // Reached when execv fails. _exit skips the exit handlers and buffered output that the child
    // copied from the test process, and 127 is not a code that any case expects.
    _exit(127);
  }
  int status = 0;
  // The order matters: waitpid must not run after a failed fork, and status is meaningful once
  // waitpid has returned this child. A program ended by a signal gives -1.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// One run of the program. The numbers follow the four file paths on the command line, seven of
// them in a complete call. The members with defaults come last so that most rows of the table can
// leave them out.
struct ExitCase {
  const char* label;
  std::string vars, methods, extract;
  std::vector<std::string> numbers;
  int expected;
  const char* seed = "7";
  bool missingVars = false, missingExtract = false, resultInMissingFolder = false;
};

TEST(TirbexProgramTest, ExitCodes) {
  const std::string vars = VarLine("A", 1, 2, 1, {"01", "02"}) + VarLine("B", 3, 1, 1, {"1"});
  const std::string methods = MethodLine("A") + MethodLine("B");
  const std::string extract = "011\r\n021\r\n011\r\n";
  const std::vector<std::string> ok = {"1", "1", "1", "1", "1", "5", "0.2"};
  // Copies the valid numbers and replaces one, so that a row differs from the success case in a
  // single argument. Index 3 is numberVar, 4 constantK, 5 numIterations and 6 alfa.
  const auto with = [&](size_t i, const std::string& v) {
    std::vector<std::string> n = ok;
    n[i] = v;
    return n;
  };
  // 32,768 distinct pairs with numberVar 2 and constantK 1.
  std::vector<std::string> c128, c256;
  // The first loop puts 100 to 227 into c128 and 228 to 355 into c256. The second adds 1000 to
  // 1255 to c256, and the erase drops its first 128 entries, which leaves 256 codes of four
  // digits.
  for (int i = 0; i < 256; ++i) (i < 128 ? c128 : c256).push_back(std::to_string(100 + i));
  for (int i = 0; i < 256; ++i) c256.push_back(std::to_string(1000 + i));
  c256.erase(c256.begin(), c256.begin() + 128);
  std::string wide;
  for (int i = 0; i < 32768; ++i) {
    wide += c128[static_cast<size_t>(i / 256)] + c256[static_cast<size_t>(i % 256)] + "\n";
  }
  // Expected codes: 1 for arguments that are miscounted or do not read, 2 for files that cannot be
  // opened or created, 3 for contents of the two PRM files that do not fit, 4 for numbers that
  // read well but are out of range. So constantK "1.5" gives 1 and "0" gives 4.
  const ExitCase cases[] = {
      {"success", vars, methods, extract, ok, 0},
      {"ten arguments", vars, methods, extract, {"1", "1", "1", "1", "1", "5"}, 1},
      {"twelve arguments", vars, methods, extract, {"1", "1", "1", "1", "1", "5", "0.2", "1"}, 1},
      {"flag not a number", vars, methods, extract, with(0, "x"), 1},
      {"constantK decimal", vars, methods, extract, with(4, "1.5"), 1},
      {"alfa hex", vars, methods, extract, with(6, "0x1"), 1},
      {"alfa empty", vars, methods, extract, with(6, ""), 1},
      {"seed does not read", vars, methods, extract, ok, 1, "seven"},
      {"no seed: the clock", vars, methods, extract, ok, 0, nullptr},
      {"variables file missing", vars, methods, extract, ok, 2, "7", true},
      {"extract missing", vars, methods, extract, ok, 2, "7", false, true},
      {"result cannot be created", vars, methods, extract, ok, 2, "7", false, false, true},
      {"name differs", vars, MethodLine("A") + MethodLine("C"), extract, ok, 3},
      {"more methods than variables", vars, methods + MethodLine("C"), extract, ok, 3},
      {"wrong number of codes", "A 1 2 1 3  01 02 \r\n", MethodLine("A"), extract, ok, 3},
      {"code longer than its width", VarLine("A", 1, 2, 1, {"001"}), MethodLine("A"), extract,
       ok, 3},
      {"width 0", VarLine("A", 1, 0, 1, {}), MethodLine("A"), extract, ok, 3},
      {"numberVar 0", vars, methods, extract, with(3, "0"), 4},
      {"constantK 0", vars, methods, extract, with(4, "0"), 4},
      {"numIterations -1", vars, methods, extract, with(5, "-1"), 4},
      {"more than 32,767 clusters", VarLine("A", 1, 3, 1, c128) + VarLine("B", 4, 4, 1, c256),
       methods, wide, {"0", "0", "0", "2", "1", "1", "0.2"}, 4},
      {"empty extract", vars, methods, "", ok, 0},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const std::string v = c.missingVars ? dir.File("none.PRM") : dir.Write("TIRBEX1.PRM", c.vars);
    const std::string m = dir.Write("TIRBEX2.PRM", c.methods);
    const std::string e = c.missingExtract ? dir.File("none.tmp") : dir.Write("MA1.tmp", c.extract);
    // An old result is put in place first, so a failing run has to remove it and not merely write
    // nothing.
    const std::string r = c.resultInMissingFolder ? dir.File("no/MA1out.tmp")
                                                  : dir.Write("MA1out.tmp", "left by an earlier run");
    std::vector<std::string> args = {v, m, e, r};
    args.insert(args.end(), c.numbers.begin(), c.numbers.end());
    EXPECT_EQ(RunProgram(args, c.seed), c.expected) << c.label;
    const bool resultLeft = std::filesystem::exists(r);
    // With ten or twelve arguments the call itself is malformed, and the fate of the old result is
    // left open.
    if (c.numbers.size() == 7) {
      EXPECT_EQ(resultLeft, c.expected == 0) << c.label << ": a result file exactly on 0";
    }
    EXPECT_FALSE(std::filesystem::exists(r + ".part")) << c.label;
    if (c.expected == 0) {
      EXPECT_EQ(SplitLines(ReadAll(r)).size(), SplitLines(c.extract).size()) << c.label;
    }
  }
}

TEST(TirbexProgramTest, TestSeedFixesTheRun) {
  ScratchDir dir;
  const std::string vars = VarLine("A", 1, 1, 1, {"a", "b", "c", "d"});
  std::string extract;
  // A fixed mix of the four codes without any random numbers: i = 0, 1, 3, 5 give a, d, c, a.
  for (int i = 0; i < 400; ++i) extract += std::string(1, "abcd"[(i * 7 + i / 3) % 4]) + "\n";
  const std::vector<std::string> args = {dir.Write("T1", vars),   dir.Write("T2", "A 1 R 0.3"),
                                         dir.Write("E", extract), dir.File("R"),
                                         "0", "0", "0", "1", "1", "1", "1"};
  ASSERT_EQ(RunProgram(args, "12345"), 0);
  const std::string first = ReadAll(dir.File("R"));
  ASSERT_EQ(RunProgram(args, "12345"), 0);
  EXPECT_EQ(ReadAll(dir.File("R")), first);
  // Equal results would also come from a run that masks nothing, so the result must differ from
  // the extract.
  EXPECT_NE(first, extract);
  ASSERT_EQ(RunProgram(args, "54321"), 0);
  EXPECT_NE(ReadAll(dir.File("R")), first);
}

}  // namespace
}  // namespace zev::tirbex
