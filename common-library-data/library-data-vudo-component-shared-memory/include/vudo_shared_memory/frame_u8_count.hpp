#pragma once
// Byte counts of a frame from its description, in checked 64-bit arithmetic. A description read
// from shared memory was written by another process and may claim any size: a count that passes
// 64 bits, or that a reader would read past the bytes it was lent, is refused, never wrapped.

#include <cstdint>
#include <optional>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_shared_memory {

// Bytes per pixel of the frames that readers paint or encode as RGBA or BGRA.
inline constexpr std::uint64_t kRgbaPixelU8Count = 4;

// width x height x pixel_u8_count, or nothing when the product passes 64 bits.
std::optional<std::uint64_t> checked_frame_u8_count(std::uint64_t width, std::uint64_t height,
                                                    std::uint64_t pixel_u8_count);

// The bytes that a reader taking the frame as width x height x 4 (RGBA or BGRA) reads from the
// `lent` bytes it is given: "pixel size error: " when the description gives another count of
// bytes per pixel, when width x height x 4 passes 64 bits or when it is more than `lent`.
vizuzaror_base::CrateResult<std::uint64_t> rgba_frame_u8_count(std::uint64_t width,
                                                               std::uint64_t height,
                                                               std::uint64_t pixel_u8_count,
                                                               std::uint64_t lent);

}  // namespace vudo_shared_memory
