#pragma once
// What the driver tells its host: property-change notices (every address in the global scope,
// main element), now or from the global default-priority queue, and configuration-change
// requests, always from that queue. Nothing is sent before the host is known.

#include <cstdint>
#include <initializer_list>

#include "audio_server_plugin/plugin_interface.h"

namespace veltrano {

void notify(AudioObjectID object, std::initializer_list<AudioObjectPropertySelector> selectors);
void queue_notice(AudioObjectID object, AudioObjectPropertySelector selector);
void queue_notice_after(std::int64_t nanoseconds, AudioObjectID object,
                        AudioObjectPropertySelector selector);
// Asks the host for the change of device 3 to the rate (the action is the rate as an integer).
void queue_rate_change_request(Float64 rate);

}  // namespace veltrano
