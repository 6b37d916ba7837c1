#pragma once
// The content of one window at its own size, one pixel per pixel, without the frame that a
// window manager puts around it (XShm where the server offers it, else XGetImage).

#include <cstdint>
#include <optional>

#include "window_server/captured_image.hpp"
#include "window_server/connection.hpp"

namespace window_server {

// Nothing for an unknown, destroyed or unmapped window, one wholly off the screen, one whose
// visual has no true colours, or when the server is lost.
std::optional<CapturedImage> window_image(Connection& connection, std::uint32_t window);

}  // namespace window_server
