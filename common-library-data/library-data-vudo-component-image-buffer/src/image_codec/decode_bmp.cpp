// BMP through stb_image. Its header probe gives the size before any pixel is decoded; an
// uncompressed BMP must also hold every row its header promises, since stb_image reads
// missing bytes as zeros.

#include <stb_image.h>

#include <cstdlib>
#include <memory>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

namespace {

// Decodes a BMP to 8-bit RGBA in three steps that must keep their order. probe reads the size from
// the header and applies the limits, bmp_rows_present compares the promised rows with the bytes at
// hand, and only then does decode_bmp let stb_image decode. The buffer stb_image returns is owned
// through StbFree, so it is released even if copying it out throws.
struct StbFree {
    void operator()(void* p) const { stbi_image_free(p); }
};

std::string stb_reason() {
    const char* reason = stbi_failure_reason();
    // Building a std::string from a null pointer is undefined, so a missing reason gets a fixed
    // text.
    return reason ? reason : "stb_image failure";
}

std::expected<void, DecodeFailure> probe(ImageFormat format, std::span<const std::uint8_t> bytes,
                                         const DecodeLimits& limits, std::uint64_t bytes_per_pixel,
                                         int& width, int& height) {
    int channels = 0;
    // stb_image takes the length as an int; this bound also covers the same cast in decode_bmp.
    if (bytes.size() > 0x7fffffff ||
        !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                               &channels)) {
        return decoding_failed(format, stb_reason());
    }
    return check_dimensions(format, static_cast<std::uint64_t>(width),
                            static_cast<std::uint64_t>(height), limits, bytes_per_pixel);
}

// Whether an uncompressed BMP's file holds its header's rows.
bool bmp_rows_present(std::span<const std::uint8_t> b) {
    if (b.size() < 30) return false;
    const std::uint32_t offset = le32(b.data() + 10);
    const std::uint32_t header = le32(b.data() + 14);
    std::uint64_t width = 0, height = 0, bpp = 0, compression = 0;
    // The 12-byte header has 16-bit sizes and no compression field, so compression stays 0.
    if (header == 12) {
        width = le16(b.data() + 18);
        height = le16(b.data() + 20);
        bpp = le16(b.data() + 24);
    } else {
        if (b.size() < 34) return false;
        const auto w = static_cast<std::int32_t>(le32(b.data() + 18));
        const auto h = static_cast<std::int32_t>(le32(b.data() + 22));
        // Widened before negation, because the lowest 32-bit value has no positive 32-bit
        // counterpart. A negative height marks rows stored top-down.
        width = static_cast<std::uint64_t>(w < 0 ? -static_cast<std::int64_t>(w) : w);
        height = static_cast<std::uint64_t>(h < 0 ? -static_cast<std::int64_t>(h) : h);
        bpp = le16(b.data() + 28);
        compression = le32(b.data() + 30);
    }
    // Other compression values have no fixed row size, so their data is left for stb_image to
    // judge.
    if (compression != 0 && compression != 3 && compression != 6) return true;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16.
    const std::uint64_t row = (bpp * width + 31) / 32 * 4;
    return offset + row * height <= b.size();
}

}  // namespace

DecodeResult decode_bmp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    int width = 0, height = 0;
    if (auto ok = probe(ImageFormat::Bmp, bytes, limits, 4, width, height); !ok)
        return DecodeFail(std::move(ok.error()));
    if (!bmp_rows_present(bytes))
        return decoding_failed(ImageFormat::Bmp, "BMP pixel data truncated");
    int channels = 0;
    // Asking for 4 channels makes the result RGBA whatever the file stores, which the copy length
    // below relies on.
    std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(
        bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4));
    if (!pixels) return decoding_failed(ImageFormat::Bmp, stb_reason());
    DecodedRgba out{static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), {}};
    out.rgba.assign(pixels.get(), pixels.get() + out.width * out.height * 4);
    return out;
}

}  // namespace vudo_image_buffer::codec
