// Raw constructors, decoding, PNG encoding, the affine matrices and the forwarding operations
// of the image value.

#include "vudo_image_buffer/buffered_image.hpp"

#include <algorithm>
#include <cmath>

#include "image_codec/image_decoder.hpp"
#include "vizuzaror_base/errors/source_path.hpp"

namespace vudo_image_buffer {

namespace {

using codec::DecodeFailure;
using codec::FailureCategory;
using Method = BufferedImageErrorMethod;

BufferedImageError kind_of(FailureCategory category) {
    switch (category) {
        case FailureCategory::Decoding:
            return BufferedImageError::DecodeError;
        case FailureCategory::Encoding:
            return BufferedImageError::EncodeError;
        case FailureCategory::Parameter:
            return BufferedImageError::ParameterError;
        case FailureCategory::Limits:
            return BufferedImageError::SizeLimited;
        case FailureCategory::Unsupported:
            return BufferedImageError::UnknownFormat;
        case FailureCategory::IoError:
            return BufferedImageError::StreamError;
    }
    return BufferedImageError::OtherError;
}

std::string size_tail(std::size_t length, std::uint64_t width, std::uint64_t height) {
    return "raw buffer size: " + std::to_string(length) + ", width: " + std::to_string(width) +
           ", height: " + std::to_string(height) + ", " +
           Method::to_code_ident_string(BufferedImageError::SizeNotMatch);
}

std::string failure_tail(std::string_view prefix, const DecodeFailure& failure) {
    return std::string(prefix) + failure.debug_text(true) + ", " +
           Method::to_code_ident_string(kind_of(failure.category));
}

CrateResult<BufferedImage> wrap(CrateResult<ImageBufferMatrix> m) {
    if (!m) return std::unexpected(std::move(m.error()));
    return BufferedImage{std::move(*m)};
}

codec::DecodeResult decode_with(std::span<const std::uint8_t> bytes,
                                const codec::DecodeLimits& limits) {
    const auto format = codec::guess_format(bytes.first(std::min<std::size_t>(bytes.size(), 16)));
    if (!format) {
        return codec::DecodeFail(DecodeFailure{FailureCategory::Unsupported, std::nullopt,
                                               "the image format could not be determined"});
    }
    return codec::decode_image(bytes, *format, limits);
}

}  // namespace

CrateResult<BufferedImage> BufferedImage::from_bgra8_raw_buffer(std::span<const std::uint8_t> bytes,
                                                                std::uint64_t width,
                                                                std::uint64_t height) {
    const auto expected = radeviva_image_matrix::rgba_byte_count(width, height);
    if (!expected || *expected != bytes.size()) {
        return std::unexpected(VIZ_ERR(size_tail(bytes.size(), width, height)));
    }
    return wrap(ImageBufferMatrix::from_bgra8_raw_buffer(bytes, width, height));
}

CrateResult<BufferedImage> BufferedImage::from_rgba8_raw_buffer(std::span<const std::uint8_t> bytes,
                                                                std::uint64_t width,
                                                                std::uint64_t height) {
    const auto expected = radeviva_image_matrix::rgba_byte_count(width, height);
    if (!expected || *expected != bytes.size()) {
        return std::unexpected(VIZ_ERR(size_tail(bytes.size(), width, height)));
    }
    return wrap(ImageBufferMatrix::from_rgba8_raw_buffer(bytes, width, height));
}

CrateResult<BufferedImage> BufferedImage::from_img_buffer(std::span<const std::uint8_t> bytes) {
    auto decoded = decode_with(bytes, codec::DecodeLimits{});
    if (!decoded)
        return std::unexpected(VIZ_ERR(failure_tail("from_img_buffer error: ", decoded.error())));
    return from_rgba8_raw_buffer(decoded->rgba, decoded->width, decoded->height);
}

CrateResult<BufferedImage> BufferedImage::from_img_buffer_size_limited(
    std::span<const std::uint8_t> bytes, std::uint32_t limit) {
    auto decoded = decode_with(bytes, codec::DecodeLimits{limit, limit});
    if (!decoded)
        return std::unexpected(VIZ_ERR(failure_tail("image decode error: ", decoded.error())));
    return from_rgba8_raw_buffer(decoded->rgba, decoded->width, decoded->height);
}

CrateResult<std::vector<std::uint8_t>> BufferedImage::save_to_png_buffer() const {
    auto png = codec::encode_png_rgba(img_rgba_raw_buffer(), image_matrix.size_column,
                                      image_matrix.size_row);
    if (!png) return std::unexpected(VIZ_ERR(failure_tail("png encode error: ", png.error())));
    return std::move(*png);
}

CrateResult<BufferedImage> BufferedImage::scale_rate(double rate_x, double rate_y) const {
    return wrap(image_matrix.scale_rate(rate_x, rate_y));
}

CrateResult<BufferedImage> BufferedImage::sizing_outer(MatrixGeneric<std::uint64_t> target) const {
    return wrap(image_matrix.sizing_outer(std::move(target)));
}

CrateResult<BufferedImage> BufferedImage::sizing_inner(MatrixGeneric<std::uint64_t> target) const {
    return wrap(image_matrix.sizing_inner(std::move(target)));
}

CrateResult<BufferedImage> BufferedImage::crop_image(MatrixGeneric<std::uint64_t> origin,
                                                     MatrixGeneric<std::uint64_t> crop_size) const {
    return wrap(image_matrix.crop_image(std::move(origin), std::move(crop_size)));
}

CrateResult<BufferedImage> BufferedImage::rotate_radian_affine(double radian) const {
    const double c = std::cos(radian), s = std::sin(radian);
    auto m =
        MatrixGeneric<double>::from_element_sized({c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0}, 3, 3);
    if (!m) return std::unexpected(std::move(m.error()));
    return wrap(image_matrix.affine_with_matrix(std::move(*m)));
}

CrateResult<BufferedImage> BufferedImage::scale_rate_affine(double rate) const {
    auto m = MatrixGeneric<double>::from_element_sized(
        {rate, 0.0, 0.0, 0.0, rate, 0.0, 0.0, 0.0, 1.0}, 3, 3);
    if (!m) return std::unexpected(std::move(m.error()));
    return wrap(image_matrix.affine_with_matrix(std::move(*m)));
}

std::string BufferedImage::struct_name() {
    return vizuzaror_base::TraitSourcePath<BufferedImage>::struct_name();
}
std::string BufferedImage::module_path() {
    return vizuzaror_base::TraitSourcePath<BufferedImage>::module_path();
}
std::string BufferedImage::source_path() {
    return vizuzaror_base::TraitSourcePath<BufferedImage>::source_path();
}

}  // namespace vudo_image_buffer
