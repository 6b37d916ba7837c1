#pragma once
// The capture tool's event channel: its prefix and event sets.

#include <array>
#include <string_view>

#include "tool_base/event_channel.hpp"

namespace mac_screen_capture {

struct CaptureTraits {
    static constexpr std::string_view prefix = "ravuzi.zivudare.Rorori.";
    static constexpr std::array<std::string_view, 6> inEvents{
        "pause", "resume", "stop", "isPaused", "status", "addAudioInput"};
    // "onError" (the recorder's runtime error, its description as data) comes before the
    // "onFinish" and "onStop" of the stop that follows it.
    static constexpr std::array<std::string_view, 6> outEvents{"onStart",  "onPause", "onResume",
                                                               "onFinish", "onStop",  "onError"};
    static constexpr bool relayRecords = false;
};
using CaptureEvents = tool_base::EventChannel<CaptureTraits>;
using CaptureNotification = tool_base::EventNotification;

}  // namespace mac_screen_capture
