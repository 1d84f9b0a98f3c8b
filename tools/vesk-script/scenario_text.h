#pragma once

#include <string>
#include <vector>

namespace vesk::script {

// Words of a scenario line: blanks separate them; "..." holds blanks and the escapes
// \r \n \t \\ \" \xHH.
std::vector<std::string> SplitWords(const std::string& line, std::string& error);
// The text of a line after its first `count` words, as written (quotes removed when
// the rest is one quoted word).
std::string RestAfter(const std::string& line, int count, std::string& error);

}  // namespace vesk::script
