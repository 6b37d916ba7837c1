// The engine's signal volumes: a remote user's playback and the recorded signal, on the main
// channel or on a joined connection.

#include <fmt/format.h>

#include "call_log.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"

namespace vidoz::standin {

namespace {

constexpr int kMaxUserPlaybackVolume = 100;
constexpr int kMaxRecordingVolume = 400;

}  // namespace

int RtcEngineImpl::adjustUserPlaybackSignalVolume(uid_t uid, int volume) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("adjustUserPlaybackSignalVolume uid={} volume={}", uid, volume);
    if (const int code = check_ready()) return record(line, code);
    if (volume < 0 || volume > kMaxUserPlaybackVolume) return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

int RtcEngineImpl::adjustRecordingSignalVolume(int volume) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("adjustRecordingSignalVolume volume={}", volume);
    if (const int code = check_ready()) return record(line, code);
    if (volume < 0 || volume > kMaxRecordingVolume) return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

int RtcEngineImpl::adjustUserPlaybackSignalVolumeEx(uid_t uid, int volume,
                                                    const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("adjustUserPlaybackSignalVolumeEx uid={} volume={} connection={}", uid, volume,
                    connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    if (volume < 0 || volume > kMaxUserPlaybackVolume) return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, check_connection(connection));
}

int RtcEngineImpl::adjustRecordingSignalVolumeEx(int volume, const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("adjustRecordingSignalVolumeEx volume={} connection={}",
                                         volume, connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    if (volume < 0 || volume > kMaxRecordingVolume) return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, check_connection(connection));
}

}  // namespace vidoz::standin
