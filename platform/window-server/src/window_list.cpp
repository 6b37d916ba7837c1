/*
 * Lists the windows of the default root from front to back, each with its bounds, layer, owner and
 * name. The order comes from the window manager's stacking list or, without a usable one, from the
 * root's children; both run bottom to top and are walked in reverse. Each window is then described
 * by separate requests, during which it may vanish, so a window that cannot be described whole is
 * left out. A connection found lost before a window is described empties the result.
 */
#include "window_server/window_list.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <ranges>

#include "window_property.hpp"
#include "window_server/pipe_signal_hold.hpp"

namespace window_server {
namespace {

// The windows bottom to top, as both the stacking list and the tree give them.
std::vector<Window> stacked_windows(Connection& connection, Window root) {
    Display* display = connection.display();
    const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    // Type and format are checked because any client can write the property. A valid but empty
    // list is taken at its word and does not lead to the tree.
    if (std::optional<WindowProperty> clients = read_property(connection, root, stacking);
        clients && clients->type == XA_WINDOW && clients->format == 32) {
        return {clients->items.begin(), clients->items.end()};
    }
    Window root_back = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The tree holds every child of the root, so it may give a window manager's frames and
    // unmapped windows as well as clients' own windows.
    const Status status = XQueryTree(display, root, &root_back, &parent, &children, &count);
    std::vector<Window> windows;
    if (connection.settle() && status != 0) windows.assign(children, children + count);
    // Xlib allocated the array, so it is freed here even when the answer is not used.
    if (children) XFree(children);
    return windows;
}

// The class part of WM_CLASS: the second of its two texts.
std::optional<std::string> window_class(Connection& connection, Window window) {
    std::optional<WindowProperty> property = read_property(connection, window, XA_WM_CLASS);
    if (!property || property->format != 8) return std::nullopt;
    // The property holds two null-ended texts: "xterm\0XTerm\0" gives XTerm. With no null at all
    // there is no second text, and so no class. The closing null may be missing, in which case the
    // class runs to the end of the bytes.
    const auto& bytes = property->bytes;
    const auto instance_end = std::ranges::find(bytes, '\0');
    if (instance_end == bytes.end()) return std::nullopt;
    const auto class_begin = instance_end + 1;
    const auto class_end = std::find(class_begin, bytes.end(), '\0');
    return latin1_to_utf8(&*class_begin, static_cast<std::size_t>(class_end - class_begin));
}

std::optional<std::int32_t> window_pid(Connection& connection, Window window) {
    const Atom pid = XInternAtom(connection.display(), "_NET_WM_PID", False);
    std::optional<WindowProperty> property = read_property(connection, window, pid);
    // The emptiness check must come before front(), as a property can exist with no items.
    if (!property || property->type != XA_CARDINAL || property->format != 32 ||
        property->items.empty())
        return std::nullopt;
    return static_cast<std::int32_t>(property->items.front());
}

std::optional<std::string> window_name(Connection& connection, Window window) {
    const Atom net_name = XInternAtom(connection.display(), "_NET_WM_NAME", False);
    // An _NET_WM_NAME that is set but empty comes back as "", which counts as a name; WM_NAME is
    // read only when the first gives nothing.
    if (auto name = read_text_property(connection, window, net_name)) return name;
    return read_text_property(connection, window, XA_WM_NAME);
}

// Nothing when the window is gone before it is described whole.
std::optional<WindowDescription> describe(Connection& connection, Window root, Window window) {
    Display* display = connection.display();
    XWindowAttributes attributes{};
    const Status got = XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which for a framed window is not
    // the root, so the corner is translated to root coordinates.
    const Bool translated = XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    if (!connection.settle() || got == 0 || !translated) return std::nullopt;
    WindowDescription description;
    description.number = static_cast<std::uint32_t>(window);
    // Override-redirect windows, such as menus and tooltips, bypass the window manager and get a
    // layer of their own.
    description.layer = attributes.override_redirect ? kOverrideRedirectLayer : 0;
    description.bounds = {static_cast<double>(x), static_cast<double>(y),
                          static_cast<double>(attributes.width),
                          static_cast<double>(attributes.height)};
    // These three may each be empty without dropping the window, since clients need not set the
    // properties.
    description.owner_pid = window_pid(connection, window);
    description.owner_name = window_class(connection, window);
    description.name = window_name(connection, window);
    // A window destroyed while its properties were read reads as having none: check it is
    // still there.
    XWindowAttributes still{};
    const Status there = XGetWindowAttributes(display, window, &still);
    if (!connection.settle() || there == 0) return std::nullopt;
    return description;
}

}  // namespace

std::vector<WindowDescription> window_list(Connection& connection) {
    const PipeSignalHold hold;
    std::vector<WindowDescription> descriptions;
    if (connection.lost()) return descriptions;
    const Window root = DefaultRootWindow(connection.display());
    // Reversed so that the frontmost window comes first in the result.
    for (const Window window : std::views::reverse(stacked_windows(connection, root))) {
        // A lost server sends nothing more: requests would only fill the output buffer.
        if (connection.lost()) return {};
        if (std::optional<WindowDescription> description = describe(connection, root, window))
            descriptions.push_back(std::move(*description));
    }
    return descriptions;
}

}  // namespace window_server
