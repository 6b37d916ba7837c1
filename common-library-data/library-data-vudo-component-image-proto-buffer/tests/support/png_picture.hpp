#pragma once
// PNG pictures for tests to serve or store, made by the image library's encoder.

#include <cstdint>
#include <string>

#include "vudo_image_buffer/buffered_image.hpp"

namespace test_support {

// A width x height PNG whose pixels are a pattern of their coordinates.
inline std::string png_of(std::uint64_t width, std::uint64_t height) {
    auto image = vudo_image_buffer::BufferedImage::sized(width, height);
    for (std::uint64_t y = 0; y < height; ++y) {
        auto row = *image.index_height_mut(y);
        for (std::uint64_t x = 0; x < width; ++x)
            row[x] = static_cast<std::uint32_t>((x * 2654435761u) ^ (y << 8)) | 0xFFu;
    }
    const auto bytes = image.save_to_png_buffer();
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace test_support
