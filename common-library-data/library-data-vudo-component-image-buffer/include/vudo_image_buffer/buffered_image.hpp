#pragma once
// The image value passed between the system's parts: one pixel matrix, made from raw RGBA or
// BGRA frames or decoded from an encoded picture in memory, written out as PNG bytes, and
// transformed through the matrix operations. Errors that the image makes end with the code
// ident of their kind (buffered_image_error.hpp); errors passed on from the matrix do not.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "radeviva_image_matrix/image_buffer_matrix.hpp"
#include "vudo_image_buffer/buffered_image_error.hpp"

namespace vudo_image_buffer {

using radeviva_base::MatrixGeneric;
using radeviva_image_matrix::ImageBufferMatrix;

struct BufferedImage {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_image_buffer::common::crossed_shared_vudo_component_image_buffer::"
        "crossed_system_vision::buffered_image::BufferedImage";
    static constexpr std::string_view kSourcePath =
        "common-library-data/library-data-vudo-component-image-buffer/src/common/crossed_shared_"
        "vudo_component_image_buffer/crossed_system_vision/buffered_image:11";

    // The most bytes of pixels that decoding allocates: 512 MiB.
    static constexpr std::uint64_t kMaxDecodeAllocBytes = 536870912;

    ImageBufferMatrix image_matrix;

    friend bool operator==(const BufferedImage&, const BufferedImage&) = default;

    static CrateResult<BufferedImage> from_rgba8_raw_buffer(std::span<const std::uint8_t> bytes,
                                                            std::uint64_t width,
                                                            std::uint64_t height);
    static CrateResult<BufferedImage> from_bgra8_raw_buffer(std::span<const std::uint8_t> bytes,
                                                            std::uint64_t width,
                                                            std::uint64_t height);
    // Decodes PNG, JPEG, GIF, WebP, TIFF, BMP, ICO, Radiance HDR, PNM, farbfeld, DDS, OpenEXR
    // and QOI, recognised by their signatures, into 8-bit RGBA; at most 512 MiB of pixels.
    static CrateResult<BufferedImage> from_img_buffer(std::span<const std::uint8_t> bytes);
    // The same, refusing a picture wider or higher than limit before its pixels are decoded.
    static CrateResult<BufferedImage> from_img_buffer_size_limited(
        std::span<const std::uint8_t> bytes, std::uint32_t limit);
    // A PNG file in memory: 8-bit RGBA, best zlib compression, adaptive filters, and no chunk
    // but IHDR, IDAT and IEND.
    CrateResult<std::vector<std::uint8_t>> save_to_png_buffer() const;

    std::vector<std::uint8_t> img_rgba_raw_buffer() const {
        return image_matrix.img_rgba_raw_buffer();
    }
    std::vector<std::uint8_t> img_bgra_raw_buffer() const {
        return image_matrix.img_bgra_raw_buffer();
    }
    static BufferedImage sized(std::uint64_t width, std::uint64_t height) {
        return {ImageBufferMatrix::sized(width, height)};
    }
    std::optional<std::span<const std::uint32_t>> index_height(std::uint64_t y) const {
        return image_matrix.index_height(y);
    }
    std::optional<std::span<std::uint32_t>> index_height_mut(std::uint64_t y) {
        return image_matrix.index_height_mut(y);
    }
    const std::uint32_t* index_xy(std::uint64_t x, std::uint64_t y) const {
        return image_matrix.index_xy(x, y);
    }
    std::uint32_t* index_xy_mut(std::uint64_t x, std::uint64_t y) {
        return image_matrix.index_xy_mut(x, y);
    }

    CrateResult<BufferedImage> scale_rate(double rate_x, double rate_y) const;
    CrateResult<BufferedImage> sizing_outer(MatrixGeneric<std::uint64_t> target) const;
    CrateResult<BufferedImage> sizing_inner(MatrixGeneric<std::uint64_t> target) const;
    CrateResult<BufferedImage> crop_image(MatrixGeneric<std::uint64_t> origin,
                                          MatrixGeneric<std::uint64_t> crop_size) const;
    // Turned by the angle about the top-left corner (clockwise on screen for a positive
    // angle), on a canvas just large enough for the turned picture.
    CrateResult<BufferedImage> rotate_radian_affine(double radian) const;
    // Scaled by the rate with bilinear sampling.
    CrateResult<BufferedImage> scale_rate_affine(double rate) const;

    // Blends the colour (0xRRGGBBAA, its alpha the weight) into the pixels whose squared
    // distance d2 from (cx, cy) satisfies inner2 <= d2 < outer2; the ring is not anti-aliased.
    CrateResult<void> draw_circle(std::uint32_t color, double cx, double cy, double inner_radius,
                                  double outer_radius);
    // The same for every pixel with d2 < radius2.
    CrateResult<void> fill_circle(std::uint32_t color, double cx, double cy, double radius);

    static std::string struct_name();
    static std::string module_path();
    static std::string source_path();
};

}  // namespace vudo_image_buffer
