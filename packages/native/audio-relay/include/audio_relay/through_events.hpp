#pragma once
// The relay's event channel: its prefix and its in- and out-event sets.

#include <array>
#include <string_view>

#include "tool_base/event_channel.hpp"

namespace audio_relay {

struct ThroughTraits {
    static constexpr std::string_view prefix = "veltrano.audio.helper.";
    static constexpr std::array<std::string_view, 4> inEvents{"pause", "resume", "reset", "status"};
    static constexpr std::array<std::string_view, 2> outEvents{"onStart", "onStop"};
    static constexpr bool relayRecords = true;
};
using ThroughEvents = tool_base::EventChannel<ThroughTraits>;
using ThroughNotification = tool_base::EventNotification;

}  // namespace audio_relay
