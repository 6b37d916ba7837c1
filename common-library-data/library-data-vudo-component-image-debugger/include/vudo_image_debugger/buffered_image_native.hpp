#pragma once
// The debug library's image: one BufferedImage and nothing else. Each operation forwards to the
// BufferedImage operation of the same name; the file operations read and write through the
// framework's file system layer.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vudo_image_buffer/buffered_image.hpp"

namespace vudo_image_debugger {

using vizuzaror_base::CrateResult;
using vudo_image_buffer::BufferedImage;

struct BufferedImageNative {
    BufferedImage buffered_image;

    static BufferedImageNative sized(std::uint64_t width, std::uint64_t height) {
        return {BufferedImage::sized(width, height)};
    }
    std::optional<std::span<const std::uint32_t>> index_height(std::uint64_t y) const {
        return buffered_image.index_height(y);
    }
    std::optional<std::span<std::uint32_t>> index_height_mut(std::uint64_t y) {
        return buffered_image.index_height_mut(y);
    }
    const std::uint32_t* index_xy(std::uint64_t x, std::uint64_t y) const {
        return buffered_image.index_xy(x, y);
    }
    std::uint32_t* index_xy_mut(std::uint64_t x, std::uint64_t y) {
        return buffered_image.index_xy_mut(x, y);
    }
    CrateResult<std::vector<std::uint8_t>> save_to_png_buffer() const {
        return buffered_image.save_to_png_buffer();
    }
    // Encodes first: an encoding error leaves the file untouched. Then creates or truncates it.
    CrateResult<void> save_to_png_file(std::string_view path) const;

    static CrateResult<BufferedImageNative> from_rgba8_raw_buffer(
        std::span<const std::uint8_t> bytes, std::uint64_t width, std::uint64_t height);
    static CrateResult<BufferedImageNative> from_bgra8_raw_buffer(
        std::span<const std::uint8_t> bytes, std::uint64_t width, std::uint64_t height);
    // Reads the file and decodes it.
    static CrateResult<BufferedImageNative> read_with_result(std::string_view path);
    static CrateResult<BufferedImageNative> from_img_buffer(std::span<const std::uint8_t> bytes);

    CrateResult<void> draw_circle(std::uint32_t color, double cx, double cy, double inner_radius,
                                  double outer_radius) {
        return buffered_image.draw_circle(color, cx, cy, inner_radius, outer_radius);
    }
    CrateResult<void> fill_circle(std::uint32_t color, double cx, double cy, double radius) {
        return buffered_image.fill_circle(color, cx, cy, radius);
    }
};

}  // namespace vudo_image_debugger
