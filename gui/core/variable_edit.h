// The metadata editor's rules that do not need its widgets: storing the
// fields a person edited into a variable record, making the variables of a
// free-format header line, and checking the field count of a free-format
// data file.
#pragma once

#include <cstdint>
#include <string>

#include "gui/core/working_state.h"

namespace zev::gui {

// The fields the editor shows for one variable, as read from its controls.
struct ShownVariable {
  std::string Name;
  int32_t StartPos = 0;
  int32_t Length = 0;
  int32_t Decimals = 0;
  bool IsHHIdent = false;
  bool IsHHVar = false;
  bool IsWeight = false;
  bool IsCategorical = false;
  bool IsNumeric = false;
  bool Truncable = false;
  int32_t IdLevel = 0;
  int32_t SuppressWeight = 0;
  std::string Related;
  std::string CodelistFile;
  std::string Missing1;
  std::string Missing2;
};

// The record to store: a copy of stored with the shown fields taken over.
// Fields the editor does not show (protection state, table flags, recode,
// change file) stay. In SPSS mode the codelist stays as stored. Missing3
// stays unless the length or one of the first two missing codes changed.
VarRec MergeShownVariable(const VarRec& stored, const ShownVariable& shown, bool spssMode);

// True when fresh and stored agree on every field the editor compares:
// name, length, start, decimals, the three type flags, categorical,
// numerical, identification level, suppression weight, truncation,
// codelist, the three missing codes and related.
bool SameEditedFields(const VarRec& fresh, const VarRec& stored);

// Replaces the variables by one per field of a free-format header line,
// each a copy of EmptyVar with the field as name, length fieldLength, start
// 0, categorical and first missing code missing. Stops at 450 variables;
// returns false when fields were left out for that reason.
bool GenerateVariables(std::string line, const std::string& separator, int32_t fieldLength,
                       const std::string& missing);

// The free-format field count on the data lines of a file: the second line
// (the first when the file has one line) must hold exactly nvar fields
// separated by separator. False for an empty text.
bool FreeFieldCountMatches(const std::string& content, int32_t nvar, const std::string& separator);

// The first count lines of a file (LF or CR LF, ends removed) joined with
// LF, read without taking the rest of the file. False when the file cannot
// be opened.
bool ReadFirstLines(const std::string& fileName, int count, std::string& lines);

}  // namespace zev::gui
