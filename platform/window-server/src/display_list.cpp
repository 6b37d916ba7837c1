#include "window_server/display_list.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "extension_records.hpp"

namespace window_server {
namespace {

constexpr std::uint32_t kNameAtomBit = 0x80000000U;

// The output's connector is a panel of the machine itself.
bool builtin_connector(std::string_view name) {
    return name.starts_with("eDP") || name.starts_with("LVDS") || name.starts_with("DSI");
}

double rotation_degrees(Rotation rotation) {
    switch (rotation & 0xf) {
        case RR_Rotate_90:
            return 90;
        case RR_Rotate_180:
            return 180;
        case RR_Rotate_270:
            return 270;
        default:
            return 0;
    }
}

struct OutputFacts {
    std::optional<double> mode_pixel_width;
    double rotation = 0;
    bool builtin = false;
};

// What the monitor's first output shows: its connector, its CRTC's rotation and mode.
OutputFacts output_facts(Connection& connection, XRRScreenResources* resources, RROutput output) {
    Display* display = connection.display();
    OutputFacts facts;
    std::unique_ptr<XRROutputInfo, decltype(&XRRFreeOutputInfo)> info(
        XRRGetOutputInfo(display, resources, output), XRRFreeOutputInfo);
    if (!connection.settle() || !info) return facts;
    facts.builtin =
        builtin_connector(std::string_view(info->name, static_cast<std::size_t>(info->nameLen)));
    if (info->crtc == None) return facts;
    std::unique_ptr<XRRCrtcInfo, decltype(&XRRFreeCrtcInfo)> crtc(
        XRRGetCrtcInfo(display, resources, info->crtc), XRRFreeCrtcInfo);
    if (!connection.settle() || !crtc) return facts;
    facts.rotation = rotation_degrees(crtc->rotation);
    for (int i = 0; i < resources->nmode; ++i) {
        const XRRModeInfo& mode = resources->modes[i];
        if (mode.id != crtc->mode) continue;
        const bool sideways = facts.rotation == 90 || facts.rotation == 270;
        facts.mode_pixel_width = sideways ? mode.height : mode.width;
    }
    return facts;
}

std::vector<DisplayDescription> whole_screen(Connection& connection) {
    Display* display = connection.display();
    Screen* screen = DefaultScreenOfDisplay(display);
    DisplayDescription description;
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
    if (connection.lost()) return std::unexpected(kDisplayListFailure);
    const auto records = lock_extension_records();
    Display* display = connection.display();
    // Asked through the core first: libXrandr keeps (and never frees) a record of each display
    // on which it finds no RandR.
    int opcode = 0;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XQueryExtension(display, "RANDR", &opcode, &event_base, &error_base) ||
        !XRRQueryExtension(display, &event_base, &error_base) ||
        !XRRQueryVersion(display, &major, &minor) || (major == 1 && minor < 5) || major < 1) {
        if (!connection.settle()) return std::unexpected(kDisplayListFailure);
        return whole_screen(connection);
    }
    const Window root = DefaultRootWindow(display);
    int count = 0;
    std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> monitors(
        XRRGetMonitors(display, root, True, &count), XRRFreeMonitors);
    if (!connection.settle()) return std::unexpected(kDisplayListFailure);
    std::unique_ptr<XRRScreenResources, decltype(&XRRFreeScreenResources)> resources(
        XRRGetScreenResourcesCurrent(display, root), XRRFreeScreenResources);
    if (!connection.settle()) return std::unexpected(kDisplayListFailure);

    std::vector<DisplayDescription> displays;
    for (int i = 0; monitors && i < count; ++i) {
        const XRRMonitorInfo& monitor = monitors.get()[i];
        DisplayDescription description;
        description.bounds = {static_cast<double>(monitor.x), static_cast<double>(monitor.y),
                              static_cast<double>(monitor.width),
                              static_cast<double>(monitor.height)};
        description.main = monitor.primary != 0;
        if (monitor.noutput > 0) {
            description.id = static_cast<std::uint32_t>(monitor.outputs[0]);
            if (resources) {
                const OutputFacts facts =
                    output_facts(connection, resources.get(), monitor.outputs[0]);
                description.mode_pixel_width = facts.mode_pixel_width;
                description.rotation = facts.rotation;
                description.builtin = facts.builtin;
            }
        } else {
            description.id = static_cast<std::uint32_t>(monitor.name) | kNameAtomBit;
        }
        displays.push_back(description);
    }
    if (connection.lost()) return std::unexpected(kDisplayListFailure);
    if (!displays.empty() && std::ranges::none_of(displays, &DisplayDescription::main))
        displays.front().main = true;
    return displays;
}

}  // namespace window_server
