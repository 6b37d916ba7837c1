#pragma once
// The pixels that a capture of a window or a display gives.

#include <cstdint>
#include <vector>

namespace window_server {

struct CapturedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // 8-bit blue, green, red and alpha per pixel, rows top to bottom without padding; alpha is
    // 255 except where a window has an alpha channel of its own, and 0 for a part of a window
    // that lies outside the screen, which no server keeps.
    std::vector<std::uint8_t> bgra;
};

}  // namespace window_server
