/*
 * Small text helpers that read through views and return new strings, leaving the source untouched.
 * Lengths and positions count bytes, and out-of-range arguments are settled before substr is
 * called.
 */
#include "core/vb_strings.h"

#include <algorithm>

namespace vesk {

std::string LTrim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    if (last == std::string_view::npos) return {};
    return std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // Blank or empty text returns here, so the search for the last non-space below always finds
    // one.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string UCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The explicit range keeps the result independent of the locale.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool Contains(std::string_view hay, std::string_view needle) {
    return hay.find(needle) != std::string_view::npos;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix is compared whole and fails on length: "SU" doesn't start
    // with "SUB".
    return text.substr(0, std::min(text.size(), prefix.size())) == prefix;
}

std::string Left(std::string_view text, int n) {
    if (n <= 0) return {};
    return std::string(text.substr(0, static_cast<size_t>(n)));
}

std::string Right(std::string_view text, int n) {
    if (n <= 0) return {};
    // Without this clamp the unsigned subtraction below would wrap when n exceeds the length.
    const auto count = std::min(text.size(), static_cast<size_t>(n));
    return std::string(text.substr(text.size() - count));
}

std::string Mid(std::string_view text, int start1, int length) {
    const size_t start = start1 < 1 ? 0 : static_cast<size_t>(start1) - 1;
    // substr throws when its start lies past the end, so that case must return first.
    if (start >= text.size()) return {};
    if (length < 0) return std::string(text.substr(start));
    return std::string(text.substr(start, static_cast<size_t>(length)));
}

std::string Replace(std::string_view text, std::string_view find, std::string_view with) {
    // An empty find would match at pos each time without advancing it, and the loop would never
    // end.
    if (find.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const auto hit = text.find(find, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(with);
        // The search resumes after the match in the source, so inserted text isn't searched again:
        // "a" to "aa" terminates.
        pos = hit + find.size();
    }
    out.append(text.substr(pos));
    return out;
}

int16_t Flag16(bool b) {
    return b ? int16_t{-1} : int16_t{0};
}

}  // namespace vesk
