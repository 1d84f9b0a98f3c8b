#pragma once

#include <cstdint>
#include <string_view>

namespace vesk {

// Reads the longest leading number and ignores the rest; text that does not start with a
// number reads as 0. Leading spaces and tabs are skipped. The decimal point is always ".",
// whatever the locale. A number too large for a double reads as +/-infinity, one too small
// as 0.
double Val(std::string_view text);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double v);

// RoundHalfEven, saturated to the int16 range; NaN gives 0.
int16_t ToInt16Round(double v);

}  // namespace vesk
