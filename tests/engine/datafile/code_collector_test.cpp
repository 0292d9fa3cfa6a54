#include "engine/datafile/code_collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/random15.h"

namespace zev {
namespace {

// The collector must give exactly the sorted distinct codes, whatever their
// lengths: compared here with std::set on codes of 1 to 20 bytes, many of
// them repeated, some sharing their first 8 bytes.
TEST(CodeCollector, GivesTheSortedDistinctCodes) {
  Random15 gen(7);
  CodeCollector collector;
  std::set<std::string> reference;
  for (int i = 0; i < 60000; ++i) {
    const int length = 1 + gen.Next() % 20;
    std::string code(static_cast<size_t>(length), 'a');
    for (auto& c : code) c = static_cast<char>(gen.Next() % 4 == 0 ? 0xE9 : 'a' + gen.Next() % 3);
    if (length > 8) code.replace(0, 8, "prefix__");
    collector.Add(code);
    collector.Add(code);  // the code just added
    reference.insert(code);
  }
  EXPECT_EQ(collector.Size(), reference.size());
  const std::vector<std::string> expected(reference.begin(), reference.end());
  EXPECT_EQ(collector.TakeSorted(), expected);
  EXPECT_EQ(collector.Size(), 0u);
  collector.Add("x");
  EXPECT_EQ(collector.TakeSorted(), std::vector<std::string>{"x"});
}

TEST(CodeCollector, CodesDifferingOnlyInLengthOrNulBytes) {
  CodeCollector collector;
  for (std::string code : {std::string("a"), std::string("a\0", 2), std::string("a\0\0", 3),
                           std::string(""), std::string("a")}) {
    collector.Add(code);
  }
  EXPECT_EQ(collector.TakeSorted(),
            (std::vector<std::string>{"", "a", std::string("a\0", 2), std::string("a\0\0", 3)}));
}

}  // namespace
}  // namespace zev
