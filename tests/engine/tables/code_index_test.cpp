#include "engine/tables/code_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/variables/variable_info.h"

namespace zev::test {
namespace {

// The index gives the positions of the halving search, for every code in
// the list and for codes that are not in it.
TEST(CodeIndex, GivesTheHalvingSearchPositions) {
  struct Case {
    std::vector<std::string> codes;
    int32_t nMissing;
  } cases[] = {
      {{"9"}, 1},
      {{"1", "2", "9"}, 1},
      {{"01", "02", "10", "99", "98"}, 2},
      {{" a", "a", "ab", "b\xff", "zz"}, 1},
  };
  // A long list as well.
  Case big{{}, 2};
  for (int i = 0; i < 5000; ++i) big.codes.push_back(std::to_string(100000 + i * 3));
  big.codes.push_back("-1");
  big.codes.push_back("-2");
  for (const auto& c : {cases[0], cases[1], cases[2], cases[3], big}) {
    CodeIndex index;
    index.Build(c.codes, static_cast<int32_t>(c.codes.size()), c.nMissing);
    std::vector<std::string> probes = c.codes;
    probes.insert(probes.end(), {"", "x", "0", "100001", "999999", " 1"});
    for (const auto& probe : probes) {
      bool missing = false;
      EXPECT_EQ(index.Find(probe), FindCode(c.codes, probe, c.nMissing, missing)) << probe;
    }
  }
}

// Codes of every length from 0 to 12 that differ in one byte anywhere (the
// middle bytes of the overlapping word loads too), with NUL and high bytes.
TEST(CodeIndex, CodesOfEveryLengthDifferingInOneByte) {
  std::vector<std::string> codes;
  for (size_t n = 0; n <= 12; ++n) {
    const std::string base(n, 'a');
    codes.push_back(base);
    for (size_t i = 0; i < n; ++i) {
      for (const char c : {'\0', 'b', '\xff'}) {
        std::string code = base;
        code[i] = c;
        codes.push_back(code);
      }
    }
  }
  std::sort(codes.begin(), codes.end());
  codes.push_back("99");  // a missing code
  CodeIndex index;
  index.Build(codes, static_cast<int32_t>(codes.size()), 1);
  for (size_t pos = 0; pos < codes.size(); ++pos) EXPECT_EQ(index.Find(codes[pos]), static_cast<int32_t>(pos)) << pos;
  for (const std::string& probe : std::vector<std::string>{"c", "ac", "aac", "aaaac", "aaaaaaac", "aaaaaaaaac", std::string("a\0\0", 3)}) {
    EXPECT_EQ(index.Find(probe), -1) << probe;
  }
}

TEST(CodeIndex, CodeWordHoldsTheBytesInOrder) {
  const std::string text = "\x01\x82\x03\x04\x05\x06\x07\xf8";
  for (size_t n = 1; n <= 8; ++n) {
    uint64_t expected = 0;
    for (size_t i = 0; i < n; ++i) expected |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    EXPECT_EQ(CodeWord(text.data(), n), expected) << n;
  }
}

TEST(CodeIndex, EmptyListFindsNothing) {
  CodeIndex index;
  EXPECT_EQ(index.Find("1"), -1);
  std::vector<std::string> none;
  index.Build(none, 0, 0);
  EXPECT_EQ(index.Find("1"), -1);
}

}  // namespace
}  // namespace zev::test
