// The overview rows on one fake collection: filter and "Show all tables",
// the padding width, and the column shares.
#include "gui/tables/table_overview.h"

#include <gtest/gtest.h>

#include "fake_components.h"
#include "fake_services.h"
#include "tables_test_support.h"

namespace zev::gui::test {
namespace {

using Lines = std::vector<std::string>;

// Joins count and names with "|" and leaves the padding of the count as it is, so the expected
// lines check the width too.
Lines Texts(const std::vector<OverviewRow>& rows) {
  Lines out;
  for (const OverviewRow& r : rows) {
    std::string t = r.Count;
    for (const std::string& n : r.Names) t += "|" + n;
    out.push_back(t);
  }
  return out;
}

class OverviewTest : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    AddVar("A");
    AddVar("B");
    AddVar("C");
    // The largest count sets the padding: 120 has three digits, and the counts come out four wide,
    // as "   7" and " 120".
    engine.maxnUC = 120;
    engine.subTables[1] = {{false, 7, {1}}, {false, 0, {2}}, {false, 120, {3}}};
    engine.subTables[2] = {{false, 0, {1, 2}}, {true, 3, {2, 3}}};
  }
  FakeEngine engine;
};

TEST_F(OverviewTest, FilterAndShowAll) {
  // Filter 0 keeps all variables, while 2 keeps only tables containing B. Rows with count 0 appear
  // only when all is true.
  const struct {
    int32_t filter;
    bool all;
    Lines rows;
  } cases[] = {
      {0, false, {"   7|A", " 120|C", "   3|B|C"}},
      {0, true, {"   7|A", "   0|B", " 120|C", "   0|A|B", "   3|B|C"}},
      {2, false, {"   3|B|C"}},
      {2, true, {"   0|B", "   0|A|B", "   3|B|C"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Texts(TableCollectionRows(engine, 2, c.filter, c.all)), c.rows);
  // Dimension 1 only.
  EXPECT_EQ(Texts(TableCollectionRows(engine, 1, 0, false)), (Lines{"   7|A", " 120|C"}));
}

TEST(OverviewShareTest, ColumnShares) {
  // The first share belongs to the count column. Three names split the remaining 0.75 evenly, but
  // a single name gets 0.3 and leaves the rest of the width free.
  EXPECT_EQ(OverviewColumnShares(1), (std::vector<double>{0.25, 0.3}));
  EXPECT_EQ(OverviewColumnShares(3), (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
  EXPECT_EQ(OverviewColumnShares(0), (std::vector<double>{0.25}));
}

}  // namespace
}  // namespace zev::gui::test
