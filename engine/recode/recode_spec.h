// The text of global recoding rules, as the user types it in the recode
// window or keeps it in a recode file:
//
//   new code : item, item, ...
//
// one rule per line, where an item is a code a, a range a-b, -b (every
// non-missing old code up to b) or a- (every non-missing old code from a).
// Lines are cut at CR LF only; within a line reading stops at the first CR,
// LF or end of text. A line whose first byte after blanks is missing, a
// control byte or a byte of 128 or more holds no rule but keeps its number.
// Codes are the bytes up to a blank, dash or the separator (the colon for the
// new code, the comma for an item), or anything but a double quote between
// double quotes; 1 to 100 bytes.
//
// The text is user input of any size and content: reading is one pass over
// it, and every fault is reported with its line and column, never a crash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The code a code of a rule may hold at most, in bytes.
constexpr int32_t kMaxRecodeCodeLength = 100;

enum class RecodeItemKind {
  kSingle,  // a
  kRange,   // a-b
  kUpTo,    // -b
  kFrom,    // a-
};

// One item of a rule; codes are right-justified with blanks to the
// variable's width.
struct RecodeItem {
  RecodeItemKind kind = RecodeItemKind::kSingle;
  std::string a;        // kSingle, kRange, kFrom
  std::string b;        // kRange, kUpTo
  int32_t column = 0;   // from 1: the byte after the colon or comma that opens the item
};

struct RecodeRule {
  int32_t line = 0;     // from 1
  std::string newCode;  // as written, without quotes
  std::vector<RecodeItem> items;
};

// The first fault of a rule text: an engine error code (2000 syntax error,
// 2003 an item code longer than the width, 2004 a range upside down) with its
// line and column from 1.
struct RecodeSpecFault {
  int32_t type = 0;
  int32_t line = -1;
  int32_t column = -1;
};

// Reads every rule of text in text order; item codes longer than width bytes
// and ranges a-b whose a comes after b (unsigned bytes, after right-justifying
// both to width) are faults too. True with the rules (none for a text without
// rules); false with the first fault in text order, rules then unspecified.
// Syntax fault columns are where reading stopped after blanks were passed
// over; at the end of a line that is the column after its last byte. Only
// when a line ends without a colon is it the first byte of the new code.
bool ParseRecodeSpec(std::string_view text, int32_t width, std::vector<RecodeRule>& rules,
                     RecodeSpecFault& fault);

}  // namespace zev
