// Locale-independent number writing: the printf forms the files use
// ("%f", "%d", "%*d", "%.*f", "%*.*f"), with "." as decimal point whatever
// locale the process runs in. Digits are exact and rounded as printf rounds
// them (std::to_chars), so files match those written by printf in the C
// locale byte for byte.
#pragma once

#include <cstdint>
#include <string>

namespace zev {

// "%.*f": value with decimals digits after the point (6 for "%f").
void AppendFixed(std::string& out, double value, int decimals = 6);
std::string FormatFixed(double value, int decimals = 6);

// "%*.*f": as AppendFixed, right-justified with blanks to width characters
// (left-justified when width is negative); a longer text is kept whole.
void AppendFixedWidth(std::string& out, double value, int width, int decimals);
std::string FormatFixedWidth(double value, int width, int decimals);

// "%d" and "%*d".
void AppendInt(std::string& out, int64_t value);
std::string FormatInt(int64_t value);
void AppendIntWidth(std::string& out, int64_t value, int width);
std::string FormatIntWidth(int64_t value, int width);

}  // namespace zev
