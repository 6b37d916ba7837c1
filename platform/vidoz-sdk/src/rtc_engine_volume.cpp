// The engine's signal volumes and their reports: a remote user's playback and the recorded
// signal, on the main channel or on a joined connection, and the volume reports' interval and
// smoothing (the stand-in makes no reports).

#include <fmt/format.h>

#include "call_log.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"

namespace vidoz::standin {

namespace {

// The limit itself is allowed: 100 passes and 101 is refused.
constexpr int kMaxUserPlaybackVolume = 100;
// Recording may go up to four times the playback limit, so a volume of 250 is valid for the
// recorded signal but not for a user's playback.
constexpr int kMaxRecordingVolume = 400;

// An interval of 0 or below passes, 1 to 9 is refused and 10 upwards passes. Smooth must lie in 0
// to 10. So (0, 3) and (10, 10) give 0, while (9, 3) and (200, 11) give -ERR_INVALID_ARGUMENT.
int check_indication(int interval, int smooth) {
    if (interval > 0 && interval < 10) return -ERR_INVALID_ARGUMENT;
    return smooth < 0 || smooth > 10 ? -ERR_INVALID_ARGUMENT : 0;
}

}  // namespace

// The volume is checked and recorded but not stored, and the uid is not checked against the users
// present. Unlike the remote mutes, this does not ask for a main channel.
int RtcEngineImpl::adjustUserPlaybackSignalVolume(uid_t uid, int volume) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("adjustUserPlaybackSignalVolume uid={} volume={}", uid, volume);
    if (const int code = check_ready()) return record(line, code);
    if (volume < 0 || volume > kMaxUserPlaybackVolume) return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

// Volume 0 is valid; only negative values and those above 400 are refused.
int RtcEngineImpl::adjustRecordingSignalVolume(int volume) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("adjustRecordingSignalVolume volume={}", volume);
    if (const int code = check_ready()) return record(line, code);
    if (volume < 0 || volume > kMaxRecordingVolume) return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

// The volume is checked before the connection, so 101 on an unknown connection gives
// -ERR_INVALID_ARGUMENT.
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

// Keeps the same order as the playback form: engine, volume range, then connection, whose code is
// the result for a valid volume.
int RtcEngineImpl::adjustRecordingSignalVolumeEx(int volume, const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("adjustRecordingSignalVolumeEx volume={} connection={}",
                                         volume, connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    if (volume < 0 || volume > kMaxRecordingVolume) return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, check_connection(connection));
}

// reportVad goes only into the recorded line; the result rests on the interval and the smoothing.
int RtcEngineImpl::enableAudioVolumeIndication(int interval, int smooth, bool reportVad) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("enableAudioVolumeIndication interval={} smooth={} vad={}",
                                         interval, smooth, reportVad);
    if (const int code = check_ready()) return record(line, code);
    return record(line, check_indication(interval, smooth));
}

// Here the connection is checked before the numbers, the reverse of the Ex volume setters above.
// An interval of 5 on a connection that check_connection refuses gives the connection's code.
int RtcEngineImpl::enableAudioVolumeIndicationEx(int interval, int smooth, bool reportVad,
                                                 const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("enableAudioVolumeIndicationEx interval={} smooth={} vad={} connection={}",
                    interval, smooth, reportVad, connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    if (const int code = check_connection(connection)) return record(line, code);
    return record(line, check_indication(interval, smooth));
}

}  // namespace vidoz::standin
