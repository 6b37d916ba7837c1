// farbfeld: "farbfeld", width and height as big-endian 32-bit values, then 16-bit big-endian
// R, G, B, A per pixel, each reduced to 8 bits with rounding.

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

DecodeResult decode_farbfeld(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    if (bytes.size() < 16)
        return decoding_failed(ImageFormat::Farbfeld, "farbfeld header truncated");
    const std::uint64_t width = be32(bytes.data() + 8);
    const std::uint64_t height = be32(bytes.data() + 12);
    if (auto ok = check_dimensions(ImageFormat::Farbfeld, width, height, limits); !ok)
        return DecodeFail(std::move(ok.error()));
    if ((bytes.size() - 16) / 8 < width * height)
        return decoding_failed(ImageFormat::Farbfeld, "farbfeld pixel data truncated");
    DecodedRgba out = rgba_canvas(width, height);
    const std::uint8_t* in = bytes.data() + 16;
    for (std::uint8_t& o : out.rgba) {
        o = static_cast<std::uint8_t>((be16(in) * 255u + 32767u) / 65535u);
        in += 2;
    }
    return out;
}

}  // namespace vudo_image_buffer::codec
