// A record's code positions: codes of one and two bytes in fixed columns
// come from a table filled as values first appear, longer ones from the
// hash; both must give the positions of the code-list search, the second
// time as the first.
#include "engine/risk/record_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "tables/tables_fixture.h"

namespace zev::test {
namespace {

class RecordCodesTest : public StateTest {};

TEST_F(RecordCodesTest, ShortAndLongCodesGiveTheListPositions) {
  // A one byte (missing 9), B two bytes (missing 99 and " 9"), C three.
  Load({Cat(1, 1), Cat(2, 2, "99", " 9"), Cat(4, 3, "999")},
       "1 1  7\n2 2 17\n110 12\n3 9999\n999 17\n", {{1, {1, 2, 3}}});
  RecordCodes codes(st);
  struct Case {
    const char* record;
    bool ok;
  };
  const Case cases[] = {
      {"1 1  7", true},  {"2 2 17", true},  {"110 12", true}, {"3 9999", true},
      {"9 9999", true},  {"1 1  7", true},  {"9 9 17", true},  {"4 1  7", false},
      {"1 3  7", false}, {"1 1 17", true},  {"1 1 18", false}, {"2 2 17", true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(codes.Set(st, c.record), c.ok) << c.record;
    if (!c.ok) continue;
    const std::string record = c.record;
    for (int32_t v = 0; v < 3; ++v) {
      VariableInfo& var = st.Vars[static_cast<size_t>(v)];
      bool missing = false;
      const int32_t want = var.FindVarCode(
          record.substr(static_cast<size_t>(var.bPos), static_cast<size_t>(var.nPos)), missing);
      EXPECT_EQ(var.CurCode, want) << c.record << " variable " << v + 1;
      EXPECT_EQ(var.CurIsMissing, missing) << c.record << " variable " << v + 1;
    }
  }
}

}  // namespace
}  // namespace zev::test
