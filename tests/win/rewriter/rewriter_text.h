#pragma once

#include <string>
#include <vector>

namespace vesk {

// One of the two texts the rewriter writes in turn: large, so that a kill often lands in
// the middle of writing one, and different in every line.
inline std::vector<std::string> RewriterText(int which) {
    std::vector<std::string> lines;
    for (int n = 0; n < 40000; ++n) {
        lines.push_back("text " + std::to_string(which) + " line " + std::to_string(n) + " " +
                        std::string(80, which == 0 ? 'a' : 'b'));
    }
    return lines;
}

}  // namespace vesk
