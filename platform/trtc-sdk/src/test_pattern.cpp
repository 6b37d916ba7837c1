/*
 * Draws a picture that shifts with the frame number, and carries that number in the first pixel's
 * four bytes. The writer and the reader both put the low byte first, whatever the machine's own
 * byte order, so they must change together.
 */
#include <cstring>

#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

void fill_test_pattern(char* bgra, std::uint32_t width, std::uint32_t height,
                       std::uint32_t number) {
    auto* pixel = reinterpret_cast<unsigned char*>(bgra);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x, pixel += 4) {
            pixel[0] = static_cast<unsigned char>(x + number);
            pixel[1] = static_cast<unsigned char>(y + 2 * number);
            pixel[2] = static_cast<unsigned char>(x ^ y);
            pixel[3] = 255;
        }
    // The stamp comes after the loop, which would otherwise overwrite it.
    if (width * height > 0) {
        const unsigned char stamp[4] = {
            static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
            static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
        std::memcpy(bgra, stamp, sizeof stamp);
    }
}

std::uint32_t pattern_frame_number(const char* pixels) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
    // Frame 258 is stamped 2, 1, 0, 0 and read back as 2 + 256.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

}  // namespace trtc::standin
