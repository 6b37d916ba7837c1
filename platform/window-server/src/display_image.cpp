/*
 * Captures one display as an image by finding its id in a freshly read display list and copying
 * that rectangle of the default screen's root window through capture_area.
 */
#include "window_server/display_image.hpp"

#include <X11/Xlib.h>

#include <algorithm>

#include "drawable_image.hpp"
#include "window_server/display_list.hpp"
#include "window_server/pipe_signal_hold.hpp"

namespace window_server {

std::optional<CapturedImage> display_image(Connection& connection, std::uint32_t display) {
    // The list call takes a hold of its own inside this one; it finds SIGPIPE already blocked and
    // leaves it so when it ends.
    const PipeSignalHold hold;
    const auto displays = active_display_list(connection);
    if (!displays) return std::nullopt;
    const auto found = std::ranges::find(*displays, display, &DisplayDescription::id);
    if (found == displays->end()) return std::nullopt;
    Screen* screen = DefaultScreenOfDisplay(connection.display());
    const auto x = static_cast<int>(found->bounds.x);
    const auto y = static_cast<int>(found->bounds.y);
    // The drawable is the root itself, so the corner in the drawable and the corner on the root
    // are one point.
    const DrawableArea area{RootWindowOfScreen(screen),
                            DefaultVisualOfScreen(screen),
                            DefaultDepthOfScreen(screen),
                            x,
                            y,
                            static_cast<std::uint32_t>(found->bounds.width),
                            static_cast<std::uint32_t>(found->bounds.height),
                            x,
                            y};
    return capture_area(connection, area, WidthOfScreen(screen), HeightOfScreen(screen));
}

}  // namespace window_server
