// The engine's channels: the main one and the additional ones of the connection calls, their
// profile and role, joins and leaves reported on the event thread, and the checks that a call
// names a joined channel.

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "call_log.hpp"
#include "channel_event.hpp"
#include "option_text.hpp"
#include "rtc_engine_impl.hpp"

namespace vidoz::standin {

int RtcEngineImpl::setChannelProfile(rtc::CHANNEL_PROFILE_TYPE profile) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("setChannelProfile {}", static_cast<int>(profile));
    if (const int code = check_ready()) return record(line, code);
    if (profile != rtc::CHANNEL_PROFILE_COMMUNICATION &&
        profile != rtc::CHANNEL_PROFILE_LIVE_BROADCASTING)
        return record(line, -ERR_INVALID_ARGUMENT);
    // The profile of a joined channel cannot change.
    if (main_channel_) return record(line, -ERR_REFUSED);
    profile_ = profile;
    return record(line, 0);
}

int RtcEngineImpl::setClientRole(rtc::CLIENT_ROLE_TYPE role) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("setClientRole {}", static_cast<int>(role));
    if (const int code = check_ready()) return record(line, code);
    if (role != rtc::CLIENT_ROLE_BROADCASTER && role != rtc::CLIENT_ROLE_AUDIENCE)
        return record(line, -ERR_INVALID_ARGUMENT);
    const auto old_role = role_;
    role_ = role;
    if (main_channel_ && old_role != role) {
        rtc::IRtcEngineEventHandler* handler = handler_;
        events_.post([handler, old_role, role] { handler->onClientRoleChanged(old_role, role); });
    }
    return record(line, 0);
}

void RtcEngineImpl::post_join(const rtc::RtcConnection& connection,
                              rtc::IRtcEngineEventHandler* handler, bool main_channel) {
    const std::string channel = text_of(connection.channelId);
    events_.post(channel_event(
        handler, channel, connection.localUid, main_channel,
        [channel, uid = connection.localUid](rtc::IRtcEngineEventHandler& plain) {
            plain.onJoinChannelSuccess(channel.c_str(), uid, 1);
        },
        [](rtc::IRtcEngineEventHandlerEx& ex, const rtc::RtcConnection& joined) {
            ex.onJoinChannelSuccess(joined, 1);
        }));
}

void RtcEngineImpl::post_leave(const rtc::RtcConnection& connection,
                               rtc::IRtcEngineEventHandler* handler, bool main_channel) {
    events_.post(channel_event(
        handler, text_of(connection.channelId), connection.localUid, main_channel,
        [](rtc::IRtcEngineEventHandler& plain) { plain.onLeaveChannel(rtc::RtcStats{}); },
        [](rtc::IRtcEngineEventHandlerEx& ex, const rtc::RtcConnection& left) {
            ex.onLeaveChannel(left, rtc::RtcStats{});
        }));
}

int RtcEngineImpl::joinChannel(const char* token, const char* channelId, uid_t uid,
                               const rtc::ChannelMediaOptions& options) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("joinChannel token={} channel={} uid={} options={}", token_text(token),
                    text_of(channelId), uid, options_text(options));
    if (const int code = check_ready()) return record(line, code);
    if (text_of(channelId).empty()) return record(line, -ERR_INVALID_CHANNEL_NAME);
    if (main_channel_) return record(line, -ERR_JOIN_CHANNEL_REJECTED);
    if (options.clientRoleType.has_value()) role_ = options.clientRoleType.value();
    record(line, 0);
    const rtc::RtcConnection connection{channelId, uid};
    if (!enter_channel_service(connection, handler_, true)) return 0;
    main_channel_ = ChannelKey{channelId, uid};
    post_join(connection, handler_, true);
    open_channel_presence(*main_channel_);
    start_configured_remote_videos(channelId);
    return 0;
}

int RtcEngineImpl::updateChannelMediaOptions(const rtc::ChannelMediaOptions& options) {
    std::lock_guard guard(lock_);
    const std::string line = "updateChannelMediaOptions options=" + options_text(options);
    if (const int code = check_ready()) return record(line, code);
    if (!main_channel_) return record(line, -ERR_NOT_READY);
    if (options.clientRoleType.has_value()) role_ = options.clientRoleType.value();
    return record(line, 0);
}

int RtcEngineImpl::leaveChannel(const rtc::LeaveChannelOptions& options) {
    std::vector<std::unique_ptr<CaptureThread>> ended;  // ended after the lock is left
    LeavingPresences left;
    std::lock_guard guard(lock_);
    const std::string line = fmt::format(
        "leaveChannel stopAudioMixing={} stopAllEffect={} stopMicrophoneRecording={}",
        options.stopAudioMixing, options.stopAllEffect, options.stopMicrophoneRecording);
    if (const int code = check_ready()) return record(line, code);
    if (!main_channel_) return record(line, -ERR_LEAVE_CHANNEL_REJECTED);
    post_leave(rtc::RtcConnection{main_channel_->first.c_str(), main_channel_->second}, handler_,
               true);
    const std::string channel = main_channel_->first;
    take_channel_presence(*main_channel_, left);
    main_channel_.reset();
    take_remote_videos(channel, ended);
    return record(line, 0);
}

int RtcEngineImpl::joinChannelEx(const char* token, const rtc::RtcConnection& connection,
                                 const rtc::ChannelMediaOptions& options,
                                 rtc::IRtcEngineEventHandler* eventHandler) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("joinChannelEx token={} connection={} options={} handler={}", token_text(token),
                    connection_text(connection), options_text(options),
                    eventHandler ? eventHandler->eventHandlerType() : "engine");
    if (const int code = check_ready()) return record(line, code);
    if (text_of(connection.channelId).empty()) return record(line, -ERR_INVALID_CHANNEL_NAME);
    const ChannelKey key{connection.channelId, connection.localUid};
    if (ex_channels_.contains(key) || main_channel_ == key)
        return record(line, -ERR_JOIN_CHANNEL_REJECTED);
    rtc::IRtcEngineEventHandler* handler = eventHandler ? eventHandler : handler_;
    record(line, 0);
    if (!enter_channel_service(connection, handler, false)) return 0;
    ex_channels_.emplace(key, handler);
    post_join(connection, handler, false);
    open_channel_presence(key);
    return 0;
}

int RtcEngineImpl::updateChannelMediaOptionsEx(const rtc::ChannelMediaOptions& options,
                                               const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("updateChannelMediaOptionsEx options={} connection={}",
                                         options_text(options), connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    if (const int code = check_connection(connection)) return record(line, code);
    return record(line, 0);
}

int RtcEngineImpl::leaveChannelEx(const rtc::RtcConnection& connection) {
    std::vector<std::unique_ptr<CaptureThread>> ended;  // ended after the lock is left
    LeavingPresences left;
    std::lock_guard guard(lock_);
    const std::string line = "leaveChannelEx connection=" + connection_text(connection);
    if (const int code = check_ready()) return record(line, code);
    const auto found =
        ex_channels_.find(ChannelKey{text_of(connection.channelId), connection.localUid});
    if (found == ex_channels_.end()) return record(line, -ERR_LEAVE_CHANNEL_REJECTED);
    post_leave(connection, found->second, false);
    take_channel_presence(found->first, left);
    ex_channels_.erase(found);
    take_remote_videos(text_of(connection.channelId), ended);
    return record(line, 0);
}

int RtcEngineImpl::check_connection(const rtc::RtcConnection& connection) const {
    return ex_channels_.contains(ChannelKey{text_of(connection.channelId), connection.localUid})
               ? 0
               : -ERR_NOT_READY;
}

bool RtcEngineImpl::channel_joined(const std::string& channel) const {
    if (main_channel_ && main_channel_->first == channel) return true;
    return std::ranges::any_of(ex_channels_,
                               [&](const auto& joined) { return joined.first.first == channel; });
}

}  // namespace vidoz::standin
