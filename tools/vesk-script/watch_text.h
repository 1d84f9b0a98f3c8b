#pragma once

#include <string>

namespace vesk {
struct Vesk;
}

namespace vesk::script {

// The run watch as the scenarios look at it: "chart", "panel" or "warnings", one line each
// fact, lines ended CR LF; empty for any other name.
std::string WatchText(Vesk& v, const std::string& what);

}  // namespace vesk::script
