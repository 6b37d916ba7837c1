#pragma once
// Test frames of 40 x 40 pixel blocks, each block a colour of its own (opaque), in BGRA or RGBA
// byte order, and the same picture as a binary PPM file for outside tools.

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pepper_test {

inline constexpr std::uint32_t kBlock = 40;

// The colour (r, g, b) of the block at (bx, by) in the picture of `seed`.
inline std::array<std::uint8_t, 3> block_colour(std::uint32_t bx, std::uint32_t by,
                                                std::uint32_t seed) {
    const std::uint32_t n = bx * 31 + by * 977 + seed * 7919;
    return {static_cast<std::uint8_t>(n * 37 + 11), static_cast<std::uint8_t>(n * 101 + 53),
            static_cast<std::uint8_t>((n >> 3) * 59 + bx * 13 + by * 5)};
}

inline std::vector<std::uint8_t> block_frame(std::uint32_t width, std::uint32_t height,
                                             std::uint32_t seed, bool rgba) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto rgb = block_colour(x / kBlock, y / kBlock, seed);
            std::uint8_t* pixel = &frame[(static_cast<std::size_t>(y) * width + x) * 4];
            pixel[0] = rgba ? rgb[0] : rgb[2];
            pixel[1] = rgb[1];
            pixel[2] = rgba ? rgb[2] : rgb[0];
            pixel[3] = 255;
        }
    return frame;
}

inline void write_block_ppm(const std::string& path, std::uint32_t width, std::uint32_t height,
                            std::uint32_t seed) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto rgb = block_colour(x / kBlock, y / kBlock, seed);
            out.write(reinterpret_cast<const char*>(rgb.data()), 3);
        }
}

}  // namespace pepper_test
