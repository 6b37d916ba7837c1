#pragma once
// Reading part of a drawable into a captured image, for windows and displays alike.

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

#include "window_server/captured_image.hpp"
#include "window_server/connection.hpp"

namespace window_server {

struct DrawableArea {
    Drawable drawable = 0;
    Visual* visual = nullptr;
    int depth = 0;
    // The area in the drawable's coordinates, and where its corner lies on the root.
    int x = 0;
    int y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int root_x = 0;
    int root_y = 0;
};

// The area's pixels at its full size: the part on the screen (of `screen_width` x
// `screen_height`) as the server shows it, the rest transparent black, since the server has no
// pixels there. Nothing when no part is on the screen, the image would pass 512 MiB, the visual has
// no true colours, or the server refuses a request.
std::optional<CapturedImage> capture_area(Connection& connection, const DrawableArea& area,
                                          int screen_width, int screen_height);

}  // namespace window_server
