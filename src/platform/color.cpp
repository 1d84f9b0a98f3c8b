#include "platform/color.h"

#include <cstdio>

namespace vesk {

std::string ColorName(const Color& c) {
    struct Named {
        Color color;
        const char* name;
    };
    static constexpr Named names[] = {
        {colors::white, "white"},     {colors::black, "black"},
        {colors::red, "red"},         {colors::green, "green"},
        {colors::blue, "blue"},       {colors::yellow, "yellow"},
        {colors::magenta, "magenta"}, {colors::cyan, "cyan"},
        {colors::lightGrey, "grey"},  {colors::buttonFace, "buttonface"},
    };
    for (const auto& n : names)
        if (n.color == c) return n.name;
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

}  // namespace vesk
