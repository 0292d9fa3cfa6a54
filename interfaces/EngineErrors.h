// The engine's error codes and the texts the workbench shows for them. The
// engine itself holds no texts: it returns the number, and the workbench looks
// the text up here. A code without a text (-1 from ComputeTables, or any
// number not listed) is shown by the workbench's own unknown-error wording.
#pragma once

#include <cstdint>
#include <string_view>

namespace zev {

enum EngineErrorCode : int32_t {
  kErrFileNotFound = 1000,
  kErrFileEmpty = 1002,
  kErrWrongLength = 1003,
  kErrRecordTooShort = 1004,
  kErrWrongRecord = 1005,
  kErrNoVariables = 1006,
  kErrNoTables = 1007,
  kErrNoMemory = 1008,
  kErrNoTableInMemory = 1009,
  kErrNoDataFile = 1012,
  kErrHardError = 2000,
  kErrNoVarTabData = 2002,
  kErrLengthError = 2003,
  kErrWrongRange = 2004,
  kErrVarIndexWrong = 2005,
  kErrEmptyRecodeSpec = 2006,
  // Recode warnings: 3001 and 3002 only count towards the warning text.
  kWarnRecode3001 = 3001,
  kWarnRecode3002 = 3002,
  kErrMissingToValid = 3003,
  kErrNoRiskTables = 3004,
  kErrNoHouseholds = 3005,
};

struct EngineErrorText {
  int32_t code;
  std::string_view text;
};

// The codes the engine produces, with the workbench's texts.
inline constexpr EngineErrorText kEngineErrorTexts[] = {
    {1000, "File not found"},
    {1002, "File is empty"},
    {1003, "Wrong length"},
    {1004, "Record too short"},
    {1005, "Wrong record"},
    {1006, "No variables"},
    {1007, "No tables specified"},
    {1008, "Not enough memory"},
    {1009, "No table in memory"},
    {1012, "No data file"},
    {2000, "Hard error"},
    {2002, "No var tab data"},
    {2003, "Length error"},
    {2004, "Wrong range"},
    {2005, "Var index wrong"},
    {2006, "Empty recode specification"},
    {3003, "Cannot assign a missing to a valid code"},
    {3004, "No Risk tables have been specified"},
    {3005, "No Households found"},
};

// The text of an engine error code; empty when the code has none.
constexpr std::string_view EngineErrorMessage(int32_t code) {
  for (const auto& entry : kEngineErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  return {};
}

}  // namespace zev
