#pragma once

#include <string>
#include <string_view>

namespace vesk {

// A number through a picture such as "0.00000", "#0.00", "00.000" or "000": the "0"s before
// the point are the minimum count of integer digits, the "0"s after it the decimals, and a
// "#" shows a digit only when needed. The value is first taken to 15 significant digits, as
// the old platform turned a double to text, and that text is rounded half away from zero.
std::string Format(double value, std::string_view picture);

// As Format, but the value is taken to 7 significant digits first, as for a single.
std::string FormatSingle(float value, std::string_view picture);

// A number as the old platform's Str wrote it: a leading blank unless negative, at most 15
// significant digits, no trailing zeros, no "0" before the point (" .5", "-.25"); the E form
// (" 1E+20", " 1E-16") for 16 or more integer digits or a magnitude below 1E-15.
std::string Str(double value);

// Str without its leading blank.
std::string NumText(double value);

}  // namespace vesk
