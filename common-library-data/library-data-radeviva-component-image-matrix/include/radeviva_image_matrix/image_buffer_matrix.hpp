#pragma once
// The in-memory picture: width x height 32-bit pixels 0xRRGGBBAA, row after row with no gap,
// laid out as a MatrixGeneric<u32> with size_row the height and size_column the width. Every
// operation returns a new matrix and leaves its source unchanged.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "radeviva_base/matrix_generic.hpp"

namespace radeviva_image_matrix {

using radeviva_base::MatrixGeneric;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

// Where red, green, blue and alpha lie inside one 4-byte pixel of a source buffer.
using ChannelIndexTable = std::array<std::size_t, 4>;
inline constexpr ChannelIndexTable kChannelRgba{0, 1, 2, 3};
inline constexpr ChannelIndexTable kChannelBgra{2, 1, 0, 3};

// The largest pixel buffer (4 bytes a pixel) that an operation making a picture of a size it
// computed itself, or a decoder, may hold: 512 MiB.
inline constexpr std::uint64_t kPixelBufferCeiling = 536870912;

// width * height * 4, or nothing when the product does not fit in 64 bits.
std::optional<std::uint64_t> rgba_byte_count(std::uint64_t width, std::uint64_t height);

struct ImageBufferMatrix : MatrixGeneric<std::uint32_t> {
    static constexpr std::string_view kFullTypeName =
        "crate_radeviva_component_image_matrix::common::crossed_shared_radeviva_component_image_"
        "matrix::image_matrix_vision::image_buffer_matrix::ImageBufferMatrix";
    static constexpr std::string_view kSourcePath =
        "common-library-data/library-data-radeviva-component-image-matrix/src/common/crossed_"
        "shared_radeviva_component_image_matrix/image_matrix_vision/image_buffer_matrix:12";

    ImageBufferMatrix() = default;
    explicit ImageBufferMatrix(MatrixGeneric<std::uint32_t> m) : MatrixGeneric(std::move(m)) {}

    std::uint64_t width() const { return size_column; }
    std::uint64_t height() const { return size_row; }

    // width x height pixels whose values are unspecified until written; never fails. The
    // caller bounds the size.
    static ImageBufferMatrix sized(std::uint64_t width, std::uint64_t height);
    // width x height transparent black pixels; an empty size fails as from_element_sized does.
    static CrateResult<ImageBufferMatrix> empty_sized(std::uint64_t width, std::uint64_t height);

    // Row y, or nothing when it does not lie wholly inside the pixels.
    std::optional<std::span<const std::uint32_t>> index_height(std::uint64_t y) const;
    std::optional<std::span<std::uint32_t>> index_height_mut(std::uint64_t y);
    // Pixel (x, y), or nothing when x >= width or row y does not exist.
    const std::uint32_t* index_xy(std::uint64_t x, std::uint64_t y) const;
    std::uint32_t* index_xy_mut(std::uint64_t x, std::uint64_t y);

    // One byte a pixel: (38 R + 75 G + 15 B) >> 7.
    std::vector<std::uint8_t> img_gray_raw_buffer() const;
    std::vector<std::uint8_t> img_rgba_raw_buffer() const;
    std::vector<std::uint8_t> img_bgra_raw_buffer() const;

    static CrateResult<ImageBufferMatrix> from_indexed_raw_buffer(
        std::span<const std::uint8_t> bytes, std::uint64_t width, std::uint64_t height,
        const ChannelIndexTable& table);
    static CrateResult<ImageBufferMatrix> from_rgba8_raw_buffer(std::span<const std::uint8_t> bytes,
                                                                std::uint64_t width,
                                                                std::uint64_t height);
    static CrateResult<ImageBufferMatrix> from_bgra8_raw_buffer(std::span<const std::uint8_t> bytes,
                                                                std::uint64_t width,
                                                                std::uint64_t height);

    // Nearest-neighbour resampling by one rate per axis, or one rate for both; the new sides
    // are width * rate rounded half away from zero.
    CrateResult<ImageBufferMatrix> scale_rate(double rate_x, double rate_y) const;
    CrateResult<ImageBufferMatrix> sizing_rate(double rate) const;
    // sizing_rate with the larger (outer: cover the target) or smaller (inner: fit inside)
    // of the two axis rates towards the target size point (width, height).
    CrateResult<ImageBufferMatrix> sizing_outer(MatrixGeneric<std::uint64_t> target) const;
    CrateResult<ImageBufferMatrix> sizing_inner(MatrixGeneric<std::uint64_t> target) const;

    // The rectangle at origin (x, y) of the size (width, height); it must lie inside.
    CrateResult<ImageBufferMatrix> crop_image(MatrixGeneric<std::uint64_t> origin,
                                              MatrixGeneric<std::uint64_t> crop_size) const;

    // The picture warped through the 3x3 matrix onto a canvas just large enough for it, each
    // channel sampled bilinearly.
    CrateResult<ImageBufferMatrix> affine_with_matrix(MatrixGeneric<double> matrix) const;
    // One channel plane (rows = height, columns = width) warped the same way.
    static CrateResult<MatrixGeneric<double>> affine_to_target_matrix(MatrixGeneric<double> plane,
                                                                      MatrixGeneric<double> matrix);

    static std::string struct_name();
    static std::string module_path();
    static std::string source_path();
};

}  // namespace radeviva_image_matrix
