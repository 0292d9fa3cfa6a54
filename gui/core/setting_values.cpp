// Typed settings values; see setting_values.h.
#include "gui/core/setting_values.h"

#include <limits>

#include "gui/core/services.h"
#include "gui/core/text_helpers.h"

namespace zev::gui {

// Reads texts from the installed settings store as whole numbers or truth values, giving the
// caller's default when a text has neither form. The parser accepts digits with an optional minus
// and leaves value untouched on failure.
bool ParseWholeNumber(const std::string& text, int32_t& value) {
  const std::string t = Trim(text);
  size_t pos = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) pos = 1;
  if (pos >= t.size()) return false;
  int64_t magnitude = 0;
  for (; pos < t.size(); ++pos) {
    const char c = t[pos];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Tested after each digit, so a long text cannot overflow the 64-bit sum. The limit is
    // 2147483648, one above the largest value, because "-2147483648" is valid; without the minus
    // the test after the loop refuses it.
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<int32_t>::max() ||
      signedValue < std::numeric_limits<int32_t>::min()) {
    return false;
  }
  value = static_cast<int32_t>(signedValue);
  return true;
}

int32_t SettingWholeNumber(const std::string& section, const std::string& key, int32_t defaultValue) {
  int32_t value = 0;
  if (!ParseWholeNumber(Settings().GetSetting(section, key, ""), value)) return defaultValue;
  return value;
}

bool SettingTruth(const std::string& section, const std::string& key, bool defaultValue) {
  const std::string text = Settings().GetSetting(section, key, "");
  if (EqualsIgnoreCase(text, "True")) return true;
  if (EqualsIgnoreCase(text, "False")) return false;
  return defaultValue;
}

}  // namespace zev::gui
