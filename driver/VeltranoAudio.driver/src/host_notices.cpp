#include "host_notices.hpp"

#include "dispatch_lite/dispatch.hpp"
#include "driver_state.hpp"

namespace veltrano {
namespace {

dispatch_queue_t default_queue() {
    return dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0);
}

}  // namespace

void notify(AudioObjectID object, std::initializer_list<AudioObjectPropertySelector> selectors) {
    AudioServerPlugInHostRef host = gPlugIn_Host.load();
    if (!host) return;
    AudioObjectPropertyAddress addresses[4];
    UInt32 count = 0;
    for (AudioObjectPropertySelector selector : selectors)
        if (count < 4)
            addresses[count++] = {selector, kAudioObjectPropertyScopeGlobal,
                                  kAudioObjectPropertyElementMain};
    host->PropertiesChanged(host, object, count, addresses);
}

void queue_notice(AudioObjectID object, AudioObjectPropertySelector selector) {
    dispatch_async(default_queue(), [object, selector] { notify(object, {selector}); });
}

void queue_notice_after(std::int64_t nanoseconds, AudioObjectID object,
                        AudioObjectPropertySelector selector) {
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, nanoseconds), default_queue(),
                   [object, selector] { notify(object, {selector}); });
}

void queue_rate_change_request(Float64 rate) {
    dispatch_async(default_queue(), [rate] {
        AudioServerPlugInHostRef host = gPlugIn_Host.load();
        if (host)
            host->RequestDeviceConfigurationChange(host, kObjectID_Device,
                                                   static_cast<UInt64>(rate), nullptr);
    });
}

}  // namespace veltrano
