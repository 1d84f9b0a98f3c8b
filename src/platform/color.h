#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vesk {

struct Color {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace colors {
inline constexpr Color white{255, 255, 255};
inline constexpr Color black{0, 0, 0};
inline constexpr Color red{255, 0, 0};
inline constexpr Color green{0, 255, 0};
inline constexpr Color blue{0, 0, 255};
inline constexpr Color yellow{255, 255, 0};
inline constexpr Color magenta{255, 0, 255};
inline constexpr Color cyan{0, 255, 255};
inline constexpr Color lightGrey{224, 224, 224};
// The system's button face and menu colours, as the toolkit shows them.
inline constexpr Color buttonFace{240, 240, 240};
inline constexpr Color menu{240, 240, 240};
}  // namespace colors

// "cyan" for the named colours, "#RRGGBB" otherwise; and back.
std::string ColorName(const Color& c);
std::optional<Color> ColorFromName(const std::string& name);

}  // namespace vesk
