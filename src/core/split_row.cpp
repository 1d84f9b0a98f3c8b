/*
 * Walks the line once, growing the last field and opening another at each comma. The comma after
 * the last permitted field ends the walk: "a,b,c" with lastIndex 1 gives "a" and "b".
 */
#include "core/split_row.h"

#include "core/vb_strings.h"

namespace vesk {

std::vector<std::string> SplitRow(std::string_view line, int lastIndex) {
    std::vector<std::string> fields;
    if (lastIndex < 0 || Trim(line).size() < 3) return fields;

    const auto maxFields = static_cast<size_t>(lastIndex) + 1;
    fields.emplace_back();
    for (char c : line) {
        if (c != ',') {
            fields.back() += c;
        } else if (fields.size() == maxFields) {
            break;
        } else {
            fields.emplace_back();
        }
    }
    return fields;
}

}  // namespace vesk
