/*
 * Converts between raw bytes and a printable backslash notation, and parses numbers strictly.
 * Escaped() and Unescaped() share one notation, so escaping bytes and unescaping the result gives
 * the same bytes back, NUL included. The parsers return nullopt instead of a partial result.
 */
#include "sim_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vesk::sim {

std::string Escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, the byte 0xE9 would be negative and print as FFFFFFE9.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (u < 0x20 || u >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case 'x': {
                // i is on the x and both digits must lie inside the text: "\x41" has size 4 and
                // passes with 1 + 2 = 3, "\x4" has size 3 and fails.
                if (i + 2 >= text.size()) return std::nullopt;
                const int high = HexDigit(text[i + 1]);
                const int low = HexDigit(text[i + 2]);
                if (high < 0 || low < 0) return std::nullopt;
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

std::optional<double> Number(const std::string& word) {
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // strtod() stops at the first character it cannot use, so "1.5x" leaves end short of the
    // word's end. The second test refuses "nan", "inf" and an overflow such as "1e999".
    if (end != word.c_str() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace vesk::sim
