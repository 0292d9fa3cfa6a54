// Typed reading of the text values in the settings store. The program
// itself writes only decimal whole numbers and "True"/"False"; a value a
// person edited into something else reads as the default, so a damaged
// settings file never places a window off the screen or flips a mode.
#pragma once

#include <cstdint>
#include <string>

namespace zev::gui {

// The value as a whole number: optional blanks around an optional "-" and
// decimal digits, within 32 bits. Anything else (and an absent value) gives
// defaultValue.
int32_t SettingWholeNumber(const std::string& section, const std::string& key, int32_t defaultValue);

// "True" or "False" in any ASCII case; anything else gives defaultValue.
bool SettingTruth(const std::string& section, const std::string& key, bool defaultValue);

// The text form the program writes for a truth value.
inline const char* TruthText(bool value) { return value ? "True" : "False"; }

// Parses a whole-number text as SettingWholeNumber does; false when the text
// is not one.
bool ParseWholeNumber(const std::string& text, int32_t& value);

}  // namespace zev::gui
