#pragma once
// What the host hands its listeners, on its event thread and in the order the plug-in caused
// them: the property-change notices the plug-in sent, and each configuration change the host
// performed for it.

#include <string>
#include <vector>

#include "audio_server_plugin/audio_types.h"

namespace audio_server_host {

struct PropertyNotice {
    AudioObjectID object;
    std::vector<AudioObjectPropertyAddress> addresses;
};

struct ConfigurationChange {
    AudioObjectID device;
    UInt64 action;
    // What PerformDeviceConfigurationChange answered.
    OSStatus status;
    // The label of the dispatch queue the request came from ("" for a thread of no queue).
    std::string requesting_queue;
};

}  // namespace audio_server_host
