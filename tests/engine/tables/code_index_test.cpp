#include "engine/tables/code_index.h"

#include <gtest/gtest.h>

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

TEST(CodeIndex, EmptyListFindsNothing) {
  CodeIndex index;
  EXPECT_EQ(index.Find("1"), -1);
  std::vector<std::string> none;
  index.Build(none, 0, 0);
  EXPECT_EQ(index.Find("1"), -1);
}

}  // namespace
}  // namespace zev::test
