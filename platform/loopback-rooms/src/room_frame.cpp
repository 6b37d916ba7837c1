/*
 * Holds helpers for frames: one works on pixel bytes in place, the other reads a start number from
 * an environment variable.
 */
#include "loopback_rooms/room_frame.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace loopback_rooms {

void convert_pixel_order(char* pixels, std::size_t size, PixelOrder from, PixelOrder to) {
    if (from == to) return;
    for (std::size_t at = 4; at + 3 < size; at += 4) std::swap(pixels[at], pixels[at + 2]);
}

std::uint32_t first_frame_number(const char* name) {
    const char* setting = std::getenv(name);
    if (setting == nullptr) return 0;
    const char* end = setting + std::strlen(setting);
    std::uint32_t number = 0;
    const auto [at, error] = std::from_chars(setting, end, number);
    // The whole text must be a number that fits: "12" gives 12, while "12x", an empty text and
    // "4294967296" give 0.
    return error == std::errc() && at == end ? number : 0;
}

}  // namespace loopback_rooms
