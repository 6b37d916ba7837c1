// JPEG through libjpeg-turbo's TurboJPEG interface: the header first, then the picture
// straight into RGBA. A warning such as a premature end of data fails the decode.

#include <turbojpeg.h>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

DecodeResult decode_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return DecodeFail(
            DecodeFailure{FailureCategory::Limits, ImageFormat::Jpeg, tjGetErrorStr2(nullptr)});
    struct Close {
        tjhandle h;
        ~Close() { tjDestroy(h); }
    } close{tj};
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, bytes.data(), bytes.size(), &width, &height, &subsamp,
                            &colorspace) != 0) {
        return decoding_failed(ImageFormat::Jpeg, tjGetErrorStr2(tj));
    }
    if (auto ok = check_dimensions(ImageFormat::Jpeg, static_cast<std::uint64_t>(width),
                                   static_cast<std::uint64_t>(height), limits);
        !ok) {
        return DecodeFail(std::move(ok.error()));
    }
    DecodedRgba out =
        rgba_canvas(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    if (tjDecompress2(tj, bytes.data(), bytes.size(), out.rgba.data(), width, width * 4, height,
                      TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0) {
        return decoding_failed(ImageFormat::Jpeg, tjGetErrorStr2(tj));
    }
    return out;
}

}  // namespace vudo_image_buffer::codec
