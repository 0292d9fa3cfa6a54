// A bare engine state with declared variables and an explored file, for the
// tests of the protection options, change files, the output layout and the
// record writer, which work on the state without the component around it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/datafile/explore_file.h"
#include "engine/datafile/microdata_reader.h"
#include "engine/safefile/change_files.h"
#include "engine/safefile/output_layout.h"
#include "engine/safefile/record_writer.h"
#include "engine/variables/declare_variables.h"
#include "engine_fixture.h"

namespace zev::test {

class SafeFileTest : public ::testing::Test {
 protected:
  void Declare(const std::vector<VarSpec>& vars) {
    ASSERT_TRUE(zev::SetNumberVar(st, static_cast<int32_t>(vars.size())));
    for (size_t i = 0; i < vars.size(); ++i) {
      const VarSpec& v = vars[i];
      ASSERT_TRUE(zev::SetVariable(st, static_cast<int32_t>(i + 1), v.bPos, v.nPos, v.nDec, v.m1,
                                   v.m2, v.hhIdent, v.hhVar, v.categorical, v.numeric, v.weight,
                                   v.related))
          << "variable " << i + 1;
    }
  }

  // Explores content as the microdata file (layout from SetInFileInfo's
  // fields of st).
  void Explore(const std::string& content) {
    int32_t code = 0, line = 0, var = 0;
    const std::string path = dir.Write("micro.txt", content);
    ASSERT_TRUE(zev::ExploreFile(st, path, code, line, var))
        << "error " << code << " line " << line << " var " << var;
  }

  // Registers change files: each a name, its content and its variables
  // (from 1, in column order), separated by ",".
  struct ChangeSpec {
    std::string name, content;
    std::vector<int32_t> vars;
  };
  void Register(const std::vector<ChangeSpec>& files) {
    ASSERT_TRUE(zev::SetNumberOfChangeFiles(st, static_cast<int32_t>(files.size())));
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string path = dir.Write(files[i].name, files[i].content);
      ASSERT_TRUE(zev::SetChangeFile(st, static_cast<int32_t>(i + 1), path,
                                     static_cast<int32_t>(files[i].vars.size()),
                                     files[i].vars.data(), ","));
    }
  }

  // Builds the layout of st's output settings and writes every record of
  // the explored file with the record writer, as the protected file would
  // hold them (without line ends). False at the first record that fails.
  bool WriteAll(std::vector<std::string>& lines, int32_t hhOption = 0) {
    st.HHIdentOption = hhOption;
    if (st.OutIsFixedFormat) {
      std::vector<int32_t> widths;
      if (!ChangeValueWidths(st, widths)) return false;
      if (!BuildFixedLayout(st, hhOption, widths)) return false;
    } else {
      BuildFreeLayout(st, hhOption);
    }
    MicrodataReader reader(st);
    if (!reader.Open(st.ExploredFile)) return false;
    reader.SkipNamesLine();
    RecordWriter writer(st, random);
    std::string_view record;
    std::string line;
    lines.clear();
    while (reader.ReadDataLine(record) == LineResult::kRecord) {
      if (!writer.BuildRecord(record, line)) return false;
      lines.push_back(line);
    }
    consumed = writer.ChangeFiles().AllConsumed(st);
    return true;
  }

  std::vector<std::string> WriteAllOk(int32_t hhOption = 0) {
    std::vector<std::string> lines;
    EXPECT_TRUE(WriteAll(lines, hhOption));
    return lines;
  }

  VariableInfo& Var(size_t i) { return st.Vars[i]; }

  EngineState st;
  ScratchDir dir;
  Random15 random{12345};
  bool consumed = false;  // the change files had no line left after the last record
};

}  // namespace zev::test
