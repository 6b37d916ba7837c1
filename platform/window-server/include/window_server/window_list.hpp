#pragma once
// The windows of the server, topmost first: the window manager's stacking list of its clients
// when one publishes it (_NET_CLIENT_LIST_STACKING on the root), else the root's children,
// mapped or not. A description carries a key only where the window has it, as the other
// platform's window server leaves keys out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "window_server/bounds.hpp"
#include "window_server/connection.hpp"

namespace window_server {

// The layer of windows that place themselves (override-redirect: menus, tool tips), the one
// that the other platform gives pop-up menus; every other window is on layer 0.
inline constexpr std::int32_t kOverrideRedirectLayer = 101;

struct WindowDescription {
    // The X window id.
    std::uint32_t number = 0;
    std::int32_t layer = 0;
    // Root-relative corner of the window's inside and its size.
    Bounds bounds;
    // _NET_WM_PID.
    std::optional<std::int32_t> owner_pid;
    // The class part of WM_CLASS, in UTF-8.
    std::optional<std::string> owner_name;
    // _NET_WM_NAME, else WM_NAME, in UTF-8; "" when the property is set empty.
    std::optional<std::string> name;
};

// Windows that vanish while they are described are left out; no server gives an empty list.
std::vector<WindowDescription> window_list(Connection& connection);

}  // namespace window_server
