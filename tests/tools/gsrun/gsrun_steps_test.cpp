// gsrun's three steps: in-process over several seeds (line layout, each
// column a permutation of its own values, binary numbers less 1, the same
// bytes for the same seed), on correlated normal data (criteria met, the
// correlation kept, the values moved), and as the built program started
// without a shell (its exit codes and the reasons it leaves in output.out).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/random15.h"
#include "tests/common/scratch_dir.h"
#include "tools/gsrun/gsrun_run.h"
#include "tools/gsrun/normal_scores.h"
#include "tools/gsrun/sullivan_draw.h"

namespace zev::gsrun {
namespace {

using test::ReadAll;
using test::ScratchDir;

// Drives gsrun's three steps over batches written to scratch folders and reads back what they
// leave there. WriteBatch lays out the input files, RunSteps calls the steps in this process and
// RunProgram starts the built program. Each step leaves files that the next one needs, so the
// order 1, 2, 3 matters and the names here stand in that order. Lines, Split and ReportValue take
// the outputs apart for checks of layout, permutation, correlation and repeatability. The last
// tests cover exit codes, leftover files and the agreement of both ways of running.
constexpr const char* kStepFiles[] = {"melarp.prg.gcg", "sul_pell.prg.gcg", "tosvik.prg.gcg"};

// One batch as the workbench writes it.
struct BatchFiles {
  std::vector<std::vector<std::string>> cont;  // [record][column] tokens
  std::vector<std::vector<int>> bin;           // [record][column] category numbers from 1
  std::string params = "0.5 0.5 0.5 0.1 0.1";
  int maskBinary = 0;
};

void WriteBatch(const ScratchDir& dir, const BatchFiles& b) {
  const size_t n = b.cont.size();
  const size_t nCont = n ? b.cont[0].size() : 0;
  const size_t nBin = n && !b.bin.empty() ? b.bin[0].size() : 0;
  const std::string sn = " " + std::to_string(n);
  // For 40 mixed records this writes " 40 3 2 0 0.5 0.5 0.5 0.1 0.1 0".
  dir.Write("paras.txt", sn + " " + std::to_string(nCont) + " " + std::to_string(nBin) + " " +
                             std::to_string(b.maskBinary) + " " + b.params + " 0\r\n");
  dir.Write("parain.txt", sn + " " + std::to_string(nBin) + "\r\n");
  dir.Write("paraout.txt", sn + " " + std::to_string(nCont) + "\r\n");
  std::string contin, diskret;
  for (size_t r = 0; r < n; ++r) {
    for (const std::string& t : b.cont[r]) contin += " " + t;
    contin += "\r\n";
    // Without binary columns diskret stays empty, and the file is still written with no lines in
    // it.
    if (nBin > 0) {
      for (int x : b.bin[r]) diskret += " " + std::to_string(x) + " ";
      diskret += "\r\n";
    }
  }
  dir.Write("contin.txt", contin);
  dir.Write("diskret.txt", diskret);
  // A step is chosen by the name of its file, and the program refuses to start when that file is
  // missing.
  for (const char* step : kStepFiles) dir.Write(step, "step\r\n");
}

std::string Folder(const ScratchDir& dir) {
  // The path of a file that need not exist is enough to get its folder. generic_string puts
  // forward slashes in it.
  return std::filesystem::path(dir.File("x")).parent_path().generic_string();
}

// Runs the three steps in-process; the first exit code that is not 0, else 0.
int RunSteps(const ScratchDir& dir, uint32_t seed) {
  for (int step = 1; step <= 3; ++step) {
    // A failed step ends the run, so its reason in output.out is not followed by the complaint of
    // a later step.
    const int code = RunStep(Folder(dir), step, seed);
    if (code != kExitOk) return code;
  }
  return kExitOk;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t b = 0;
  while (b < text.size()) {
    size_t e = text.find("\r\n", b);
    // A last line without an end still counts: "a\r\nb" gives a and b. A text that ends in "\r\n"
    // gives no empty line after it, while an empty line in the middle is kept.
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(b, e - b));
    b = e + 2;
  }
  return lines;
}

// The value of a row of output.out, "" when no row has that label.
std::string ReportValue(const std::string& report, const std::string& label) {
  for (const std::string& line : Lines(report)) {
    // The label has to start the row, and the first such row decides.
    if (line.compare(0, label.size(), label) == 0) {
      // Blanks between label and value are skipped; a row with nothing after its label gives ""
      // just as a missing row does.
      const size_t b = line.find_first_not_of(' ', label.size());
      return b == std::string::npos ? "" : line.substr(b);
    }
  }
  return "";
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t b = 0;
  // Empty pieces are kept, so " 1.0 2.5" gives "", "1.0", "2.5" and a doubled blank would show as
  // an extra piece. The <= lets a text ending in a blank yield its last empty piece.
  while (b <= s.size()) {
    const size_t e = std::min(s.find(' ', b), s.size());
    out.push_back(s.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

std::string Token(double v) {
  char buffer[64];
  // to_chars without a precision writes the shortest text that reads back as the same double, so
  // tests can compare parsed outputs with the original numbers exactly.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  std::string t(buffer, end);
  // Whole numbers get a decimal part, 5 becoming "5.0"; a number in exponent form is left as it
  // is.
  if (t.find('.') == std::string::npos && t.find('e') == std::string::npos) t += ".0";
  return t;
}

// Mixed columns: skewed, with many ties, normal; two binary columns.
BatchFiles MixedBatch(size_t n, uint32_t dataSeed) {
  NormalStream normals(dataSeed);
  BatchFiles b;
  for (size_t r = 0; r < n; ++r) {
    // Both draws are taken before the columns are made, because each is used in more than one
    // column. The columns are therefore related to one another.
    const double g = normals.Next();
    const double h = normals.Next();
    // Rounding to hundredths turns exp(1) into 2.72. The second column takes the whole part of
    // three times |g + h|, so a sum of -0.5 gives 1.0 and many records share a value.
    b.cont.push_back({Token(std::round(std::exp(1 + g) * 100) / 100),
                      Token(std::floor(std::fabs(g + h) * 3)), Token(0.5 * g - h)});
    // The first category runs 1, 2, 3 and the second changes after each three records, so six
    // records in a row hold all six combinations; r = 4 gives 2 and 2.
    b.bin.push_back({1 + static_cast<int>(r % 3), 1 + static_cast<int>((r / 3) % 2)});
  }
  return b;
}

TEST(GsrunStepsTest, OutputsKeepLayoutMarginsAndCodesOverSeeds) {
  const BatchFiles batch = MixedBatch(300, 5);
  for (uint32_t seed : {1u, 17u, 4242u, 99999u}) {
    ScratchDir dir;
    WriteBatch(dir, batch);
    ASSERT_EQ(RunSteps(dir, seed), kExitOk) << ReadAll(dir.File("output.out"));
    const std::vector<std::string> dat = Lines(ReadAll(dir.File("datstern.txt")));
    const std::vector<std::string> mask = Lines(ReadAll(dir.File("BinMask.txt")));
    ASSERT_EQ(dat.size(), batch.cont.size());
    ASSERT_EQ(mask.size(), batch.cont.size());
    std::vector<std::vector<std::string>> columns(3);
    for (size_t r = 0; r < dat.size(); ++r) {
      // Checked before the cut at 17 below, since substr throws when it starts beyond the end of
      // the line.
      ASSERT_GE(dat[r].size(), 18u);
      std::string number = std::to_string(r + 1);
      // The record number is right-aligned in 16 places and followed by a blank: record 12 has 14
      // blanks before it.
      EXPECT_EQ(dat[r].substr(0, 17), std::string(16 - number.size(), ' ') + number + " ");
      const std::vector<std::string> tokens = Split(dat[r].substr(17));
      // Each value has a blank before it, so three values split into four pieces, the first of
      // them empty.
      ASSERT_EQ(tokens.size(), 4u) << dat[r];
      EXPECT_EQ(tokens[0], "");
      for (size_t c = 0; c < 3; ++c) columns[c].push_back(tokens[c + 1]);
      // Category numbers count from 1 in the input and from 0 in the mask. They are compared
      // record by record, so their order must be unchanged.
      EXPECT_EQ(mask[r], std::to_string(batch.bin[r][0] - 1) + " " + std::to_string(batch.bin[r][1] - 1));
    }
    for (size_t c = 0; c < 3; ++c) {
      std::vector<std::string> original;
      for (const auto& row : batch.cont) original.push_back(row[c]);
      size_t moved = 0;
      // Moves are counted before the sorts below, which lose the link between value and record.
      for (size_t r = 0; r < original.size(); ++r) moved += original[r] != columns[c][r];
      EXPECT_GT(moved, 0u) << "column " << c << " seed " << seed;
      // Tokens are sorted as text on both sides by the same rule, so equal lists mean the same
      // values in the same spelling: 2.50 in place of 2.5 would fail.
      std::sort(original.begin(), original.end());
      std::sort(columns[c].begin(), columns[c].end());
      EXPECT_EQ(columns[c], original) << "column " << c << " is not a permutation of its values";
    }
    const std::string report = ReadAll(dir.File("output.out"));
    EXPECT_NE(report.find("Draws made"), std::string::npos);
    EXPECT_NE(report.find("p4 allowed difference of correlations"), std::string::npos);
  }
}

TEST(GsrunStepsTest, SameSeedSameBytes) {
  const BatchFiles batch = MixedBatch(200, 9);
  ScratchDir a, b, c;
  for (ScratchDir* d : {&a, &b, &c}) WriteBatch(*d, batch);
  ASSERT_EQ(RunSteps(a, 321), kExitOk);
  ASSERT_EQ(RunSteps(b, 321), kExitOk);
  ASSERT_EQ(RunSteps(c, 322), kExitOk);
  EXPECT_EQ(ReadAll(a.File("datstern.txt")), ReadAll(b.File("datstern.txt")));
  EXPECT_EQ(ReadAll(a.File("output.out")), ReadAll(b.File("output.out")));
  // Another seed has to change the output, or the equalities above would also hold for a program
  // that ignored its seed.
  EXPECT_NE(ReadAll(a.File("datstern.txt")), ReadAll(c.File("datstern.txt")));
  // Columns spread over threads give the bytes of one thread.
  ScratchDir one;
  WriteBatch(one, batch);
  const char* threads = std::getenv("ZEV_THREADS");
  // The value is copied because setenv may overwrite or free the text that getenv pointed to.
  // Afterwards the pointer serves only to tell a variable that was set from one that was not.
  const std::string saved = threads ? threads : "";
  // The steps run in this process, so they see the changed variable.
  setenv("ZEV_THREADS", "1", 1);
  ASSERT_EQ(RunSteps(one, 321), kExitOk);
  if (threads) {
    setenv("ZEV_THREADS", saved.c_str(), 1);
  } else {
    unsetenv("ZEV_THREADS");
  }
  EXPECT_EQ(ReadAll(one.File("datstern.txt")), ReadAll(a.File("datstern.txt")));
  EXPECT_EQ(ReadAll(one.File("output.out")), ReadAll(a.File("output.out")));
}

TEST(GsrunStepsTest, BivariateNormalKeepsItsCorrelation) {
  const double rho = 0.8;
  NormalStream normals(2024);
  BatchFiles batch;
  std::vector<double> x, y;
  for (int r = 0; r < 2000; ++r) {
    const double g = normals.Next();
    const double h = normals.Next();
    x.push_back(std::round(g * 1e6) / 1e6);
    // With rho = 0.8 this is 0.8 g + 0.6 h. The variance is 0.64 + 0.36 = 1 and the correlation
    // with g is 0.8; rounding to six decimals keeps the tokens short.
    y.push_back(std::round((rho * g + std::sqrt(1 - rho * rho) * h) * 1e6) / 1e6);
    batch.cont.push_back({Token(x.back()), Token(y.back())});
  }
  ScratchDir dir;
  WriteBatch(dir, batch);
  ASSERT_EQ(RunSteps(dir, 77), kExitOk);
  const std::string report = ReadAll(dir.File("output.out"));
  EXPECT_EQ(ReportValue(report, "Criteria met"), "yes") << report;
  const std::vector<std::string> dat = Lines(ReadAll(dir.File("datstern.txt")));
  ASSERT_EQ(dat.size(), 2000u);
  std::vector<double> mx, my;
  size_t changed = 0;
  for (size_t r = 0; r < dat.size(); ++r) {
    const std::vector<std::string> t = Split(dat[r].substr(17));
    ASSERT_EQ(t.size(), 3u);
    mx.push_back(std::strtod(t[1].c_str(), nullptr));
    my.push_back(std::strtod(t[2].c_str(), nullptr));
    // The masked numbers are compared with the stored ones for exact equality, which works because
    // Token's text reads back as the same double. Each record adds 0, 1 or 2.
    changed += (mx.back() != x[r]) + (my.back() != y[r]);
  }
  EXPECT_NEAR(Correlation(mx, my), rho, 0.1);
  // 2000 records in two columns are 4000 values, of which at least 3600 must differ from the
  // original in their place.
  EXPECT_GE(changed, static_cast<size_t>(0.9 * 4000));
  // The rank correlation of each column with its original stays high, so the
  // criteria measure something: a deliberately wrong pairing fails them.
  std::vector<double> shuffled = my;
  // Turning one column by 1000 places pairs each record with one drawn independently of it, so the
  // correlation should fall close to 0. With 2000 records chance alone gives about 0.02, well
  // inside the limit of 0.2.
  std::rotate(shuffled.begin(), shuffled.begin() + 1000, shuffled.end());
  EXPECT_LT(std::fabs(Correlation(mx, shuffled)), 0.2);
}

TEST(GsrunStepsTest, ConstantColumnAndNoBinaryVariable) {
  BatchFiles batch;
  // The first column never changes, the second rises without ties and the third runs through 0 to
  // 10 in a mixed order, so its 50 records must share values. bin stays empty, which writes a
  // count of 0.
  for (int r = 0; r < 50; ++r) batch.cont.push_back({"5.0", Token(r * 1.5), Token((r * 7) % 11)});
  ScratchDir dir;
  WriteBatch(dir, batch);
  std::filesystem::remove(dir.File("diskret.txt"));  // not read without binary variables
  ASSERT_EQ(RunSteps(dir, 3), kExitOk) << ReadAll(dir.File("output.out"));
  EXPECT_EQ(ReadAll(dir.File("BinMask.txt")), "");
  for (const std::string& line : Lines(ReadAll(dir.File("datstern.txt")))) {
    // Piece 0 is the empty text before the leading blank, so the constant column is piece 1.
    EXPECT_EQ(Split(line.substr(17))[1], "5.0");
  }
  EXPECT_NE(ReadAll(dir.File("output.out")).find("constant"), std::string::npos);
}

TEST(GsrunStepsTest, EqualColumnsAndAllConstantColumns) {
  // Two columns of the same ranks: their scores' covariance is singular, so
  // the noise is drawn without correlation, and said so.
  BatchFiles same;
  // Doubling keeps the order, so both columns rank their records alike although the values differ.
  for (int r = 0; r < 30; ++r) same.cont.push_back({Token(r), Token(2.0 * r)});
  ScratchDir dir;
  WriteBatch(dir, same);
  ASSERT_EQ(RunSteps(dir, 5), kExitOk) << ReadAll(dir.File("output.out"));
  EXPECT_NE(ReadAll(dir.File("output.out")).find("not positive definite"), std::string::npos);
  // Nothing to mask: every value stays.
  BatchFiles flat;
  for (int r = 0; r < 10; ++r) flat.cont.push_back({"1.0", "2.0"});
  ScratchDir flatDir;
  WriteBatch(flatDir, flat);
  ASSERT_EQ(RunSteps(flatDir, 5), kExitOk) << ReadAll(flatDir.File("output.out"));
  // With each column constant, any permutation gives back the same line, so the text can be
  // compared whole.
  for (const std::string& line : Lines(ReadAll(flatDir.File("datstern.txt")))) EXPECT_EQ(line.substr(17), " 1.0 2.0");
}

TEST(GsrunStepsTest, LaterStepsRefuseStateOfOtherInputs) {
  const BatchFiles batch = MixedBatch(40, 2);
  ScratchDir dir;
  WriteBatch(dir, batch);
  const std::string folder = Folder(dir);
  // The folder is fresh, so step 2 finds no file from step 1 and has to say which one it misses.
  EXPECT_EQ(RunStep(folder, 2, 1), kExitUnfit);  // step 1 has not run
  EXPECT_NE(ReadAll(dir.File("output.out")).find("sul_melarp.txt is missing"), std::string::npos);
  ASSERT_EQ(RunStep(folder, 1, 1), kExitOk);
  ASSERT_EQ(RunStep(folder, 2, 1), kExitOk);
  // The next batch's inputs arrive, but step 1 and 2 fail for them: step 3
  // must not mask them with the previous batch's draw.
  BatchFiles next = MixedBatch(40, 3);
  // WriteBatch replaces the inputs and leaves the files of steps 1 and 2, which still describe the
  // previous batch.
  WriteBatch(dir, next);
  EXPECT_EQ(RunStep(folder, 3, 1), kExitUnfit);
  EXPECT_NE(ReadAll(dir.File("output.out")).find("belongs to other inputs"), std::string::npos);
  // A refused step must leave no masked data that could be taken for the new batch's.
  EXPECT_FALSE(std::filesystem::exists(dir.File("datstern.txt")));
  // A state file whose fingerprint cannot be read. Step 1 then succeeds for the new inputs, so the
  // refusal of step 3 has to come from step 2's file.
  dir.Write("sul_pell.txt", "gsrun sul_pell zz 1 1 1\r\n");
  ASSERT_EQ(RunStep(folder, 1, 1), kExitOk);
  EXPECT_EQ(RunStep(folder, 3, 1), kExitUnfit);
}

TEST(StepStateTest, RoundTripAndRefusals) {
  StepState s;
  s.step = "sul_pell";
  s.fingerprint = 0x0123456789abcdefull;
  // Above the int32 limit of 2147483647, so a seed that passed through a signed 32-bit number
  // would not survive the round trip.
  s.seed = 4000000000u;
  s.draws = 100;
  s.met = false;
  StepState back;
  // The state is parsed with a line end behind it, as it would stand in a file.
  ASSERT_TRUE(ParseStepState(FormatStepState(s) + "\r\n", back));
  EXPECT_EQ(back.fingerprint, s.fingerprint);
  EXPECT_EQ(back.seed, s.seed);
  EXPECT_EQ(back.draws, 100);
  // The refused texts include nothing at all, a step without its numbers, xyz where a number is
  // due and other, which is no step.
  for (const char* bad : {"", "gsrun", "gsrun melarp", "gsrun melarp xyz", "gsrun sul_pell 12 1 0 0",
                          "gsrun sul_pell 12 1 1 2", "gsrun other 12", "gsrun melarp 12 3"}) {
    EXPECT_FALSE(ParseStepState(bad, back)) << bad;
  }
}

// The built program, started as the workbench starts it.
int RunProgram(const std::vector<std::string>& args, const char* seed = "7") {
  const pid_t pid = fork();
  if (pid == 0) {
    if (seed != nullptr) {
      setenv("ZEV_TEST_SEED", seed, 1);
    } else {
      unsetenv("ZEV_TEST_SEED");
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(GSRUN_PATH));
    // execv wants pointers to non-const char, hence the casts. They point into args, which stays
    // alive until the program replaces this process.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The null pointer marks the end of the argument list for execv.
    argv.push_back(nullptr);
    execv(GSRUN_PATH, argv.data());
    // Reached only when execv fails. _exit leaves without flushing the output buffers copied from
    // the parent or running its exit handlers, and no case expects 127.
    _exit(127);
  }
  int status = 0;
  // A failed fork, a failed wait and a program ended by a signal all give -1, which no case
  // expects. WEXITSTATUS has a meaning only after WIFEXITED has been found true.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(GsrunProgramTest, ExitCodes) {
  // The codes fall into groups: 0 for success, 1 for a wrong argument or seed, 2 for a missing
  // file and 3 for files whose contents do not fit. Only the last group is searched for a reason
  // in output.out.
  struct Case {
    const char* label;
    std::function<void(ScratchDir&)> change;  // applied to a good batch
    std::vector<std::string> args;            // "@" + name: a file of the folder
    const char* seed;
    int expected;
    const char* reasonPart;  // in output.out, for exit 3
  } cases[] = {
      {"all well", nullptr, {"@melarp.prg.gcg"}, "7", 0, nullptr},
      {"no argument", nullptr, {}, "7", 1, nullptr},
      {"two arguments", nullptr, {"@melarp.prg.gcg", "@tosvik.prg.gcg"}, "7", 1, nullptr},
      {"unknown step", [](ScratchDir& d) { d.Write("other.prg.gcg", "x"); }, {"@other.prg.gcg"}, "7", 1, nullptr},
      {"the copied-only file", [](ScratchDir& d) { d.Write("tosvik_1.prg.gcg", "x"); },
       {"@tosvik_1.prg.gcg"}, "7", 1, nullptr},
      {"unreadable seed", nullptr, {"@melarp.prg.gcg"}, "12x", 1, nullptr},
      {"clock seed", nullptr, {"@melarp.prg.gcg"}, nullptr, 0, nullptr},
      {"step file missing", [](ScratchDir& d) { std::filesystem::remove(d.File("melarp.prg.gcg")); },
       {"@melarp.prg.gcg"}, "7", 2, nullptr},
      {"paras.txt missing", [](ScratchDir& d) { std::filesystem::remove(d.File("paras.txt")); },
       {"@melarp.prg.gcg"}, "7", 2, nullptr},
      {"diskret.txt missing", [](ScratchDir& d) { std::filesystem::remove(d.File("diskret.txt")); },
       {"@melarp.prg.gcg"}, "7", 2, nullptr},
      {"M = 1", [](ScratchDir& d) { d.Write("paras.txt", "40 3 2 1 0.5 0.5 0.5 0.1 0.1 0\r\n"); },
       {"@melarp.prg.gcg"}, "7", 3, "not built"},
      {"letters", [](ScratchDir& d) { d.Write("contin.txt", "a b c\r\n"); }, {"@melarp.prg.gcg"}, "7", 3,
       "contin.txt"},
      {"empty files", [](ScratchDir& d) { d.Write("paras.txt", ""); }, {"@melarp.prg.gcg"}, "7", 3, "0 values"},
      {"huge count", [](ScratchDir& d) { d.Write("paras.txt", "2147483647 3 2 0 0.5 0.5 0.5 0.1 0.1 0\r\n"); },
       {"@melarp.prg.gcg"}, "7", 3, "parain.txt"},
      {"counts disagree", [](ScratchDir& d) { d.Write("paraout.txt", "40 2\r\n"); }, {"@melarp.prg.gcg"}, "7", 3,
       "disagree"},
      {"step 2 first", nullptr, {"@sul_pell.prg.gcg"}, "7", 3, "has not run"},
      {"step 3 first", nullptr, {"@tosvik.prg.gcg"}, "7", 3, "has not run"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // 40 records with three continuous and two binary columns. The paras.txt lines in the table
    // start with 40 3 2 to agree with it, and the huge count is refused because parain.txt still
    // says 40.
    WriteBatch(dir, MixedBatch(40, 4));
    // A case with nullptr holds an empty function, which must not be called.
    if (c.change) c.change(dir);
    std::vector<std::string> args;
    // The @ names can be turned into paths only here, since each case has a folder of its own.
    for (const std::string& a : c.args) args.push_back(a[0] == '@' ? dir.File(a.substr(1)) : a);
    EXPECT_EQ(RunProgram(args, c.seed), c.expected) << c.label;
    if (c.reasonPart != nullptr) {
      EXPECT_NE(ReadAll(dir.File("output.out")).find(c.reasonPart), std::string::npos)
          << c.label << ": " << ReadAll(dir.File("output.out"));
    }
    // Failed runs are searched too: no file ending in .part may stay behind, whatever the exit
    // code.
    for (const auto& entry : std::filesystem::directory_iterator(Folder(dir))) {
      EXPECT_NE(entry.path().extension(), ".part") << c.label << " left " << entry.path();
    }
  }
}

TEST(GsrunProgramTest, ThreeStepsAsProgram) {
  ScratchDir dir;
  WriteBatch(dir, MixedBatch(60, 8));
  // Each step is a process of its own, so what one passes to the next has to go through the
  // folder.
  for (const char* step : kStepFiles) ASSERT_EQ(RunProgram({dir.File(step)}, "5"), 0) << step;
  const std::string first = ReadAll(dir.File("datstern.txt"));
  EXPECT_EQ(Lines(first).size(), 60u);
  // The same run in-process gives the same bytes.
  ScratchDir again;
  // MixedBatch repeats its values for the same data seed, so both folders start from equal inputs,
  // and both runs use seed 5.
  WriteBatch(again, MixedBatch(60, 8));
  ASSERT_EQ(RunSteps(again, 5), kExitOk);
  EXPECT_EQ(ReadAll(again.File("datstern.txt")), first);
}

TEST(GsrunProgramTest, StepFilesLieBesideTheProgram) {
  // tosvik_1.prg.gcg has to be present as well, although the program refuses it as an argument
  // with exit code 1.
  for (const char* name : {"melarp.prg.gcg", "sul_pell.prg.gcg", "tosvik.prg.gcg", "tosvik_1.prg.gcg"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(GSRUN_STEPS_DIR) + "/" + name)) << name;
  }
}

}  // namespace
}  // namespace zev::gsrun
