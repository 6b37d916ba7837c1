/*
 * Captures one window by asking the server for its attributes and its place on the root, then
 * handing its whole inner area to capture_area.
 */
#include "window_server/window_image.hpp"

#include <X11/Xlib.h>

#include "drawable_image.hpp"
#include "window_server/pipe_signal_hold.hpp"

namespace window_server {

std::optional<CapturedImage> window_image(Connection& connection, std::uint32_t window) {
    const PipeSignalHold hold;
    if (connection.lost()) return std::nullopt;
    Display* display = connection.display();
    XWindowAttributes attributes{};
    const Status got = XGetWindowAttributes(display, window, &attributes);
    // The server has no pixels to give for a window that is not viewable, such as a mapped one
    // under an unmapped parent, so it is turned away before any read.
    if (!connection.settle() || got == 0 || attributes.map_state != IsViewable) return std::nullopt;
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    const Bool translated =
        XTranslateCoordinates(display, window, attributes.root, 0, 0, &root_x, &root_y, &child);
    if (!connection.settle() || !translated) return std::nullopt;
    // The area starts at 0, 0 of the window itself, inside its border; the root position serves to
    // clip it to the screen.
    const DrawableArea area{window,
                            attributes.visual,
                            attributes.depth,
                            0,
                            0,
                            static_cast<std::uint32_t>(attributes.width),
                            static_cast<std::uint32_t>(attributes.height),
                            root_x,
                            root_y};
    return capture_area(connection, area, WidthOfScreen(attributes.screen),
                        HeightOfScreen(attributes.screen));
}

}  // namespace window_server
