// WebP through libwebp: the header's size first, then the picture decoded into RGBA.

#include <webp/decode.h>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

// Decodes a still WebP picture from memory. The features read from the header supply the size and
// the animation flag, and both are checked before any pixel memory is allocated; libwebp then
// writes straight into the canvas. Unsupported features and animations are reported as
// Unsupported, other header or data errors as Decoding.
DecodeResult decode_webp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        if (status == VP8_STATUS_UNSUPPORTED_FEATURE) {
            return DecodeFail(DecodeFailure{FailureCategory::Unsupported, ImageFormat::WebP,
                                            "unsupported WebP feature"});
        }
        return decoding_failed(ImageFormat::WebP,
                               "invalid WebP header, status " + std::to_string(status));
    }
    if (features.has_animation) {
        return DecodeFail(
            DecodeFailure{FailureCategory::Unsupported, ImageFormat::WebP, "animated WebP"});
    }
    const auto width = static_cast<std::uint64_t>(features.width);
    const auto height = static_cast<std::uint64_t>(features.height);
    if (auto ok = check_dimensions(ImageFormat::WebP, width, height, limits); !ok)
        return DecodeFail(std::move(ok.error()));
    DecodedRgba out = rgba_canvas(width, height);
    // Rows are packed without padding, so the stride is width * 4 and height strides fill the
    // buffer exactly; passing its size lets libwebp check the fit.
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.rgba.data(), out.rgba.size(),
                            static_cast<int>(width * 4))) {
        return decoding_failed(ImageFormat::WebP, "WebP data damaged or truncated");
    }
    return out;
}

}  // namespace vudo_image_buffer::codec
