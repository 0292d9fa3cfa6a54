// An engine with counted tables and a short way to have the protected file
// written and read back, for the tests of MakeFileSafe. The seed is fixed,
// so PRAM draws, noise and the record order are reproducible.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tables/tables_fixture.h"
#include "tests/common/crlf_lines.h"

namespace zev::test {

struct SafeOptions {
  bool prior = false;
  bool entropy = false;
  int32_t hhOption = 0;
  bool random = false;
  bool bhr = false;
};

class MakeFileSafeTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    engine.SetTestSeed(4711);
  }

  // Has the protected file written to out (a name in the scratch folder).
  bool Make(const SafeOptions& o, const std::string& out = "safe.saf") {
    return engine.MakeFileSafe(dir.File(out), o.prior, o.entropy, o.hhOption, o.random, o.bhr);
  }

  // The protected file's bytes, or "<none>" when there is no such file.
  std::string Output(const std::string& out = "safe.saf") const {
    if (!std::filesystem::exists(dir.File(out))) return "<none>";
    return ReadAll(dir.File(out));
  }

  // Names of the files in the scratch folder, sorted.
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    const auto folder = std::filesystem::path(dir.File("x")).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Registers change files (content written to the scratch folder), each
  // with its variables from 1 in column order and separator ",".
  struct ChangeSpec {
    std::string name, content;
    std::vector<int32_t> vars;
  };
  void Register(const std::vector<ChangeSpec>& files) {
    ASSERT_TRUE(engine.SetNumberOfChangeFiles(static_cast<int32_t>(files.size())));
    for (size_t i = 0; i < files.size(); ++i) {
      std::vector<int32_t> vars = files[i].vars;
      ASSERT_TRUE(engine.SetChangeFile(static_cast<int32_t>(i + 1),
                                       dir.Write(files[i].name, files[i].content),
                                       static_cast<int32_t>(vars.size()), vars.data(), ","));
    }
  }

  struct Props {
    int32_t start = -7, width = -7, suppressed = -7;
    double entropy = -7;
  };
  Props Properties(int32_t var) {
    Props p;
    int32_t band = 0, nCodes = 0, nMissing = 0;
    std::string m1, m2;
    EXPECT_TRUE(engine.GetVarProperties(var, p.start, p.width, p.suppressed, p.entropy, band, m1,
                                        m2, nCodes, nMissing));
    return p;
  }
};

}  // namespace zev::test
