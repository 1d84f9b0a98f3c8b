/*
 * Turns colours into text and back through one shared table: a listed colour travels by its name,
 * any other as #RRGGBB, and reading text tries the names before the hex form.
 */
#include "platform/color.h"

#include <cstdio>

namespace vesk {

namespace {

struct Named {
    Color color;
    const char* name;
};

constexpr Named names[] = {
    {colors::white, "white"},           {colors::black, "black"}, {colors::red, "red"},
    {colors::green, "green"},           {colors::blue, "blue"},   {colors::yellow, "yellow"},
    {colors::magenta, "magenta"},       {colors::cyan, "cyan"},   {colors::lightGrey, "grey"},
    {colors::buttonFace, "buttonface"},
};

}  // namespace

std::string ColorName(const Color& c) {
    for (const auto& n : names)
        if (n.color == c) return n.name;
    // Exactly fits the hash sign, six hex digits and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

std::optional<Color> ColorFromName(const std::string& name) {
    for (const auto& n : names)
        if (name == n.name) return n.color;
    unsigned r = 0, g = 0, b = 0;
    // %2x also accepts a single digit, so without the length check "#12345" would parse as 12, 34,
    // 5.
    if (name.size() == 7 && std::sscanf(name.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3)
        return Color{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    return std::nullopt;
}

}  // namespace vesk
