/*
 * Builds a JSON array with one object per input or output device and prints it on standard error
 * as a single dump.
 */
#include "list_command.hpp"

#include <nlohmann/json.hpp>

#include "audio_relay/hardware.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/print.hpp"

namespace audio_relay {

void listDevices(bool isInput) {
    auto& hardware = AudioHardware::shared();
    const auto devices = isInput ? hardware.allInputDevices() : hardware.allOutputDevices();
    // ordered_json keeps insertion order, so each object reads id, name, isDefault; the id is
    // written as a string, such as "73".
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const auto& device : devices)
        entries.push_back({{"id", std::to_string(device.id)},
                           {"name", device.name()},
                           {"isDefault", isInput ? device.isDefaultInputDevice()
                                                 : device.isDefaultOutputDevice()}});
    tool_base::print(tool_base::CLI::standardError(), entries.dump());
}

}  // namespace audio_relay
