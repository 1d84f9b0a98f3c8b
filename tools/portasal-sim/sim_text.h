#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk::sim {

// Bytes as a person can read them in a log: \r, \n, \t, \\ and \xHH for the rest.
std::string Escaped(std::string_view bytes);
// The reverse, for texts typed on the control input; nullopt on a broken escape.
std::optional<std::string> Unescaped(std::string_view text);
// The whole word as a finite number, or nothing.
std::optional<double> Number(const std::string& word);

}  // namespace vesk::sim
