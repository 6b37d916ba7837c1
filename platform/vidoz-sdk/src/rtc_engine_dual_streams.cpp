// The engine's dual streams: each channel's low-quality stream mode and the stream it asks of
// each remote user, kept per channel and refused for channels the engine has not joined.

#include <fmt/format.h>

#include "call_log.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

namespace {

std::string config_text(const rtc::SimulcastStreamConfig& config) {
    return fmt::format("config={}x{} kBitrate={} framerate={}", config.dimensions.width,
                       config.dimensions.height, config.kBitrate, config.framerate);
}

// An enum argument can carry a number that names no enumerator, so the value is checked before it
// is stored.
bool is_mode(rtc::SIMULCAST_STREAM_MODE mode) {
    return mode == rtc::AUTO_SIMULCAST_STREAM || mode == rtc::DISABLE_SIMULCAST_STREAM ||
           mode == rtc::ENABLE_SIMULCAST_STREAM;
}

// Zero passes for every field; only negative values are refused.
bool is_config(const rtc::SimulcastStreamConfig& config) {
    return config.dimensions.width >= 0 && config.dimensions.height >= 0 && config.kBitrate >= 0 &&
           config.framerate >= 0;
}

// High and low are tested by themselves because the range covers just the layers 1 to 6.
bool is_stream_type(rtc::VIDEO_STREAM_TYPE type) {
    return type == rtc::VIDEO_STREAM_HIGH || type == rtc::VIDEO_STREAM_LOW ||
           (type >= rtc::VIDEO_STREAM_LAYER_1 && type <= rtc::VIDEO_STREAM_LAYER_6);
}

// Maps the on/off calls onto the mode calls, so both kinds share set_dual_stream. The automatic
// mode can be chosen only through the calls that take a mode.
rtc::SIMULCAST_STREAM_MODE enabled_mode(bool enabled) {
    return enabled ? rtc::ENABLE_SIMULCAST_STREAM : rtc::DISABLE_SIMULCAST_STREAM;
}

}  // namespace

// Reads what set_dual_stream stored. Without a live engine, or for a channel and user never set,
// the answer is the disabled mode, so a caller cannot tell these cases from an explicit disable.
std::int32_t RtcEngineImpl::dual_stream_mode_of(const std::string& channel, uid_t local_uid) {
    // The shared pointer keeps the engine in existence while its state is read, even if another
    // thread releases it meanwhile. live() has already let go of the slot's lock when lock_ is
    // taken.
    const auto engine = live();
    if (!engine) return rtc::DISABLE_SIMULCAST_STREAM;
    std::lock_guard guard(engine->lock_);
    const auto found = engine->dual_stream_modes_.find({channel, local_uid});
    return found == engine->dual_stream_modes_.end() ? rtc::DISABLE_SIMULCAST_STREAM
                                                     : found->second;
}

std::int32_t RtcEngineImpl::remote_stream_type_of(const std::string& channel, uid_t local_uid,
                                                  uid_t remote_uid) {
    const auto engine = live();
    if (!engine) return rtc::VIDEO_STREAM_HIGH;
    std::lock_guard guard(engine->lock_);
    // The key nests as in set_remote_stream: channel and local user first, then the remote user.
    // The same remote user can therefore have a different stream type on each connection.
    const auto found = engine->remote_stream_types_.find({{channel, local_uid}, remote_uid});
    return found == engine->remote_stream_types_.end() ? rtc::VIDEO_STREAM_HIGH : found->second;
}

// The caller must already hold lock_, which is not recursive, so taking it again here would
// deadlock. The checks run in a fixed order: engine state, then connection, then values. A bad
// mode on a channel that is not joined thus gets the connection's code, and a refused call leaves
// the stored mode as it was.
int RtcEngineImpl::set_dual_stream(const std::string& line, const rtc::RtcConnection* connection,
                                   rtc::SIMULCAST_STREAM_MODE mode,
                                   const rtc::SimulcastStreamConfig& config) {
    if (const int code = check_ready()) return record(line, code);
    // The main channel skips this check, so its mode can be set before any join.
    if (connection)
        if (const int code = check_connection(*connection)) return record(line, code);
    if (!is_mode(mode) || !is_config(config)) return record(line, -ERR_INVALID_ARGUMENT);
    // A connection for channel "room" and local user 7 gets the key {"room", 7}, while calls
    // without a connection share one fixed key. The main channel's setting is therefore not found
    // under the name it joined with.
    const ChannelKey key =
        connection ? ChannelKey{connection->channelId, connection->localUid} : ChannelKey{"", 0};
    // Overwrites an earlier mode for the same key. The configuration was only checked and is not
    // kept, so the probe can report the mode but not the size, bitrate or frame rate.
    dual_stream_modes_[key] = mode;
    return record(line, 0);
}

// Follows the same locking rule and order of checks as set_dual_stream. The remote user's id is
// not checked, so a stream can be asked of a user who has not appeared yet.
int RtcEngineImpl::set_remote_stream(const std::string& line, const rtc::RtcConnection* connection,
                                     uid_t uid, rtc::VIDEO_STREAM_TYPE type) {
    if (const int code = check_ready()) return record(line, code);
    if (connection)
        if (const int code = check_connection(*connection)) return record(line, code);
    if (!is_stream_type(type)) return record(line, -ERR_INVALID_ARGUMENT);
    const ChannelKey key =
        connection ? ChannelKey{connection->channelId, connection->localUid} : ChannelKey{"", 0};
    remote_stream_types_[{key, uid}] = type;
    return record(line, 0);
}

int RtcEngineImpl::setDualStreamMode(rtc::SIMULCAST_STREAM_MODE mode,
                                     const rtc::SimulcastStreamConfig& streamConfig) {
    // Taken before the shared helper is called, since the helper expects the lock to be held; the
    // other public setters here do the same.
    std::lock_guard guard(lock_);
    return set_dual_stream(fmt::format("setDualStreamMode mode={} {}", static_cast<int>(mode),
                                       config_text(streamConfig)),
                           nullptr, mode, streamConfig);
}

int RtcEngineImpl::enableDualStreamMode(bool enabled,
                                        const rtc::SimulcastStreamConfig& streamConfig) {
    std::lock_guard guard(lock_);
    return set_dual_stream(
        fmt::format("enableDualStreamMode {} {}", enabled, config_text(streamConfig)), nullptr,
        enabled_mode(enabled), streamConfig);
}

int RtcEngineImpl::setRemoteVideoStreamType(uid_t uid, rtc::VIDEO_STREAM_TYPE streamType) {
    std::lock_guard guard(lock_);
    return set_remote_stream(
        fmt::format("setRemoteVideoStreamType uid={} type={}", uid, static_cast<int>(streamType)),
        nullptr, uid, streamType);
}

int RtcEngineImpl::setDualStreamModeEx(rtc::SIMULCAST_STREAM_MODE mode,
                                       const rtc::SimulcastStreamConfig& streamConfig,
                                       const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    // Passing the connection's address is what selects the additional channel; the pointer is used
    // only during the call.
    return set_dual_stream(
        fmt::format("setDualStreamModeEx mode={} {} connection={}", static_cast<int>(mode),
                    config_text(streamConfig), connection_text(connection)),
        &connection, mode, streamConfig);
}

int RtcEngineImpl::enableDualStreamModeEx(bool enabled,
                                          const rtc::SimulcastStreamConfig& streamConfig,
                                          const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    return set_dual_stream(fmt::format("enableDualStreamModeEx {} {} connection={}", enabled,
                                       config_text(streamConfig), connection_text(connection)),
                           &connection, enabled_mode(enabled), streamConfig);
}

int RtcEngineImpl::setRemoteVideoStreamTypeEx(uid_t uid, rtc::VIDEO_STREAM_TYPE streamType,
                                              const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    return set_remote_stream(
        fmt::format("setRemoteVideoStreamTypeEx uid={} type={} connection={}", uid,
                    static_cast<int>(streamType), connection_text(connection)),
        &connection, uid, streamType);
}

// Free function for the probe, which lets tests read the state without an engine pointer.
std::int32_t dual_stream_mode(const std::string& channel, std::uint32_t local_uid) {
    return RtcEngineImpl::dual_stream_mode_of(channel, local_uid);
}

std::int32_t remote_stream_type(const std::string& channel, std::uint32_t local_uid,
                                std::uint32_t remote_uid) {
    return RtcEngineImpl::remote_stream_type_of(channel, local_uid, remote_uid);
}

}  // namespace vidoz::standin
