#include "loopback_rooms/room_frame.hpp"

#include <utility>

namespace loopback_rooms {

void convert_pixel_order(char* pixels, std::size_t size, PixelOrder from, PixelOrder to) {
    if (from == to) return;
    for (std::size_t at = 4; at + 3 < size; at += 4) std::swap(pixels[at], pixels[at + 2]);
}

}  // namespace loopback_rooms
