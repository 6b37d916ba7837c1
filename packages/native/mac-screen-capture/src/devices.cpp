#include "mac_screen_capture/devices.hpp"

#include <xcb/randr.h>

#include <algorithm>
#include <string_view>

#include "av_capture/capture_device.hpp"
#include "window_server/connection.hpp"
#include "window_server/display_list.hpp"
#include "window_server/xcb_reply.hpp"

namespace mac_screen_capture {
namespace {

// Display descriptors of a base EDID block: four of 18 bytes from byte 54; tag 0xFC names the
// product in up to 13 bytes ended by a line feed.
constexpr std::size_t kDescriptors = 54;
constexpr std::size_t kDescriptorSize = 18;
constexpr std::uint8_t kProductNameTag = 0xFC;

// The EDID property of a RandR output; nothing when it has none (or the id is not an output).
std::optional<std::vector<std::uint8_t>> edid_of(window_server::Connection& connection,
                                                 std::uint32_t output) {
    xcb_connection_t* c = connection.xcb();
    static constexpr std::string_view kEdid = "EDID";
    const auto atom = window_server::xcb_answer(
        connection, xcb_intern_atom_reply,
        xcb_intern_atom(c, 1, static_cast<std::uint16_t>(kEdid.size()), kEdid.data()));
    if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
    const auto property = window_server::xcb_answer(
        connection, xcb_randr_get_output_property_reply,
        xcb_randr_get_output_property(c, output, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256, 0,
                                      0));
    if (!property || property->format != 8 || property->num_items == 0) return std::nullopt;
    const std::uint8_t* data = xcb_randr_get_output_property_data(property.get());
    return std::vector<std::uint8_t>(data, data + property->num_items);
}

}  // namespace

std::string screenProductName(const std::optional<std::vector<std::uint8_t>>& edid) {
    if (!edid || edid->size() < kDescriptors + 4 * kDescriptorSize) return "Unknown screen";
    for (std::size_t at = kDescriptors; at < kDescriptors + 4 * kDescriptorSize;
         at += kDescriptorSize) {
        const std::uint8_t* descriptor = edid->data() + at;
        if (descriptor[0] != 0 || descriptor[1] != 0 || descriptor[3] != kProductNameTag) continue;
        std::string name(reinterpret_cast<const char*>(descriptor + 5), 13);
        name = name.substr(0, name.find('\n'));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (!name.empty()) return name;
    }
    return "Unnamed screen";
}

std::vector<Devices::Screen> Devices::screen() {
    std::vector<Screen> screens;
    auto connection = window_server::Connection::open();
    if (!connection) return screens;
    const auto displays = window_server::active_display_list(*connection);
    if (!displays) return screens;
    for (const auto& display : *displays)
        screens.push_back(
            {display.id, screenProductName(edid_of(*connection, display.id)), display.main});
    return screens;
}

std::uint32_t Devices::mainDisplayID() {
    static const std::uint32_t main = [] {
        for (const auto& screen : screen())
            if (screen.isMain) return screen.id;
        return std::uint32_t{0};
    }();
    return main;
}

std::optional<av_capture::CGRect> Devices::screenFrame(std::uint32_t id) {
    auto connection = window_server::Connection::open();
    if (!connection) return std::nullopt;
    const auto displays = window_server::active_display_list(*connection);
    if (!displays) return std::nullopt;
    const auto found = std::ranges::find(*displays, id, &window_server::DisplayDescription::id);
    if (found == displays->end()) return std::nullopt;
    return av_capture::CGRect{0, 0, found->bounds.width, found->bounds.height};
}

std::vector<Devices::Audio> Devices::audio() {
    std::vector<Audio> found;
    for (const auto& device :
         av_capture::CaptureDevice::devicesWithMediaType(av_capture::MediaType::audio))
        found.push_back({device->uniqueID(), device->localizedName()});
    return found;
}

std::optional<Devices::Audio> Devices::getAudioDeviceByName(const std::string& name) {
    for (const auto& device : audio())
        if (name.starts_with(device.name)) return device;
    return std::nullopt;
}

}  // namespace mac_screen_capture
