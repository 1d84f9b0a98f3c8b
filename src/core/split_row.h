#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Splits a CSV line at every ",": no quoting, no trimming of fields. A line shorter than 3
// characters once its spaces are trimmed gives no fields. Fields past index lastIndex are
// dropped, so the result holds at most lastIndex + 1 of them.
std::vector<std::string> SplitRow(std::string_view line, int lastIndex);

}  // namespace vesk
