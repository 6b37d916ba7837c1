#pragma once
// Turns 32-bit pixels from one channel order (BGRA32 or RGBA32) into the other in place. The
// first pixel carries the frame number of the test pattern and stays as it is.

#include <cstddef>

#include "trtc_sdk/trtc_types.hpp"

namespace trtc::standin {

void convert_pixel_order(char* pixels, std::size_t size, TRTCVideoPixelFormat from,
                         TRTCVideoPixelFormat to);

}  // namespace trtc::standin
