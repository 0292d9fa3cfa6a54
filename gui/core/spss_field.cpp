// Field texts of SPSS values; see spss_field.h.
#include "gui/core/spss_field.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/runtime/number_scan.h"
#include "gui/core/text_helpers.h"

namespace zev::gui {
namespace {

// Turns numbers and strings into fixed-width fields, and fields back into numbers.
// AppendSpssNumber drives the numeric side: RoundedDigits rounds the absolute value to a bare
// digit string, LayOut adds sign, point and zeros, and while the text is too wide the pair runs
// again with one decimal fewer. ParseSpssFormat and SpssFieldWidth work out the width and decimals
// of a format text. The append functions touch out only once the whole field is known to fit, so a
// false return leaves it unchanged.
constexpr double kTwo52 = 4503599627370496.0;
// 1e22 is the largest power of ten a double holds exactly. The residual test in RoundedDigits
// needs an exact scale, so the table ends there and its users check the index against its size
// first.
constexpr std::array<double, 23> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

void AppendUnsigned(std::string& out, uint64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// Adds 1 to a decimal digit string in place.
void Increment(std::string& digits) {
  // The carry runs from the last digit: "129" becomes "130", while "99" turns into "00" and then
  // gets a leading 1, so the string can grow by one digit.
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The digits of |value| (finite, not negative) rounded to decimals places,
// as one integer without its point: 2.675 at 2 gives "267". No leading zeros
// except the single "0" of zero.
void RoundedDigits(double a, int32_t decimals, std::string& digits) {
  digits.clear();
  // Below 2^52 the rounded value converts to uint64_t exactly. From 2^52 on a double has no
  // fraction left, so the general route prints it without rounding.
  if (decimals == 0 && a < kTwo52) {
    AppendUnsigned(digits, static_cast<uint64_t>(std::round(a)));
    return;
  }
  const int32_t places = decimals + 2;
  if (decimals > 0 && places < static_cast<int32_t>(kPow10.size()) && a * kPow10[places] < kTwo52) {
    // The product is exact to within the residual fma gives, so q is the
    // integer printf would print unless the product lies next to a half.
    const double scale = kPow10[places];
    const double q = std::nearbyint(a * scale);
    const double residual = std::fma(a, scale, -q);
    if (std::fabs(residual) < 0.4999) {
      const auto whole = static_cast<uint64_t>(q);
      const uint64_t lastTwo = whole % 100;
      // The two extra places decide the rounding: 1.236 at 2 scales to 12360, whose 60 lifts 123
      // to 124. A 50 may stand for a value just below the half, as with 2.675 (26750), so it is
      // left to the general route.
      if (lastTwo != 50) {
        AppendUnsigned(digits, whole / 100 + (lastTwo > 50 ? 1 : 0));
        return;
      }
    }
  }
  // 309 integer digits, the point and up to 16 + 323 decimals.
  char buf[1100];
  int32_t shown = decimals == 0 ? 0 : places;
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, shown);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  // A printed "50" does not tell a true half from a near one. For 2.675 at 2 the text "2.6750" is
  // printed again with 16 places as "2.6749999999999998", so the digit after 2.67 is a 4 and the
  // result stays "267". 0.125 prints as "0.1250000000000000", a true half, and goes up to "13".
  if (decimals > 0 && text.substr(text.size() - 2) == "50") {
    int exponent = 0;
    std::frexp(a, &exponent);
    const int32_t more = 16 - exponent * 3 / 10;
    if (more > shown) {
      shown = more;
      res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, shown);
      text = std::string_view(buf, static_cast<size_t>(res.ptr - buf));
    }
  }
  const size_t point = text.find('.');
  if (point == std::string_view::npos) {
    digits.assign(text);
    return;
  }
  digits.assign(text.substr(0, point));
  digits.append(text.substr(point + 1, static_cast<size_t>(decimals)));
  // At least decimals + 2 places were printed, so this digit exists.
  const bool up = text[point + 1 + static_cast<size_t>(decimals)] >= '5';
  const size_t first = digits.find_first_not_of('0');
  // An all-zero string keeps its last 0, so Increment and LayOut never get an empty one.
  digits.erase(0, first == std::string::npos ? digits.size() - 1 : first);
  if (up) Increment(digits);
}

// Lays the rounded digits out with decimals places: "" before the point when
// the integer part is zero ("15" at 2 gives ".15"), zero-padded to an
// integer part of intWidth digits when that is given (N).
void LayOut(const std::string& digits, int32_t decimals, bool negative, int32_t intWidth,
            std::string& text) {
  text.clear();
  if (negative) text.push_back('-');
  const auto d = static_cast<size_t>(decimals);
  if (decimals == 0) {
    if (intWidth > 0 && digits.size() < static_cast<size_t>(intWidth)) {
      text.append(static_cast<size_t>(intWidth) - digits.size(), '0');
    }
    text += digits;
    return;
  }
  std::string_view whole;
  std::string_view fraction(digits);
  // The last d digits are the fraction: "267" at 2 splits into "2" and "67". With too few digits
  // the whole part stays empty and zeros fill the fraction, so "5" at 2 gives ".05".
  if (digits.size() > d) {
    whole = std::string_view(digits).substr(0, digits.size() - d);
    fraction = std::string_view(digits).substr(digits.size() - d);
  }
  if (whole == "0") whole = {};
  if (intWidth > 0 && whole.size() < static_cast<size_t>(intWidth)) {
    text.append(static_cast<size_t>(intWidth) - whole.size(), '0');
  }
  text += whole;
  text.push_back('.');
  if (fraction.size() < d) text.append(d - fraction.size(), '0');
  text += fraction;
}

bool IsAllZero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

}  // namespace

bool ParseSpssFormat(std::string_view text, SpssFormat& format) {
  size_t pos = 0;
  while (pos < text.size() && ((text[pos] >= 'A' && text[pos] <= 'Z') || (text[pos] >= 'a' && text[pos] <= 'z'))) ++pos;
  const std::string name = UpperAscii(text.substr(0, pos));
  if (name.empty()) return false;
  int32_t width = 0;
  auto res = std::from_chars(text.data() + pos, text.data() + text.size(), width);
  if (res.ec != std::errc() || width < 1 || width > 32767) return false;
  int32_t decimals = 0;
  const char* rest = res.ptr;
  if (rest != text.data() + text.size() && *rest == '.') {
    res = std::from_chars(rest + 1, text.data() + text.size(), decimals);
    // A point needs digits after it, so "F8." is refused.
    if (res.ec != std::errc() || decimals < 0 || decimals > 16) return false;
    rest = res.ptr;
  }
  if (rest != text.data() + text.size()) return false;
  SpssFormat f;
  f.width = width;
  f.decimals = decimals;
  if (name == "A") {
    f.kind = SpssFieldKind::kText;
    f.decimals = 0;
  } else if (name == "AHEX") {
    f.kind = SpssFieldKind::kText;
    // AHEX shows each byte as two hex digits, so AHEX16 holds 8 bytes of text.
    f.width = std::max<int32_t>(1, width / 2);
    f.decimals = 0;
  } else if (name == "N") {
    f.kind = SpssFieldKind::kDigits;
  }
  static constexpr std::array<std::string_view, 10> kDates = {
      "DATE", "ADATE", "EDATE", "JDATE", "SDATE", "QYR", "MOYR", "WKYR", "DATETIME", "YMDHMS"};
  static constexpr std::array<std::string_view, 5> kTimes = {"TIME", "DTIME", "MTIME", "WKDAY", "MONTH"};
  for (std::string_view d : kDates) f.holdsDate = f.holdsDate || name == d;
  f.holdsTime = f.holdsDate;
  for (std::string_view t : kTimes) f.holdsTime = f.holdsTime || name == t;
  // Assigned only here, so a refused text leaves the caller's format as it was.
  format = f;
  return true;
}

int32_t SpssFieldWidth(const SpssFormat& format) {
  if (!format.holdsDate) return format.width;
  // DATE11 becomes 12 wide, while a DATETIME20 keeps its 20.
  return std::max(format.width, 12 + (format.decimals > 0 ? format.decimals + 1 : 0));
}

bool AppendSpssNumber(std::string& out, double value, bool systemMissing, int32_t width,
                      int32_t decimals, bool digits) {
  if (width < 1) return false;
  // Tested before value is looked at, so a missing case may carry any number, even NaN.
  if (systemMissing) {
    out.append(static_cast<size_t>(width), ' ');
    return true;
  }
  if (!std::isfinite(value)) return false;
  if (digits && value < 0) return false;
  const double a = std::fabs(value);
  // More integer digits than the width can never fit.
  if (width < static_cast<int32_t>(kPow10.size()) && a >= kPow10[static_cast<size_t>(width)]) return false;
  thread_local std::string rounded;
  thread_local std::string text;
  // Each pass rounds the original value again, not the previous text, which would round twice.
  // 1.447 in width 3 with 2 decimals gives "1.45", too wide, then "1.4" and not "1.5".
  for (int32_t d = std::max(0, decimals); d >= 0; --d) {
    RoundedDigits(a, d, rounded);
    const bool zero = IsAllZero(rounded);
    // The sign depends on the rounded digits: -0.001 at 2 decimals prints as ".00", without a
    // minus.
    const bool negative = value < 0 && !zero;
    const int32_t intWidth = digits ? width - (d > 0 ? d + 1 : 0) : 0;
    // The point and d decimals alone would overfill the field; a later pass with fewer decimals
    // can still fit.
    if (digits && intWidth < 0) continue;
    LayOut(rounded, d, negative, intWidth, text);
    if (static_cast<int32_t>(text.size()) <= width) {
      out.append(static_cast<size_t>(width) - text.size(), ' ');
      out += text;
      return true;
    }
  }
  return false;
}

bool AppendSpssText(std::string& out, std::string_view value, int32_t width) {
  if (width < 0 || value.size() > static_cast<size_t>(width)) return false;
  out += value;
  out.append(static_cast<size_t>(width) - value.size(), ' ');
  return true;
}

bool ReadSpssNumber(std::string_view field, double& value, bool& systemMissing) {
  const std::string trimmed = Trim(field);
  systemMissing = trimmed.empty();
  // A blank field succeeds with value 0, so callers must look at systemMissing to tell it from a
  // real zero.
  if (systemMissing) {
    value = 0;
    return true;
  }
  double v = 0;
  // The number must take up the whole trimmed text; trailing characters make the field invalid and
  // leave value unchanged.
  if (zev::ScanNumber(trimmed, v) != trimmed.size()) return false;
  value = v;
  return true;
}

}  // namespace zev::gui
