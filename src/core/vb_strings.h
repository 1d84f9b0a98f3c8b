#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// Trim, LTrim and RTrim remove spaces only; tabs, CR and LF stay, as the old program relied on.
std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);

// ASCII upper-casing; Latin-1 letters above 127 are left alone.
std::string UCase(std::string_view text);

// An empty needle is found in any text.
bool Contains(std::string_view hay, std::string_view needle);
bool StartsWith(std::string_view text, std::string_view prefix);

// The first or last n characters; n <= 0 gives "", n beyond the length gives the whole text.
std::string Left(std::string_view text, int n);
std::string Right(std::string_view text, int n);

// Characters from the 1-based position start1 on; a negative length means to the end.
// A start below 1 counts as 1 and a start past the end gives "".
std::string Mid(std::string_view text, int start1, int length = -1);

// Every occurrence of find, left to right and non-overlapping. An empty find changes nothing.
std::string Replace(std::string_view text, std::string_view find, std::string_view with);

// The 16-bit flag value: -1 for true, 0 for false.
int16_t Flag16(bool b);

}  // namespace vesk
