// The text of one value of an SPSS system file in a fixed-format field, and
// the value read back from such a field. Every exported value and every
// missing-value text comes from here, so a missing code always matches the
// field it stands for.
//
// The rules are those of PSPP 1.6's WRITE command, so that an export can be
// checked against PSPP: numbers are right-aligned, with no 0 before the
// point and no "-" on a value that prints as zero; a field too narrow drops
// decimals one at a time; what still does not fit is refused, never printed
// as asterisks or in E notation. The export writes millions of fields, so
// common values take an exact integer route; the general route uses
// std::to_chars and is exact too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zev::gui {

// How a variable's values are printed.
enum class SpssFieldKind {
  kNumber,  // every numeric format but N (F, COMMA, DOLLAR, PCT, E, dates, times)
  kDigits,  // N: zero-padded, no sign
  kText,    // A: the bytes, padded on the right
};

// A print format read from its text ("F8.2", "A300", "N5", "DATE11").
struct SpssFormat {
  SpssFieldKind kind = SpssFieldKind::kNumber;
  int32_t width = 0;        // field width in bytes
  int32_t decimals = 0;     // digits after the point
  bool holdsDate = false;   // a date or date-and-time format (stored seconds)
  bool holdsTime = false;   // a date, time or weekday/month format
};

// Reads a format text: letters, the width, optionally "." and decimals.
// False for an empty or malformed text or a width outside 1..32767.
bool ParseSpssFormat(std::string_view text, SpssFormat& format);

// The field width of a format as the export lays it out: a format holding a
// date is widened to at least 12 digits plus the point and its decimals, so
// that the stored seconds of any date to the year 9999 fit.
int32_t SpssFieldWidth(const SpssFormat& format);

// Appends the field of a numeric value: width bytes, right-aligned; a
// system-missing value is width blanks. With digits (N) the value is rounded
// and zero-padded. Rounding: half away from zero on the digits of |value|
// printed with decimals + 2 places (more when those two read "50", as PSPP
// does). False, with nothing appended, when the value does not fit even with
// no decimals (or is negative for N, or is not finite).
bool AppendSpssNumber(std::string& out, double value, bool systemMissing, int32_t width,
                      int32_t decimals, bool digits = false);

// Appends a string value padded with blanks to width. False, with nothing
// appended, when it is longer than width.
bool AppendSpssText(std::string& out, std::string_view value, int32_t width);

// The number a field holds: the field trimmed of blanks, "." as the point;
// a blank field is system-missing. False when the text is no number (hex,
// inf and nan are not numbers).
bool ReadSpssNumber(std::string_view field, double& value, bool& systemMissing);

}  // namespace zev::gui
