// The state the protection windows need, built through the real engine: a
// small fixed-format file of 12 records with two categorical variables in one
// table (REGION, SEX) and two numerical ones (AGE, INCOME), described in the
// working state as the metadata reader and Calculate tables leave it, and
// explored and counted by the engine.
//
// Layout per record: REGION columns 1-2 (codes 1 to 4, missing 99), SEX
// column 3 (1, 2, missing 9), AGE columns 4-6, INCOME columns 7-12. The
// table (REGION x SEX) has threshold 3.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/newzevir_ctrl.h"
#include "gui/core/working_state.h"

namespace zev::gui::test {

inline constexpr int32_t kRegion = 1;
inline constexpr int32_t kSex = 2;
inline constexpr int32_t kAge = 3;
inline constexpr int32_t kIncome = 4;
inline constexpr int32_t kProtectRecords = 12;

// The records, LF line ends.
inline std::string ProtectRecords() {
  const char* rows[kProtectRecords] = {" 11 20 10000", " 12 35 25000", " 21 41 31000", " 22 52 12000",
                                       " 31 63 54000", " 32 28 22000", " 41 33 41000", " 42 47 38000",
                                       " 11 19  9000", " 12 71 61000", "991 55 30000", " 29 44 27000"};
  std::string text;
  for (const char* row : rows) text += std::string(row) + "\n";
  return text;
}

inline VarRec& AddVar(const std::string& name, int32_t start, int32_t length, bool categorical, bool numeric,
                      const std::string& missing1 = "", const std::string& missing2 = "") {
  MetadataRec& m = State().Data.Metadata;
  VarRec& v = m.Var[++m.NVar];
  v = State().Data.EmptyVar;
  v.Name = name;
  v.StartPos = start;
  v.Length = length;
  v.IsCategorical = categorical;
  v.IsNumeric = numeric;
  v.Missing1 = missing1;
  v.Missing2 = missing2;
  v.PramBandwidth = -1;
  return v;
}

// Writes the file to dir + "/protect.asc", fills the working state and has
// engine explore it and count the table. False when the engine refuses a step.
inline bool LoadProtectData(zev::NewZeVirCtrl& engine, const std::string& dir) {
  const std::string path = dir + "/protect.asc";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::string records = ProtectRecords();
  std::fwrite(records.data(), 1, records.size(), file);
  std::fclose(file);

  State().Kel.DataFile = path;
  State().Kel.FileType = 1;
  State().Data.Metadata.NVar = 0;
  AddVar("REGION", 1, 2, true, false, "99").InTable = true;
  AddVar("SEX", 3, 1, true, false, "9").InTable = true;
  VarRec& region = State().Data.Metadata.Var[kRegion];
  region.Truncable = true;
  AddVar("AGE", 4, 3, false, true, "999");
  AddVar("INCOME", 7, 6, false, true, "999999");
  State().Data.NTab = 1;

  const MetadataRec& m = State().Data.Metadata;
  if (!engine.SetNumberVar(m.NVar)) return false;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    const VarRec& v = m.Var[i];
    if (!engine.SetVariable(i, v.StartPos, v.Length, v.Decimals, v.Missing1, v.Missing2, false, false,
                            v.IsCategorical, v.IsNumeric, false, 0)) {
      return false;
    }
  }
  engine.SetInFileInfo(true, "", false);
  int32_t code = 0, line = 0, var = 0;
  if (!engine.ExploreFile(path, code, line, var)) return false;
  if (!engine.SetNumberTab(1)) return false;
  const int32_t vars[2] = {kRegion, kSex};
  if (!engine.SetTable(1, 3, 2, vars, false, 0)) return false;
  int32_t table = 0;
  return engine.ComputeTables(code, table);
}

}  // namespace zev::gui::test
