/*
 * Builds the list of displays from the RandR monitors of the root window, or from the screen's
 * size as a single display when RandR is absent or older than 1.5. Each monitor gives bounds, the
 * main flag and an id; its first output then leads to the connector name, the CRTC and the CRTC's
 * mode, which add the facts a monitor lacks. Missing facts leave their fields at the defaults, but
 * a lost connection fails the whole list, so the code asks about it after each group of requests.
 */
#include "window_server/display_list.hpp"

#include <X11/Xlib.h>
#include <xcb/randr.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "window_server/pipe_signal_hold.hpp"
#include "window_server/xcb_reply.hpp"

namespace window_server {
namespace {

// Marks an id made from a monitor's name atom. X keeps the top three bits of atoms and resource
// ids zero, so such an id cannot equal an output's: atom 0x1A5 becomes 0x800001A5.
constexpr std::uint32_t kNameAtomBit = 0x80000000U;

// The output's connector is a panel of the machine itself.
bool builtin_connector(std::string_view name) {
    return name.starts_with("eDP") || name.starts_with("LVDS") || name.starts_with("DSI");
}

double rotation_degrees(std::uint16_t rotation) {
    // The low four bits hold the rotation and the bits above them the reflections, which are
    // dropped: 0x12, reflected in x and turned by 90 degrees, gives 90.
    switch (rotation & 0xf) {
        case XCB_RANDR_ROTATION_ROTATE_90:
            return 90;
        case XCB_RANDR_ROTATION_ROTATE_180:
            return 180;
        case XCB_RANDR_ROTATION_ROTATE_270:
            return 270;
        default:
            return 0;
    }
}

struct OutputFacts {
    // Empty when the output drives no CRTC, a request brings no answer, or the CRTC's mode is not
    // among the screen's modes.
    std::optional<double> mode_pixel_width;
    double rotation = 0;
    bool builtin = false;
};

// What the monitor's first output shows: its connector, its CRTC's rotation and mode.
OutputFacts output_facts(Connection& connection,
                         const xcb_randr_get_screen_resources_current_reply_t& resources,
                         xcb_randr_output_t output) {
    xcb_connection_t* c = connection.xcb();
    OutputFacts facts;
    const auto info = xcb_answer(connection, xcb_randr_get_output_info_reply,
                                 xcb_randr_get_output_info(c, output, resources.config_timestamp));
    if (!info) return facts;
    // The name in the reply has no terminating null, so its length must come from the reply too.
    facts.builtin = builtin_connector(std::string_view(
        reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
        static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get()))));
    // An output without a CRTC shows nothing, so there is no rotation or mode to read; the
    // connector fact found above is still returned.
    if (info->crtc == XCB_NONE) return facts;
    const auto crtc =
        xcb_answer(connection, xcb_randr_get_crtc_info_reply,
                   xcb_randr_get_crtc_info(c, info->crtc, resources.config_timestamp));
    if (!crtc) return facts;
    facts.rotation = rotation_degrees(crtc->rotation);
    const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(&resources);
    const int count = xcb_randr_get_screen_resources_current_modes_length(&resources);
    for (int i = 0; i < count; ++i) {
        const xcb_randr_mode_info_t& mode = modes[i];
        if (mode.id != crtc->mode) continue;
        // Modes are described unrotated. A 1920x1080 mode turned by 90 degrees is 1080 pixels
        // across, so the width is then the mode's height.
        const bool sideways = facts.rotation == 90 || facts.rotation == 270;
        facts.mode_pixel_width = sideways ? mode.height : mode.width;
    }
    return facts;
}

std::vector<DisplayDescription> whole_screen(Connection& connection) {
    Display* display = connection.display();
    Screen* screen = DefaultScreenOfDisplay(display);
    DisplayDescription description;
    // With no output to name the display by, the root window's id serves, and a later lookup on
    // the same screen finds it again.
    description.id = static_cast<std::uint32_t>(RootWindowOfScreen(screen));
    description.bounds = {0, 0, static_cast<double>(WidthOfScreen(screen)),
                          static_cast<double>(HeightOfScreen(screen))};
    description.mode_pixel_width = description.bounds.width;
    description.main = true;
    return {description};
}

}  // namespace

std::expected<std::vector<DisplayDescription>, std::int32_t> active_display_list(
    Connection& connection) {
    const PipeSignalHold hold;
    if (connection.lost()) return std::unexpected(kDisplayListFailure);
    xcb_connection_t* c = connection.xcb();
    const auto version = xcb_extension(connection, xcb_randr_id)
                             ? xcb_answer(connection, xcb_randr_query_version_reply,
                                          xcb_randr_query_version(c, XCB_RANDR_MAJOR_VERSION,
                                                                  XCB_RANDR_MINOR_VERSION))
                             : nullptr;
    // A missing version can also mean a lost connection. Checked before the fallback below, which
    // would otherwise report a dead server as one whole-screen display.
    if (connection.lost()) return std::unexpected(kDisplayListFailure);
    // Monitors came with RandR 1.5: version 1.4 takes the whole screen, 1.5 and 2.0 go on.
    if (!version || version->major_version < 1 ||
        (version->major_version == 1 && version->minor_version < 5))
        return whole_screen(connection);
    const xcb_window_t root = DefaultRootWindow(connection.display());
    // The last argument asks for active monitors only.
    const auto monitors =
        xcb_answer(connection, xcb_randr_get_monitors_reply, xcb_randr_get_monitors(c, root, 1));
    if (!monitors) return std::unexpected(kDisplayListFailure);
    const auto resources = xcb_answer(connection, xcb_randr_get_screen_resources_current_reply,
                                      xcb_randr_get_screen_resources_current(c, root));
    if (connection.lost()) return std::unexpected(kDisplayListFailure);

    std::vector<DisplayDescription> displays;
    for (auto monitor = xcb_randr_get_monitors_monitors_iterator(monitors.get()); monitor.rem;
         xcb_randr_monitor_info_next(&monitor)) {
        const xcb_randr_monitor_info_t& info = *monitor.data;
        DisplayDescription description;
        description.bounds = {static_cast<double>(info.x), static_cast<double>(info.y),
                              static_cast<double>(info.width), static_cast<double>(info.height)};
        description.main = info.primary != 0;
        if (xcb_randr_monitor_info_outputs_length(monitor.data) > 0) {
            const xcb_randr_output_t output = xcb_randr_monitor_info_outputs(monitor.data)[0];
            description.id = static_cast<std::uint32_t>(output);
            // Without the screen's resources the monitor is still listed, with its id and bounds
            // but no mode width, rotation or connector fact.
            if (resources) {
                const OutputFacts facts = output_facts(connection, *resources, output);
                description.mode_pixel_width = facts.mode_pixel_width;
                description.rotation = facts.rotation;
                description.builtin = facts.builtin;
            }
        } else {
            description.id = static_cast<std::uint32_t>(info.name) | kNameAtomBit;
        }
        displays.push_back(description);
    }
    // A loss during the loop leaves some displays with default facts, so the list is dropped
    // instead of returned half described.
    if (connection.lost()) return std::unexpected(kDisplayListFailure);
    // When displays exist, at least one is main: the first stands in if the server names no
    // primary monitor. An empty list is returned as it is, not as a failure.
    if (!displays.empty() && std::ranges::none_of(displays, &DisplayDescription::main))
        displays.front().main = true;
    return displays;
}

}  // namespace window_server
