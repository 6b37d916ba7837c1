#pragma once
// The active displays: the XRandR monitors of the screen, else (a server without RandR 1.5) one
// display that is the whole screen.

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "window_server/bounds.hpp"
#include "window_server/connection.hpp"

namespace window_server {

// The code of a display list that the server could not give: the other platform's general
// failure code.
inline constexpr std::int32_t kDisplayListFailure = 1000;

struct DisplayDescription {
    // Stable while the server runs: the monitor's first output, else its name's atom with the
    // top bit set (so the two kinds never meet); the root window without RandR.
    std::uint32_t id = 0;
    // Root-relative, in pixels.
    Bounds bounds;
    // The width in pixels of the mode its output shows, as the display's rotation lays it; none
    // for a monitor without an output that shows a mode.
    std::optional<double> mode_pixel_width;
    // 0, 90, 180 or 270 degrees.
    double rotation = 0;
    bool active = true;
    // The primary monitor, else the first.
    bool main = false;
    // Its output is a panel of the machine: an eDP, LVDS or DSI connector.
    bool builtin = false;
};

// In the server's order of monitors; kDisplayListFailure when the server refuses or is lost.
std::expected<std::vector<DisplayDescription>, std::int32_t> active_display_list(
    Connection& connection);

}  // namespace window_server
