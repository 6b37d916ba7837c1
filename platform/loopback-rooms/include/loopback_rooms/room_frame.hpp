#pragma once
// One video frame as it travels between the members of a room: the sender's picture in 32-bit
// pixels of one of two channel orders, borrowed for the length of one call. The first pixel of
// every frame carries the sender's frame stamp instead of colour.

#include <cstddef>
#include <cstdint>

namespace loopback_rooms {

enum class PixelOrder : std::int32_t {
    Bgra32 = 1,
    Rgba32 = 2,
};

struct RoomFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t number = 0;  // the sender's frame number
    PixelOrder order = PixelOrder::Bgra32;
    const char* pixels = nullptr;
    std::size_t size = 0;  // width * height * 4
};

// Turns 32-bit pixels from one channel order into the other in place; the first pixel, the
// frame stamp, stays as it is.
void convert_pixel_order(char* pixels, std::size_t size, PixelOrder from, PixelOrder to);

// The number of a camera's first frame from the environment setting `name` (a decimal number
// below 2^32), so that a sender's video can begin anywhere in its sequence: two runs of one
// program then send different frames. 0 when the setting is unset or holds anything else.
std::uint32_t first_frame_number(const char* name);

}  // namespace loopback_rooms
