#include "rtc_engine_impl.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "call_log.hpp"
#include "engine_interfaces.hpp"
#include "loopback_rooms/room_frame.hpp"
#include "media_devices.hpp"
#include "option_text.hpp"
#include "screen_sources.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

constexpr const char* kVersion = "4.3.2.standin";
constexpr int kBuild = 1203;

namespace {

struct EngineSlot {
    std::mutex lock;
    std::shared_ptr<RtcEngineImpl> live;
};

EngineSlot& slot() {
    static auto* engine_slot = new EngineSlot();  // used until the process ends
    return *engine_slot;
}

std::string engine_text_of(const char* text) { return text ? text : ""; }

bool is_camera(media::VIDEO_SOURCE_TYPE source) {
    return source == media::VIDEO_SOURCE_CAMERA_PRIMARY ||
           source == media::VIDEO_SOURCE_CAMERA_SECONDARY ||
           source == media::VIDEO_SOURCE_CAMERA_THIRD ||
           source == media::VIDEO_SOURCE_CAMERA_FOURTH;
}

bool is_screen(media::VIDEO_SOURCE_TYPE source) {
    return source == media::VIDEO_SOURCE_SCREEN_PRIMARY ||
           source == media::VIDEO_SOURCE_SCREEN_SECONDARY ||
           source == media::VIDEO_SOURCE_SCREEN_THIRD ||
           source == media::VIDEO_SOURCE_SCREEN_FOURTH;
}

bool is_orientation(rtc::VIDEO_ORIENTATION orientation) {
    return orientation == rtc::VIDEO_ORIENTATION_0 || orientation == rtc::VIDEO_ORIENTATION_90 ||
           orientation == rtc::VIDEO_ORIENTATION_180 || orientation == rtc::VIDEO_ORIENTATION_270;
}

std::string remote_video_start_line(const std::string& channel, uid_t uid, int width, int height) {
    return fmt::format("remote video start channel={} uid={} size={}x{}", channel, uid, width,
                       height);
}

}  // namespace

RtcEngineImpl::RtcEngineImpl() {
    // Each kind's current device starts as the machine's default one.
    for (const char* kind : {"video", "playback", "recording"}) {
        MediaDevice device;
        if (MediaDevices::instance().default_device(kind, device) == 0) devices_[kind] = device.id;
    }
}

RtcEngineImpl::~RtcEngineImpl() { shut_down(); }

RtcEngineImpl* RtcEngineImpl::create() {
    std::lock_guard guard(slot().lock);
    if (!slot().live) slot().live = std::make_shared<RtcEngineImpl>();
    CallLog::instance().append("createVidozRtcEngine");
    return slot().live.get();
}

void RtcEngineImpl::release_live() {
    std::shared_ptr<RtcEngineImpl> engine;
    {
        std::lock_guard guard(slot().lock);
        engine = std::move(slot().live);
    }
    CallLog::instance().append(engine ? "release" : "release (no engine)");
    if (engine) engine->shut_down();
    CallLog::instance().set_file("");
}

bool RtcEngineImpl::alive() {
    std::lock_guard guard(slot().lock);
    return slot().live != nullptr;
}

std::shared_ptr<RtcEngineImpl> RtcEngineImpl::live() {
    std::lock_guard guard(slot().lock);
    return slot().live;
}

int RtcEngineImpl::running_threads() {
    std::lock_guard guard(slot().lock);
    if (!slot().live) return 0;
    std::lock_guard engine_guard(slot().live->lock_);
    return static_cast<int>(slot().live->captures_.size() + slot().live->remote_videos_.size()) +
           (slot().live->events_.running() ? 1 : 0);
}

void RtcEngineImpl::shut_down() {
    std::map<media::VIDEO_SOURCE_TYPE, std::unique_ptr<CaptureThread>> cameras;
    std::map<ChannelKey, std::unique_ptr<CaptureThread>> remote_videos;
    std::vector<std::shared_ptr<ChannelPresence>> presences;
    {
        std::lock_guard guard(lock_);
        released_ = true;
        cameras = std::move(captures_);
        captures_.clear();
        remote_videos = std::move(remote_videos_);
        remote_videos_.clear();
        main_channel_.reset();
        ex_channels_.clear();
        std::lock_guard presences_guard(presences_lock_);
        for (auto& [key, presence] : presences_) {
            presence->mute();
            presences.push_back(std::move(presence));
        }
        presences_.clear();
    }
    cameras.clear();
    remote_videos.clear();
    // Before the observer and the event thread go: no channel renders or reports afterwards.
    for (const auto& presence : presences) presence->leave();
    effects_.stop_all();
    mixing_.stop();
    sink_.set_observer(nullptr);
    events_.stop();
}

int RtcEngineImpl::check_ready() const {
    if (released_) return -ERR_NOT_INITIALIZED;
    if (!initialized_) return -ERR_NOT_INITIALIZED;
    return 0;
}

std::unique_lock<std::mutex> RtcEngineImpl::usable(int& code) {
    std::unique_lock guard(lock_);
    code = check_ready();
    return guard;
}

int RtcEngineImpl::initialize(const rtc::RtcEngineContext& context) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format(
        "initialize appId={} channelProfile={} audioScenario={} areaCode=0x{:X} logFile={} "
        "logSizeKB={} logLevel={} handler={}",
        engine_text_of(context.appId), static_cast<int>(context.channelProfile),
        context.audioScenario, context.areaCode, engine_text_of(context.logConfig.filePath),
        context.logConfig.fileSizeInKB, static_cast<int>(context.logConfig.level),
        context.eventHandler ? context.eventHandler->eventHandlerType() : "none");
    if (released_) return record(line, -ERR_NOT_INITIALIZED);
    if (initialized_) return record(line, -ERR_REFUSED);
    if (engine_text_of(context.appId).empty()) return record(line, -ERR_INVALID_APP_ID);
    if (!context.eventHandler) return record(line, -ERR_INVALID_ARGUMENT);
    initialized_ = true;
    handler_ = context.eventHandler;
    profile_ = context.channelProfile;
    if (context.logConfig.filePath) CallLog::instance().set_file(context.logConfig.filePath);
    return record(line, 0);
}

int RtcEngineImpl::queryInterface(INTERFACE_ID_TYPE iid, void** inter) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("queryInterface iid={}", static_cast<int>(iid));
    if (const int code = check_ready()) return record(line, code);
    if (!inter) return record(line, -ERR_INVALID_ARGUMENT);
    IInterface* made = make_interface(shared_from_this(), iid);
    if (!made) return record(line, -ERR_NOT_SUPPORTED);
    *inter = made;
    return record(line, 0);
}

const char* RtcEngineImpl::getVersion(int* build) {
    if (build) *build = kBuild;
    CallLog::instance().append("getVersion");
    return kVersion;
}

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
    const std::string channel = engine_text_of(connection.channelId);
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
        handler, engine_text_of(connection.channelId), connection.localUid, main_channel,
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
                    engine_text_of(channelId), uid, options_text(options));
    if (const int code = check_ready()) return record(line, code);
    if (engine_text_of(channelId).empty()) return record(line, -ERR_INVALID_CHANNEL_NAME);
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
    if (engine_text_of(connection.channelId).empty())
        return record(line, -ERR_INVALID_CHANNEL_NAME);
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
        ex_channels_.find(ChannelKey{engine_text_of(connection.channelId), connection.localUid});
    if (found == ex_channels_.end()) return record(line, -ERR_LEAVE_CHANNEL_REJECTED);
    post_leave(connection, found->second, false);
    take_channel_presence(found->first, left);
    ex_channels_.erase(found);
    take_remote_videos(engine_text_of(connection.channelId), ended);
    return record(line, 0);
}

int RtcEngineImpl::muteLocalVideoStreamEx(bool mute, const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("muteLocalVideoStreamEx {} connection={}", mute, connection_text(connection));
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

int RtcEngineImpl::enableVideo() {
    std::lock_guard guard(lock_);
    if (const int code = check_ready()) return record("enableVideo", code);
    video_enabled_ = true;
    return record("enableVideo", 0);
}

int RtcEngineImpl::disableVideo() {
    std::lock_guard guard(lock_);
    if (const int code = check_ready()) return record("disableVideo", code);
    video_enabled_ = false;
    return record("disableVideo", 0);
}

int RtcEngineImpl::enableLocalVideo(bool enabled) {
    std::lock_guard guard(lock_);
    return record(fmt::format("enableLocalVideo {}", enabled), check_ready());
}

int RtcEngineImpl::muteLocalVideoStream(bool mute) {
    std::lock_guard guard(lock_);
    return record(fmt::format("muteLocalVideoStream {}", mute), check_ready());
}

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

int RtcEngineImpl::muteLocalAudioStream(bool mute) {
    std::lock_guard guard(lock_);
    return record(fmt::format("muteLocalAudioStream {}", mute), check_ready());
}

int RtcEngineImpl::startCameraCapture(media::VIDEO_SOURCE_TYPE sourceType,
                                      const rtc::CameraCapturerConfiguration& config) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("startCameraCapture source={} {}",
                                         static_cast<int>(sourceType), camera_text(config));
    if (const int code = check_ready()) return record(line, code);
    if (!is_camera(sourceType)) return record(line, -ERR_INVALID_ARGUMENT);
    // A capture needs a frame size.
    if (config.format.width == 0 || config.format.height == 0)
        return record(line, -ERR_INVALID_ARGUMENT);
    if (const int code = check_camera(config)) return record(line, code);
    return start_capture(line, sourceType, config.format.width, config.format.height);
}

int RtcEngineImpl::start_capture(const std::string& line, media::VIDEO_SOURCE_TYPE source,
                                 int width, int height) {
    if (captures_.contains(source)) return record(line, -ERR_REFUSED);
    // A camera's frames may begin anywhere in its sequence (VIDOZ_CAMERA_FIRST_FRAME).
    const std::uint32_t first =
        is_camera(source) ? loopback_rooms::first_frame_number("VIDOZ_CAMERA_FIRST_FRAME") : 0;
    captures_.emplace(source, std::make_unique<CaptureThread>(
                                  [this, source, width, height](std::uint32_t number) {
                                      sink_.deliver_capture(source, width, height, number);
                                  },
                                  first));
    rtc::IRtcEngineEventHandler* handler = handler_;
    events_.post([handler, source] {
        handler->onLocalVideoStateChanged(source, rtc::LOCAL_VIDEO_STREAM_STATE_CAPTURING,
                                          rtc::LOCAL_VIDEO_STREAM_REASON_OK);
    });
    return record(line, 0);
}

int RtcEngineImpl::stop_capture(const std::string& line, media::VIDEO_SOURCE_TYPE source,
                                std::unique_ptr<CaptureThread>& stopped) {
    const auto found = captures_.find(source);
    if (found == captures_.end()) return record(line, -ERR_NOT_READY);
    stopped = std::move(found->second);
    captures_.erase(found);
    rtc::IRtcEngineEventHandler* handler = handler_;
    events_.post([handler, source] {
        handler->onLocalVideoStateChanged(source, rtc::LOCAL_VIDEO_STREAM_STATE_STOPPED,
                                          rtc::LOCAL_VIDEO_STREAM_REASON_OK);
    });
    return record(line, 0);
}

int RtcEngineImpl::check_camera(const rtc::CameraCapturerConfiguration& config) {
    if (config.format.width < 0 || config.format.height < 0 || config.format.width > 4096 ||
        config.format.height > 4096 || config.format.fps <= 0)
        return -ERR_INVALID_ARGUMENT;
    // An unset or empty id takes the current camera.
    const char* id = config.deviceId.has_value() ? config.deviceId.value() : nullptr;
    if (id && *id && !known_device("video", id)) return -ERR_INVALID_ARGUMENT;
    return 0;
}

int RtcEngineImpl::setCameraCapturerConfiguration(const rtc::CameraCapturerConfiguration& config) {
    std::lock_guard guard(lock_);
    const std::string line = "setCameraCapturerConfiguration " + camera_text(config);
    if (const int code = check_ready()) return record(line, code);
    return record(line, check_camera(config));
}

int RtcEngineImpl::setCameraDeviceOrientation(media::VIDEO_SOURCE_TYPE type,
                                              rtc::VIDEO_ORIENTATION orientation) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("setCameraDeviceOrientation source={} orientation={}",
                                         static_cast<int>(type), static_cast<int>(orientation));
    if (const int code = check_ready()) return record(line, code);
    if (!is_camera(type) || !is_orientation(orientation))
        return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

int RtcEngineImpl::setScreenCaptureOrientation(media::VIDEO_SOURCE_TYPE type,
                                               rtc::VIDEO_ORIENTATION orientation) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("setScreenCaptureOrientation source={} orientation={}",
                                         static_cast<int>(type), static_cast<int>(orientation));
    if (const int code = check_ready()) return record(line, code);
    if (!is_screen(type) || !is_orientation(orientation))
        return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

int RtcEngineImpl::setVideoEncoderConfiguration(const rtc::VideoEncoderConfiguration& config) {
    std::lock_guard guard(lock_);
    const std::string line = "setVideoEncoderConfiguration " + encoder_text(config);
    if (const int code = check_ready()) return record(line, code);
    if (config.dimensions.width < 0 || config.dimensions.height < 0 || config.frameRate < 0)
        return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

int RtcEngineImpl::setVideoEncoderConfigurationEx(const rtc::VideoEncoderConfiguration& config,
                                                  const rtc::RtcConnection& connection) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("setVideoEncoderConfigurationEx {} connection={}",
                                         encoder_text(config), connection_text(connection));
    if (const int code = check_ready()) return record(line, code);
    if (const int code = check_connection(connection)) return record(line, code);
    if (config.dimensions.width < 0 || config.dimensions.height < 0 || config.frameRate < 0)
        return record(line, -ERR_INVALID_ARGUMENT);
    return record(line, 0);
}

int RtcEngineImpl::check_connection(const rtc::RtcConnection& connection) const {
    return ex_channels_.contains(
               ChannelKey{engine_text_of(connection.channelId), connection.localUid})
               ? 0
               : -ERR_NOT_READY;
}

namespace {

std::string device_text(const char* name) { return name ? name : "<default>"; }

// The loopback device is named by its device name; null takes the default.
int check_loopback(const char* name) {
    return !name || std::string_view(name) == "Stand-in Speaker" ? 0 : -ERR_INVALID_ARGUMENT;
}

int check_indication(int interval, int smooth) {
    if (interval > 0 && interval < 10) return -ERR_INVALID_ARGUMENT;
    return smooth < 0 || smooth > 10 ? -ERR_INVALID_ARGUMENT : 0;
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

int RtcEngineImpl::enableAudioVolumeIndication(int interval, int smooth, bool reportVad) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("enableAudioVolumeIndication interval={} smooth={} vad={}",
                                         interval, smooth, reportVad);
    if (const int code = check_ready()) return record(line, code);
    return record(line, check_indication(interval, smooth));
}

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

int RtcEngineImpl::stopCameraCapture(media::VIDEO_SOURCE_TYPE sourceType) {
    std::unique_ptr<CaptureThread> stopped;  // ended after the lock is left
    const int code = [&] {
        std::lock_guard guard(lock_);
        const std::string line =
            fmt::format("stopCameraCapture source={}", static_cast<int>(sourceType));
        if (const int failed = check_ready()) return record(line, failed);
        if (!is_camera(sourceType)) return record(line, -ERR_INVALID_ARGUMENT);
        return stop_capture(line, sourceType, stopped);
    }();
    // The camera's last frame has gone to the channels before its video stops there.
    stopped.reset();
    if (code == 0 && sourceType == media::VIDEO_SOURCE_CAMERA_PRIMARY) stop_channel_video();
    return code;
}

rtc::IScreenCaptureSourceList* RtcEngineImpl::getScreenCaptureSources(const rtc::SIZE& thumbSize,
                                                                      const rtc::SIZE& iconSize,
                                                                      bool includeScreen) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("getScreenCaptureSources thumb={}x{} icon={}x{} screens={}", thumbSize.width,
                    thumbSize.height, iconSize.width, iconSize.height, includeScreen);
    if (const int code = check_ready()) {
        record(line, code);
        return nullptr;
    }
    record(line, 0);
    return make_source_list(thumbSize, iconSize, includeScreen);
}

int RtcEngineImpl::startScreenCaptureByDisplayId(
    std::uint32_t displayId, const rtc::Rectangle& regionRect,
    const rtc::ScreenCaptureParameters& captureParams) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("startScreenCaptureByDisplayId display={} region={} {}", displayId,
                    rectangle_text(regionRect), screen_parameters_text(captureParams));
    if (const int code = check_ready()) return record(line, code);
    if (!known_screen_source(rtc::ScreenCaptureSourceType_Screen, displayId))
        return record(line, -ERR_INVALID_ARGUMENT);
    if (const int code = check_screen_parameters(captureParams)) return record(line, code);
    return start_capture(line, media::VIDEO_SOURCE_SCREEN_PRIMARY, captureParams.dimensions.width,
                         captureParams.dimensions.height);
}

int RtcEngineImpl::startScreenCaptureByWindowId(rtc::view_t windowId,
                                                const rtc::Rectangle& regionRect,
                                                const rtc::ScreenCaptureParameters& captureParams) {
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("startScreenCaptureByWindowId window=0x{:X} region={} {}", windowId,
                    rectangle_text(regionRect), screen_parameters_text(captureParams));
    if (const int code = check_ready()) return record(line, code);
    if (!known_screen_source(rtc::ScreenCaptureSourceType_Window, windowId))
        return record(line, -ERR_INVALID_ARGUMENT);
    if (const int code = check_screen_parameters(captureParams)) return record(line, code);
    return start_capture(line, media::VIDEO_SOURCE_SCREEN_PRIMARY, captureParams.dimensions.width,
                         captureParams.dimensions.height);
}

int RtcEngineImpl::startScreenCapture(media::VIDEO_SOURCE_TYPE sourceType,
                                      const rtc::ScreenCaptureConfiguration& config) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format(
        "startScreenCapture source={} window={} display={} screenRect={} windowId=0x{:X} {} "
        "regionRect={}",
        static_cast<int>(sourceType), config.isCaptureWindow, config.displayId,
        rectangle_text(config.screenRect), config.windowId, screen_parameters_text(config.params),
        rectangle_text(config.regionRect));
    if (const int code = check_ready()) return record(line, code);
    if (!is_screen(sourceType)) return record(line, -ERR_INVALID_ARGUMENT);
    const bool known =
        config.isCaptureWindow
            ? known_screen_source(rtc::ScreenCaptureSourceType_Window, config.windowId)
            : known_screen_source(rtc::ScreenCaptureSourceType_Screen, config.displayId);
    if (!known) return record(line, -ERR_INVALID_ARGUMENT);
    if (const int code = check_screen_parameters(config.params)) return record(line, code);
    return start_capture(line, sourceType, config.params.dimensions.width,
                         config.params.dimensions.height);
}

int RtcEngineImpl::stopScreenCapture(media::VIDEO_SOURCE_TYPE sourceType) {
    std::unique_ptr<CaptureThread> stopped;  // ended after the lock is left
    std::lock_guard guard(lock_);
    const std::string line =
        fmt::format("stopScreenCapture source={}", static_cast<int>(sourceType));
    if (const int code = check_ready()) return record(line, code);
    if (!is_screen(sourceType)) return record(line, -ERR_INVALID_ARGUMENT);
    return stop_capture(line, sourceType, stopped);
}

}  // namespace vidoz::standin

void vidoz::rtc::IRtcEngine::release(bool sync) {
    // Both forms end every engine thread before returning.
    vidoz::standin::CallLog::instance().append(fmt::format("IRtcEngine::release sync={}", sync));
    vidoz::standin::RtcEngineImpl::release_live();
}

extern "C" VIDOZ_SDK_API vidoz::rtc::IRtcEngine* createVidozRtcEngine() {
    return vidoz::standin::RtcEngineImpl::create();
}

extern "C" VIDOZ_SDK_API const char* getVidozSdkVersion(int* build) {
    if (build) *build = vidoz::standin::kBuild;
    return vidoz::standin::kVersion;
}

namespace vidoz::standin {

bool RtcEngineImpl::enter_channel_service(const rtc::RtcConnection& connection,
                                          rtc::IRtcEngineEventHandler* handler, bool main_channel) {
    const char* directory = std::getenv("VIDOZ_CHANNEL_SERVICE_DIR");
    if (!directory || !*directory) return true;
    auto presence = std::make_shared<ChannelPresence>(events_, sink_, connection.channelId,
                                                      connection.localUid, handler, main_channel);
    if (const std::string failure = presence->join(directory); !failure.empty()) {
        CallLog::instance().append(fmt::format("channel service join failed connection={}: {}",
                                               connection_text(connection), failure));
        return false;
    }
    std::lock_guard guard(presences_lock_);
    presences_[ChannelKey{connection.channelId, connection.localUid}] = std::move(presence);
    return true;
}

void RtcEngineImpl::open_channel_presence(const ChannelKey& key) {
    std::lock_guard guard(presences_lock_);
    if (const auto found = presences_.find(key); found != presences_.end()) found->second->open();
}

void RtcEngineImpl::take_channel_presence(const ChannelKey& key, LeavingPresences& left) {
    std::lock_guard guard(presences_lock_);
    const auto found = presences_.find(key);
    if (found == presences_.end()) return;
    found->second->mute();
    left.presences.push_back(std::move(found->second));
    presences_.erase(found);
}

std::vector<std::shared_ptr<ChannelPresence>> RtcEngineImpl::seated_channels() {
    std::lock_guard guard(presences_lock_);
    std::vector<std::shared_ptr<ChannelPresence>> channels;
    for (const auto& [key, presence] : presences_) channels.push_back(presence);
    return channels;
}

void RtcEngineImpl::share_camera_frame(media::VIDEO_SOURCE_TYPE source,
                                       const media::base::VideoFrame& frame) {
    if (source != media::VIDEO_SOURCE_CAMERA_PRIMARY) return;
    for (const auto& presence : seated_channels()) presence->send_frame(frame);
}

void RtcEngineImpl::stop_channel_video() {
    for (const auto& presence : seated_channels()) presence->stop_video();
}

bool RtcEngineImpl::channel_joined(const std::string& channel) const {
    if (main_channel_ && main_channel_->first == channel) return true;
    return std::ranges::any_of(ex_channels_,
                               [&](const auto& joined) { return joined.first.first == channel; });
}

int RtcEngineImpl::start_remote_video(const std::string& channel, uid_t uid, int width,
                                      int height) {
    std::lock_guard guard(lock_);
    const std::string line = remote_video_start_line(channel, uid, width, height);
    if (const int code = check_ready()) return record(line, code);
    if (!channel_joined(channel)) return record(line, -ERR_NOT_READY);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return record(line, -ERR_INVALID_ARGUMENT);
    const ChannelKey key{channel, uid};
    if (remote_videos_.contains(key)) return record(line, -ERR_REFUSED);
    add_remote_video(key, width, height);
    return record(line, 0);
}

void RtcEngineImpl::add_remote_video(const ChannelKey& key, int width, int height) {
    remote_videos_.emplace(
        key, std::make_unique<CaptureThread>([this, key, width, height](std::uint32_t number) {
            sink_.deliver_render(key.first, key.second, width, height, number);
        }));
}

int RtcEngineImpl::stop_remote_video(const std::string& channel, uid_t uid) {
    std::unique_ptr<CaptureThread> ended;  // ended after the lock is left
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("remote video stop channel={} uid={}", channel, uid);
    const auto found = remote_videos_.find(ChannelKey{channel, uid});
    if (found == remote_videos_.end()) return record(line, -ERR_NOT_READY);
    ended = std::move(found->second);
    remote_videos_.erase(found);
    return record(line, 0);
}

void RtcEngineImpl::take_remote_videos(const std::string& channel,
                                       std::vector<std::unique_ptr<CaptureThread>>& ended) {
    // A channel joined twice (main and additional) keeps its users until the last leave.
    if (channel_joined(channel)) return;
    for (auto it = remote_videos_.begin(); it != remote_videos_.end();) {
        if (it->first.first != channel) {
            ++it;
            continue;
        }
        ended.push_back(std::move(it->second));
        it = remote_videos_.erase(it);
    }
}

void RtcEngineImpl::start_configured_remote_videos(const std::string& channel) {
    const char* users = std::getenv("VIDOZ_STANDIN_REMOTE_VIDEO_USERS");
    if (!users) return;
    std::string_view rest(users);
    while (!rest.empty()) {
        const std::string_view item = rest.substr(0, rest.find(','));
        rest.remove_prefix(std::min(rest.size(), item.size() + 1));
        uid_t uid = 0;
        const auto [end, failed] = std::from_chars(item.data(), item.data() + item.size(), uid);
        if (failed != std::errc{} || end != item.data() + item.size()) continue;
        const ChannelKey key{channel, uid};
        if (remote_videos_.contains(key)) continue;
        add_remote_video(key, 320, 240);
        record(remote_video_start_line(channel, uid, 320, 240), 0);
    }
}

EncodedFrame last_encoded_frame(media::VIDEO_SOURCE_TYPE source) {
    const auto engine = RtcEngineImpl::live();
    return engine ? engine->sink().last_encoded(source) : EncodedFrame{};
}

media::IVideoFrameObserver* registered_video_frame_observer() {
    const auto engine = RtcEngineImpl::live();
    return engine ? engine->sink().observer() : nullptr;
}

int deliver_capture_frame(media::VIDEO_SOURCE_TYPE source, int width, int height,
                          std::uint32_t number) {
    const auto engine = RtcEngineImpl::live();
    if (!engine) return -ERR_NOT_INITIALIZED;
    engine->sink().deliver_capture(source, width, height, number);
    return 0;
}

int start_remote_video(const char* channel, uid_t uid, int width, int height) {
    const auto engine = RtcEngineImpl::live();
    return engine ? engine->start_remote_video(engine_text_of(channel), uid, width, height)
                  : -ERR_NOT_INITIALIZED;
}

int stop_remote_video(const char* channel, uid_t uid) {
    const auto engine = RtcEngineImpl::live();
    return engine ? engine->stop_remote_video(engine_text_of(channel), uid) : -ERR_NOT_INITIALIZED;
}

bool engine_alive() { return RtcEngineImpl::alive(); }
int running_thread_count() { return RtcEngineImpl::running_threads(); }
}  // namespace vidoz::standin
