#include "mac_screen_capture/list_commands.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "mac_screen_capture/audio_device_list.hpp"
#include "mac_screen_capture/devices.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/print.hpp"

namespace mac_screen_capture {
namespace {

void write_listing(const nlohmann::ordered_json& listing) {
    tool_base::print(tool_base::CLI::standardError(), listing.dump());
}

}  // namespace

void addListCommands(::CLI::App& root) {
    ::CLI::App* list = root.add_subcommand("list");
    list->require_subcommand(1);
    list->add_subcommand("screens", "List available screens.")->callback([] {
        auto listing = nlohmann::ordered_json::array();
        for (const auto& screen : Devices::screen())
            listing.push_back(
                {{"id", screen.id}, {"name", screen.name}, {"isMain", screen.isMain}});
        write_listing(listing);
    });
    list->add_subcommand("input", "List available audio devices.")->callback([] {
        auto listing = nlohmann::ordered_json::array();
        for (const auto& device : AudioDeviceList(true).devices)
            listing.push_back({{"id", device.identifier}, {"name", device.name}});
        write_listing(listing);
    });
    list->add_subcommand("audio", "List available audio devices.")->callback([] {
        auto listing = nlohmann::ordered_json::array();
        for (const auto& device : Devices::audio())
            listing.push_back({{"id", device.id}, {"name", device.name}});
        write_listing(listing);
    });
}

}  // namespace mac_screen_capture
