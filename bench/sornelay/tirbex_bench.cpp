// tirbex on synthetic extracts as the workbench writes them: two fields, one
// of width 2 with 12 codes and one of width 1 with 3 codes, about 2 % of the
// fields holding values outside the codes, 10^4, 10^5 and 10^6 lines. Runs
// tirbex's work routine (both passes over the extract and the masking) with
// the workbench's flags, numberVar 1, numIterations 5, alfa 0.2 and
// constantK 1 and 5, and prints n, constantK, seconds and records per second.
//
// Usage: tirbex_bench [folder, default /tmp]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/random15.h"
#include "tools/tirbex/tirbex_run.h"

namespace {

const char* const kAges[] = {"01", "02", "03", "04", "05", "06",
                             "07", "08", "09", "10", "11", "12"};

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteExtract(const std::string& path, int64_t n) {
  zev::Random15 g(20261221);
  std::string text;
  text.reserve(static_cast<size_t>(n) * 5);
  for (int64_t i = 0; i < n; ++i) {
    text += g.Next() % 50 == 0 ? "99" : kAges[g.Next() % 12];
    text += g.Next() % 50 == 0 ? '9' : static_cast<char>('1' + g.Next() % 3);
    text += "\r\n";
  }
  WriteText(path, text);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = (argc > 1 ? std::string(argv[1]) : std::string("/tmp")) +
                             "/zev_tirbex_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  std::string vars = "AGE             1  2 1 12  ";
  for (const char* a : kAges) vars += std::string(a) + " ";
  vars += "\r\nSEX             3  1 1 3  1 2 3 \r\n";
  WriteText(folder + "/TIRBEX1.PRM", vars);
  WriteText(folder + "/TIRBEX2.PRM", "AGE              1   M\r\nSEX              1   M\r\n");

  for (const int64_t n : {10000LL, 100000LL, 1000000LL}) {
    zev::tirbex::TirbexArgs args;
    args.variablesFile = folder + "/TIRBEX1.PRM";
    args.methodsFile = folder + "/TIRBEX2.PRM";
    args.extract = folder + "/MA1.tmp";
    args.result = folder + "/MA1out.tmp";
    WriteExtract(args.extract, n);
    for (const int32_t k : {1, 5}) {
      args.params = {1, 1, 1, 1, k, 5, 0.2};
      const auto start = std::chrono::steady_clock::now();
      const int code = zev::tirbex::RunTirbex(args, 1);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (code != 0) {
        std::printf("tirbex n %lld constantK %d: exit code %d\n", static_cast<long long>(n), k,
                    code);
        continue;
      }
      std::printf("tirbex n %8lld  constantK %d  %.3f s  %.0f records/s\n",
                  static_cast<long long>(n), k, seconds, static_cast<double>(n) / seconds);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
