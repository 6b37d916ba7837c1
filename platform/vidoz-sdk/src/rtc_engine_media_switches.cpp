// The engine's media switches: video and audio on and off, the local streams enabled and
// muted, on the main channel or a joined connection, and remote users' streams muted.

#include <fmt/format.h>

#include "call_log.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"

namespace vidoz::standin {

// Takes lock_ first, as each engine method here does, and returns what record gives back for the
// code. A refused call leaves video_enabled_ as it was, because the flag is written only after
// check_ready has given 0.
int RtcEngineImpl::enableVideo() {
    std::lock_guard guard(lock_);
    if (const int code = check_ready()) return record("enableVideo", code);
    video_enabled_ = true;
    return record("enableVideo", 0);
}

// Clears only the flag that enableVideo sets. Calling it twice is accepted, since the earlier
// value is not looked at.
int RtcEngineImpl::disableVideo() {
    std::lock_guard guard(lock_);
    if (const int code = check_ready()) return record("disableVideo", code);
    video_enabled_ = false;
    return record("disableVideo", 0);
}

// Keeps no state: the value goes only into the recorded line and the result is check_ready's code.
// video_enabled_ stays as it was, so enableLocalVideo(false) after enableVideo leaves it true.
int RtcEngineImpl::enableLocalVideo(bool enabled) {
    std::lock_guard guard(lock_);
    return record(fmt::format("enableLocalVideo {}", enabled), check_ready());
}

int RtcEngineImpl::muteLocalVideoStream(bool mute) {
    std::lock_guard guard(lock_);
    return record(fmt::format("muteLocalVideoStream {}", mute), check_ready());
}

// Works as enableVideo does but on audio_enabled_, so neither pair of switches changes the other's
// flag.
int RtcEngineImpl::enableAudio() {
    std::lock_guard guard(lock_);
    if (const int code = check_ready()) return record("enableAudio", code);
    audio_enabled_ = true;
    return record("enableAudio", 0);
}

int RtcEngineImpl::disableAudio() {
    std::lock_guard guard(lock_);
    if (const int code = check_ready()) return record("disableAudio", code);
    audio_enabled_ = false;
    return record("disableAudio", 0);
}

int RtcEngineImpl::enableLocalAudio(bool enabled) {
    std::lock_guard guard(lock_);
    return record(fmt::format("enableLocalAudio {}", enabled), check_ready());
}

// Like enableLocalAudio, this changes no member here, and audio_enabled_ does not decide the
// result: muting is accepted whether audio is on or off.
int RtcEngineImpl::muteLocalAudioStream(bool mute) {
    std::lock_guard guard(lock_);
    return record(fmt::format("muteLocalAudioStream {}", mute), check_ready());
}

int RtcEngineImpl::muteLocalVideoStreamEx(bool mute, const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    // The line is built before the checks, so a refused call is recorded with its arguments too.
    const std::string line =
        fmt::format("muteLocalVideoStreamEx {} connection={}", mute, connection_text(connection));
    // The engine's own state is checked before the connection. When both would refuse, the caller
    // gets check_ready's code.
    if (const int code = check_ready()) return record(line, code);
    if (const int code = check_connection(connection)) return record(line, code);
    return record(line, 0);
}

int RtcEngineImpl::muteLocalAudioStreamEx(bool mute, const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("muteLocalAudioStreamEx {} connection={}", mute, connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    if (const int code = check_connection(connection)) return record(line, code);
    return record(line, 0);
}

// The uid is not looked up: with a ready engine and main_channel_ set, a uid that nobody uses is
// accepted as well. Without a main channel the call is recorded with -ERR_NOT_READY.
int RtcEngineImpl::muteRemoteAudioStream(uid_t uid, bool mute) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("muteRemoteAudioStream uid={} {}", uid, mute);
    if (const int code = check_ready()) return record(line, code);
    return record(line, main_channel_ ? 0 : -ERR_NOT_READY);
}

int RtcEngineImpl::muteRemoteVideoStream(uid_t uid, bool mute) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("muteRemoteVideoStream uid={} {}", uid, mute);
    if (const int code = check_ready()) return record(line, code);
    return record(line, main_channel_ ? 0 : -ERR_NOT_READY);
}

// Leaves the decision to check_connection where muteRemoteAudioStream tests main_channel_. The uid
// is again only written to the line.
int RtcEngineImpl::muteRemoteAudioStreamEx(uid_t uid, bool mute,
                                           const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("muteRemoteAudioStreamEx uid={} {} connection={}", uid,
                                         mute, connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    return record(line, check_connection(connection));
}

int RtcEngineImpl::muteRemoteVideoStreamEx(uid_t uid, bool mute,
                                           const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("muteRemoteVideoStreamEx uid={} {} connection={}", uid,
                                         mute, connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    return record(line, check_connection(connection));
}

}  // namespace vidoz::standin
