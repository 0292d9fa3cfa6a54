// One variable of the microdata file as the engine knows it: where its values
// stand, what kind it is, its missing codes, its code list and recoded code
// list, and the protection settings that the later passes read.
//
// Codes are byte texts of the variable's width. The code list holds the
// distinct non-missing codes ascending (unsigned bytes, shorter first on a
// common prefix), then the missing codes; a code's position in that list is
// its number everywhere in the engine (cell indexes, per-code counts, recode
// maps). Lookups run once per variable per record in every pass, so they are
// binary searches over a sorted vector.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

struct VariableInfo {
  // Place and kind.
  int32_t bPos = -1;  // start column from 0; fixed format only
  int32_t nPos = -1;  // width in bytes, 1 to 99
  int32_t nDec = -1;  // decimals, 0 or more
  bool IsHHIdent = false;
  bool IsHHVar = false;
  bool IsCategorical = false;
  bool IsNumeric = false;
  bool IsWeight = false;  // always numeric, never with missing codes

  // Missing codes: 0, 1 or 2; with one missing code both fields hold it.
  int32_t nMissing = 0;
  std::string Missing1, Missing2;

  bool SuppressedInRecord = false;  // set while the protected file is written

  // Smallest and largest non-missing value of a numeric variable.
  double MinValue = 0.0;
  double MaxValue = 0.0;

  // The code list and its size as left by exploring (missing codes included).
  std::vector<std::string> Codes;
  int32_t nCodes = 0;

  // Recoded code list.
  bool IsRecoded = false;
  std::vector<std::string> RecodedCodes;
  int32_t nRecodedCodes = 0;  // recoded missing codes included
  std::string RecMissing1, RecMissing2;
  int32_t nRecMissing = 0;
  std::vector<int32_t> RecodeMap;  // original code position -> recoded position, -1 = not mapped
  int32_t RecodedWidth = 0;

  // Lookup of the record being processed.
  int32_t CurCode = -1;  // code position, -1 = not looked up
  bool CurIsMissing = false;

  // Local suppression and protection settings.
  int32_t FlaggedCount = 0;   // per-record count of flagged combinations
  int32_t nSuppressed = 0;    // values suppressed in the protected file
  int32_t SuppressWeight = 50;
  double Entropy = -1.0;      // bits; -1 = not computed
  bool DoRound = false;
  double RoundBase = 0.0;
  int32_t RoundDec = 0;
  int32_t RelatedVar = -1;    // from 0, -1 = none
  bool DoTopCoding = false;
  double TopLevel = 0.0;
  std::string TopString;
  bool DoBottomCoding = false;
  double BottomLevel = 0.0;
  std::string BottomString;
  bool DoWeightNoise = false;
  double WeightNoise = 0.0;  // percentage
  bool DoPram = false;
  std::vector<uint32_t> PramKeep;  // keep percentage per non-missing code
  int32_t PramBandWidth = -1;

  // Stores the place; bPos counts from 1.
  void SetVarPosition(int32_t bpos, int32_t npos, int32_t ndec);
  // Stores the kind; a weight becomes numeric without missing codes.
  void SetVarFlags(bool categorical, bool numeric, bool weight, bool hhIdent, bool hhVar);
  // Stores the missing codes as passed; at least one is not empty.
  void SetMissingCodes(const std::string& m1, const std::string& m2);

  // Adds a code: a missing code is appended unless already in the list; any
  // other code is inserted in order unless present. Always true.
  bool AddCode(const std::string& code, bool isMissing);
  // Sorts the non-missing part of the code list; the missing codes stay last.
  void SortCodeList();

  // Position of code in Codes (own missing codes), or -1.
  int32_t FindVarCode(std::string_view code, bool& isMissing) const;
  // Looks up the record's code: sets CurCode (through the recode map when
  // recoded) and CurIsMissing. True when CurCode is 0 or more.
  bool LookupRecordCode(std::string_view code);
  // Number of codes of the current code list, with or without missing codes.
  int32_t CodeCount(bool withMissing) const;

  // The current code list: recoded when IsRecoded.
  const std::vector<std::string>& CurrentCodes() const { return IsRecoded ? RecodedCodes : Codes; }
  int32_t CurrentMissingCount() const { return IsRecoded ? nRecMissing : nMissing; }

  // Recoded list operations for global recoding.
  void DropRecode();
  bool StartRecode();
  int32_t AddRecodedCode(const std::string& code);
  int32_t FinishRecodedCodes(const std::string& newMissing1, const std::string& newMissing2);
  int32_t FindOriginalCode(std::string_view code, int32_t nMissingCodes, bool& isMissing) const;
  int32_t FindRecodedCode(std::string_view code, int32_t nMissingCodes, bool& isMissing) const;
  void SortRecodedCodes(int32_t from, int32_t to);

  // Empties what exploring builds (code lists, value range) and what
  // recoding builds from them; place, kind and missing codes stay.
  void ResetExplored();
};

// Position of code in list, whose last m entries are missing codes: a binary
// search over the non-missing part, then the missing codes (isMissing true).
// -1 when absent.
int32_t FindCode(const std::vector<std::string>& list, std::string_view code, int32_t m,
                 bool& isMissing);

// Puts blanks in front of text until it has width bytes; a text of width
// bytes or more is left as it is. Works on texts of any length.
std::string PadCodeLeft(std::string_view text, int32_t width);

}  // namespace zev
