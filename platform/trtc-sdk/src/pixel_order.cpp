/*
 * Swaps bytes 0 and 2 of each whole pixel after the first, which serves both directions alike.
 */
#include "pixel_order.hpp"

#include <utility>

namespace trtc::standin {

void convert_pixel_order(char* pixels, std::size_t size, TRTCVideoPixelFormat from,
                         TRTCVideoPixelFormat to) {
    if (from == to) return;
    for (std::size_t at = 4; at + 3 < size; at += 4) std::swap(pixels[at], pixels[at + 2]);
}

}  // namespace trtc::standin
