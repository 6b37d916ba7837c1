#pragma once
// The image of one display: the root window over the display's rectangle.

#include <cstdint>
#include <optional>

#include "window_server/captured_image.hpp"
#include "window_server/connection.hpp"

namespace window_server {

// Nothing for an id that names no active display, or when the server is lost.
std::optional<CapturedImage> display_image(Connection& connection, std::uint32_t display);

}  // namespace window_server
