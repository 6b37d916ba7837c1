// The engine's loopback recording: the sound that a playback device plays, recorded on the main
// channel or on a joined connection, and its volume.

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "call_log.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"

namespace vidoz::standin {

namespace {

std::string device_text(const char* name) { return name ? name : "<default>"; }

// The loopback device is named by its device name; null takes the default.
int check_loopback(const char* name) {
    return !name || std::string_view(name) == "Stand-in Speaker" ? 0 : -ERR_INVALID_ARGUMENT;
}

}  // namespace

int RtcEngineImpl::enableLoopbackRecording(bool enabled, const char* deviceName) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("enableLoopbackRecording {} device={}", enabled, device_text(deviceName));
    if (const int code = check_ready()) return record(line, code);
    return record(line, check_loopback(deviceName));
}

int RtcEngineImpl::enableLoopbackRecordingEx(const rtc::RtcConnection& connection, bool enabled,
                                             const char* deviceName) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("enableLoopbackRecordingEx connection={} {} device={}",
                    connection_text(connection), enabled, device_text(deviceName));
    if (const int code = check_ready()) return record(line, code);
    if (const int code = check_connection(connection)) return record(line, code);
    return record(line, check_loopback(deviceName));
}

int RtcEngineImpl::adjustLoopbackRecordingVolume(int volume) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("adjustLoopbackRecordingVolume {}", volume);
    if (const int code = check_ready()) return record(line, code);
    return record(line, volume < 0 || volume > 100 ? -ERR_INVALID_ARGUMENT : 0);
}

}  // namespace vidoz::standin
