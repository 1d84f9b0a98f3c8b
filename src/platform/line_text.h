#pragma once

#include <string>
#include <vector>

namespace vesk {

// The lines of a text file without their ends; CR LF, LF and CR each end a line, and text
// after the last end is a line of its own.
std::vector<std::string> SplitLines(const std::string& text);
// The bytes of the lines as the system writes them: each ends with CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace vesk
