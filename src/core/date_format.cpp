/*
 * Walks the pattern once from left to right, replacing each token it knows with a zero-padded
 * number or a month name and copying other characters as they are. Tokens are case-sensitive.
 */
#include "core/date_format.h"

#include <cstdio>

namespace vesk {

std::string FormatDate(const DateTime& t, const std::string& pattern) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string out;
    // Decides what "MM" means: in "MM HH:MM" the first is the month, the second the minutes.
    bool afterHour = false;
    for (size_t i = 0; i < pattern.size();) {
        auto starts = [&](const char* token) {
            return pattern.compare(i, std::char_traits<char>::length(token), token) == 0;
        };
        char text[16];
        if (starts("YYYY")) {
            std::snprintf(text, sizeof text, "%04d", t.year);
            i += 4;
        } else if (starts("MMM")) {
            // "MMM" is tested before "MM", which would otherwise match its first two letters.
            // April gives (4 + 11) % 12 = 3, "Apr"; month 0 wraps to "Dec" and stays inside the
            // table.
            std::snprintf(text, sizeof text, "%s", months[(t.month + 11) % 12]);
            i += 3;
        } else if (starts("DD")) {
            std::snprintf(text, sizeof text, "%02d", t.day);
            i += 2;
        } else if (starts("HH")) {
            std::snprintf(text, sizeof text, "%02d", t.hour);
            afterHour = true;
            i += 2;
        } else if (starts("MM")) {
            std::snprintf(text, sizeof text, "%02d", afterHour ? t.minute : t.month);
            i += 2;
        } else if (starts("SS")) {
            std::snprintf(text, sizeof text, "%02d", t.second);
            i += 2;
        } else {
            text[0] = pattern[i++];
            text[1] = '\0';
        }
        out += text;
    }
    return out;
}

}  // namespace vesk
