#include "core/pad_str.h"

namespace vesk {

void PadStr(std::string& text, int width, std::string_view side, std::string_view fill) {
    const long long count = static_cast<long long>(width) - static_cast<long long>(text.size());
    if (count <= 0) return;
    const auto n = static_cast<size_t>(count);

    if (side == "L" || side == "l" || side.empty()) {
        // The left side never took "" or " " for blanks; only "S" ever meant blanks there.
        if (fill == "0") {
            text.insert(0, n, '0');
        } else if (fill == "S") {
            text.insert(0, n, ' ');
        }
    } else if (side == "R" || side == "r") {
        if (fill == "0") {
            text.append(n, '0');
        } else if (fill == "S" || fill.empty() || fill == " ") {
            text.append(n, ' ');
        }
    }
}

}  // namespace vesk
