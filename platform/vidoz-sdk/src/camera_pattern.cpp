#include <cstring>

#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

void fill_camera_pattern(std::uint8_t* pixels, int width, int height, bool rgba,
                         std::uint32_t number) {
    const int blue = rgba ? 2 : 0;
    const int red = rgba ? 0 : 2;
    std::uint8_t* pixel = pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += 4) {
            pixel[blue] = static_cast<std::uint8_t>(x + 3 * number);
            pixel[1] = static_cast<std::uint8_t>(y + number);
            pixel[red] = static_cast<std::uint8_t>((x + y) / 2);
            pixel[3] = 255;
        }
    if (width > 0 && height > 0) {
        const std::uint8_t stamp[4] = {
            static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
            static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
        std::memcpy(pixels, stamp, sizeof stamp);
    }
}

std::uint32_t camera_pattern_number(const std::uint8_t* pixels) {
    return std::uint32_t{pixels[0]} | std::uint32_t{pixels[1]} << 8 |
           std::uint32_t{pixels[2]} << 16 | std::uint32_t{pixels[3]} << 24;
}

}  // namespace vidoz::standin
