#pragma once
// The decoders behind BufferedImage: format recognition by signature, the limits every
// decoder applies to the header's sizes before it makes a pixel buffer, and the failure value
// whose category becomes the image error's kind.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vudo_image_buffer/buffered_image.hpp"

namespace vudo_image_buffer::codec {

enum class ImageFormat {
    Png,
    Jpeg,
    Gif,
    WebP,
    Tiff,
    Bmp,
    Ico,
    Hdr,
    Pnm,
    Farbfeld,
    Dds,
    OpenExr,
    Qoi,
    Avif
};

std::string_view format_name(ImageFormat format);

// The format whose signature begins the bytes.
std::optional<ImageFormat> guess_format(std::span<const std::uint8_t> leading);

enum class FailureCategory { Decoding, Encoding, Parameter, Limits, Unsupported, IoError };

struct DecodeFailure {
    FailureCategory category;
    std::optional<ImageFormat> format;
    std::string message;

    // "Decoding(\n    DecodingError {\n        format: Png,\n ..." with detailed set, else on
    // one line.
    std::string debug_text(bool detailed) const;
};

using DecodeFail = std::unexpected<DecodeFailure>;

inline DecodeFail decoding_failed(ImageFormat format, std::string message) {
    return DecodeFail(DecodeFailure{FailureCategory::Decoding, format, std::move(message)});
}

struct DecodeLimits {
    std::optional<std::uint32_t> max_width;
    std::optional<std::uint32_t> max_height;
    std::uint64_t max_alloc = BufferedImage::kMaxDecodeAllocBytes;
};

// Decoded pixels: 4 bytes R, G, B, A per pixel, rows top to bottom.
struct DecodedRgba {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::vector<std::uint8_t> rgba;
};

using DecodeResult = std::expected<DecodedRgba, DecodeFailure>;

// Refuses sides above the limits, and pictures whose RGBA result or the decoder's own buffer
// of decoder_bytes_per_pixel would pass the allocation ceiling (products checked).
std::expected<void, DecodeFailure> check_dimensions(ImageFormat format, std::uint64_t width,
                                                    std::uint64_t height,
                                                    const DecodeLimits& limits,
                                                    std::uint64_t decoder_bytes_per_pixel = 4);

// An RGBA result of the checked size, every byte 0.
DecodedRgba rgba_canvas(std::uint64_t width, std::uint64_t height);

DecodeResult decode_image(std::span<const std::uint8_t> bytes, ImageFormat format,
                          const DecodeLimits& limits);

// One decoder per format family.
DecodeResult decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_gif(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_webp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_tiff(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_bmp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_hdr(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_ico(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_pnm(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_farbfeld(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_dds(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_exr(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
DecodeResult decode_qoi(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);

// A float sample in [0, 1] as a byte: clamped, times 255, rounded.
std::uint8_t unit_to_byte(float v);

// Big- and little-endian reads of bytes known to be present.
inline std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}
inline std::uint16_t be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           p[0];
}
inline std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[1] << 8) | p[0]);
}

// PNG encoding of RGBA bytes; failures carry the encoder's message.
std::expected<std::vector<std::uint8_t>, DecodeFailure> encode_png_rgba(
    std::span<const std::uint8_t> rgba, std::uint64_t width, std::uint64_t height);

}  // namespace vudo_image_buffer::codec
