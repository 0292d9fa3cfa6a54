// Variable lookup by name and the engine error texts.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "gui/core/error_text.h"
#include "gui/core/var_lookup.h"

namespace zev::gui::test {
namespace {

// Checks two name lookups and the error texts. The fixture puts names differing in case at 2 and
// 3, and one past NVar, so first match, exact match and the upper limit each show.
class VarLookupTest : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    MetadataRec& meta = State().Data.Metadata;
    meta.NVar = 3;
    meta.Var[1].Name = "AGE";
    meta.Var[2].Name = "SEX";
    meta.Var[3].Name = "sex";
    meta.Var[4].Name = "GHOST";  // beyond NVar
  }
};

TEST_F(VarLookupTest, ByNameIgnoringCaseOrExactly) {
  std::string name = "sex";
  EXPECT_EQ(VarNoByName(name), 2);
  // The ignoring-case lookup stops at the first match, 2, and rewrites the caller's name to the
  // stored spelling.
  EXPECT_EQ(name, "SEX");
  EXPECT_EQ(VarIndexByName("sex"), 3);
  EXPECT_EQ(VarIndexByName("Sex"), 0);
  name = "GHOST";
  EXPECT_EQ(VarNoByName(name), 0);
  EXPECT_EQ(VarIndexByName("GHOST"), 0);
}

TEST(ErrorTextTest, KnownAndUnknownCodes) {
  EXPECT_EQ(ErrorText(1000), " File not found");
  EXPECT_EQ(ErrorText(3005), " No Households found");
  // The blank before 4711 is the sign position.
  EXPECT_EQ(ErrorText(4711), " UnKnown Error ( 4711)");
  EXPECT_EQ(ErrorText(-1), " UnKnown Error (-1)");
  EXPECT_EQ(ErrorText(3001), " UnKnown Error ( 3001)");
}

}  // namespace
}  // namespace zev::gui::test
