/*
 * Computes the byte size of a frame from its dimensions with overflow checks, and tests an RGBA
 * frame against the number of bytes lent for it.
 */
#include "vudo_shared_memory/frame_u8_count.hpp"

#include <string>

namespace vudo_shared_memory {

std::optional<std::uint64_t> checked_frame_u8_count(std::uint64_t width, std::uint64_t height,
                                                    std::uint64_t pixel_u8_count) {
    std::uint64_t pixels = 0;
    std::uint64_t bytes = 0;
    // 1920 x 1080 x 4 gives 8294400. A width and height of 2^32 each overflow in the first
    // product, so the second is not tried.
    if (__builtin_mul_overflow(width, height, &pixels) ||
        __builtin_mul_overflow(pixels, pixel_u8_count, &bytes))
        return std::nullopt;
    return bytes;
}

vizuzaror_base::CrateResult<std::uint64_t> rgba_frame_u8_count(std::uint64_t width,
                                                               std::uint64_t height,
                                                               std::uint64_t pixel_u8_count,
                                                               std::uint64_t lent) {
    // `lent` may exceed the result, but only the computed size is returned.
    const auto bytes = checked_frame_u8_count(width, height, kRgbaPixelU8Count);
    if (pixel_u8_count != kRgbaPixelU8Count || !bytes || *bytes > lent)
        return std::unexpected(VIZ_ERR(
            "pixel size error: " + std::to_string(width) + " x " + std::to_string(height) + " x " +
            std::to_string(pixel_u8_count) + ", frame bytes: " + std::to_string(lent)));
    return *bytes;
}

}  // namespace vudo_shared_memory
