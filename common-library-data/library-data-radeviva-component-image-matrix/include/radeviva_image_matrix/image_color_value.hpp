#pragma once
// The library's named colours; each value is its pixel in the matrix encoding 0xRRGGBBAA.

#include <cstdint>
#include <vector>

namespace radeviva_image_matrix {

enum class ImageColorValue : std::uint32_t {
    Transparent = 0x00000000,
    White = 0xFFFFFFFF,
    Black = 0x000000FF,
    Gray = 0x7F7F7FFF,
    Red = 0xFF0000FF,
    Amber = 0xFFC800FF,
    Cyan = 0x00FFFFFF,
    Blue = 0x0000FFFF,
    Green = 0x00FF00FF,
    Yellow = 0xFFFF00FF,
    Magenta = 0xFF00FFFF,
    LightGray = 0xEFEFEFFF,
    Coral = 0xFF6B68FF,
    Olive = 0xA8C023FF,
    Khaki = 0xD6BF55FF,
    SkyBlue = 0x5394ECFF,
    Lavender = 0xAE8ABEFF,
    Teal = 0x299999FF,
    MidGray = 0x999999FF,
};

struct ImageColorValueMethod {
    // The colour's pixel with its alpha byte replaced.
    static constexpr std::uint32_t transparent(ImageColorValue color, std::uint8_t alpha) {
        return (static_cast<std::uint32_t>(color) & 0xFFFFFF00u) | alpha;
    }
    // All colours in declaration order.
    static std::vector<ImageColorValue> default_enum_vector();
};

}  // namespace radeviva_image_matrix
