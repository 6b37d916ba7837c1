// QOI through the reference decoder qoi.h. Its header is checked here first; a stream must
// end with the format's end marker, which a truncated file lacks.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

DecodeResult decode_qoi(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    constexpr std::size_t kHeader = 14;
    constexpr std::uint8_t kEnd[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    if (bytes.size() < kHeader + sizeof kEnd)
        return decoding_failed(ImageFormat::Qoi, "QOI data too short");
    const std::uint64_t width = be32(bytes.data() + 4);
    const std::uint64_t height = be32(bytes.data() + 8);
    if (auto ok = check_dimensions(ImageFormat::Qoi, width, height, limits); !ok)
        return DecodeFail(std::move(ok.error()));
    if (std::memcmp(bytes.data() + bytes.size() - sizeof kEnd, kEnd, sizeof kEnd) != 0) {
        return decoding_failed(ImageFormat::Qoi, "QOI stream has no end marker");
    }
    qoi_desc desc;
    void* pixels = qoi_decode(
        bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7fffffff)), &desc, 4);
    if (!pixels) return decoding_failed(ImageFormat::Qoi, "invalid QOI header");
    DecodedRgba out{width, height, {}};
    out.rgba.assign(static_cast<std::uint8_t*>(pixels),
                    static_cast<std::uint8_t*>(pixels) + width * height * 4);
    std::free(pixels);
    return out;
}

}  // namespace vudo_image_buffer::codec
