#pragma once

#include <string>
#include <string_view>

namespace vesk {

// Pads text in place up to width; it never cuts. Side "L", "l" or "" prepends, "R" or "r"
// appends, any other side does nothing. Fill "0" pads with zeros and "S" (exactly) with
// blanks; on the right "" and " " also pad with blanks. Any other fill adds nothing.
void PadStr(std::string& text, int width, std::string_view side, std::string_view fill);

}  // namespace vesk
