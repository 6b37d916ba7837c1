#include "cloud_instance.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "call_log.hpp"
#include "device_manager.hpp"
#include "loopback_rooms/room_frame.hpp"
#include "screen_sources.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

namespace {

constexpr std::chrono::milliseconds kFrameInterval{66};
std::atomic<TRTCVideoRotation> g_preview_rotation{TRTCVideoRotation0};
constexpr const char* kVersion = "11.0.0.standin";

struct SubClouds {
    std::mutex lock;
    std::vector<std::unique_ptr<CloudInstance>> live;
    std::uint64_t next_number = 1;
    std::atomic<bool> synchronous{false};
};

SubClouds& sub_clouds() {
    static SubClouds* clouds = new SubClouds();  // used until the process ends
    return *clouds;
}

std::string text_of(const char* text) { return text ? text : ""; }

// The message of a publishing task's report: empty on success.
std::string publish_message(std::int32_t code) {
    return code == 0 ? std::string() : fmt::format("publishing failed: {}", code);
}

// Render and processing formats are BGRA32 or RGBA32, the room's two pixel orders.
loopback_rooms::PixelOrder order_of(TRTCVideoPixelFormat format) {
    return format == TRTCVideoPixelFormat_RGBA32 ? loopback_rooms::PixelOrder::Rgba32
                                                 : loopback_rooms::PixelOrder::Bgra32;
}

// A place in a room: with the room service of TRTC_ROOM_SERVICE_DIR when it is set, else in
// the process's own rooms; the failure as the cloud's error code.
loopback_rooms::SeatTaken take_seat(const std::string& room, const std::string& user,
                                    loopback_rooms::RoomMember* member, std::int32_t& code) {
    const char* directory = std::getenv("TRTC_ROOM_SERVICE_DIR");
    auto taken = loopback_rooms::take_seat(directory ? directory : "", room, user, member);
    switch (taken.failure) {
        case loopback_rooms::SeatFailure::None:
            code = 0;
            break;
        case loopback_rooms::SeatFailure::Unreachable:
            code = ERR_ROOM_SERVICE_UNREACHABLE;
            break;
        case loopback_rooms::SeatFailure::UserSeated:
            code = ERR_USER_ID_INVALID;
            break;
        case loopback_rooms::SeatFailure::Refused:
            code = ERR_ROOM_MESSAGE_REFUSED;
            break;
    }
    return taken;
}

std::string room_key(std::uint32_t room_id, const char* str_room_id) {
    return room_id != 0 ? fmt::format("#{}", room_id) : fmt::format("'{}'", text_of(str_room_id));
}

// What a room entry's log line adds after the scene: the credentials by name only (an empty
// signature as such), the text room beside a numeric one, and the recording names.
std::string entry_extras(const TRTCParams& params) {
    std::string extras = text_of(params.userSig).empty() ? "no userSig" : "userSig";
    if (params.roomId != 0 && params.strRoomId)
        extras += fmt::format(", strRoomId: '{}'", params.strRoomId);
    if (params.privateMapKey) extras += ", privateMapKey";
    if (params.streamId) extras += fmt::format(", streamId: {}", params.streamId);
    if (params.userDefineRecordId)
        extras += fmt::format(", userDefineRecordId: {}", params.userDefineRecordId);
    if (params.businessInfo) extras += ", businessInfo";
    return extras;
}

// The first failing check of a room entry, or 0.
std::int32_t check_params(const TRTCParams& params) {
    if (params.sdkAppId == 0) return ERR_SDK_APPID_INVALID;
    if (text_of(params.userId).empty()) return ERR_USER_ID_INVALID;
    if (text_of(params.userSig).empty()) return ERR_USER_SIG_INVALID;
    if (params.roomId == 0 && text_of(params.strRoomId).empty()) return ERR_ROOM_ID_INVALID;
    return 0;
}

}  // namespace

CloudInstance::CloudInstance(std::uint64_t number, bool is_share, bool synchronous)
    : number_(number), is_share_(is_share), events_(synchronous), effects_(number) {}

CloudInstance::~CloudInstance() { shut_down(); }

void CloudInstance::shut_down() {
    {
        std::unique_lock guard(lock_);
        if (in_room_) leave_room_locked(guard);
        callbacks_.clear();
    }
    stop_camera();
    effects_.stop_all();
    events_.stop();
}

void CloudInstance::log(const std::string& text) const {
    CallLog::instance().append(fmt::format("cloud {} {}", number_, text));
}

template <class Report>
void CloudInstance::report(Report report) {
    events_.post([this, report] {
        std::vector<ITRTCCloudCallback*> callbacks;
        {
            std::lock_guard guard(lock_);
            callbacks = callbacks_;
        }
        for (ITRTCCloudCallback* callback : callbacks) report(*callback);
    });
}

ITRTCCloud* CloudInstance::createSubCloud() {
    if (!is_share_) {
        log("createSubCloud refused: not the shared instance");
        return nullptr;
    }
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    clouds.live.push_back(
        std::make_unique<CloudInstance>(clouds.next_number++, false, clouds.synchronous.load()));
    log(fmt::format("createSubCloud cloud {}", clouds.next_number - 1));
    return clouds.live.back().get();
}

void CloudInstance::destroySubCloud(ITRTCCloud* subCloud) {
    std::unique_ptr<CloudInstance> ending;
    {
        auto& clouds = sub_clouds();
        std::lock_guard guard(clouds.lock);
        const auto found = std::ranges::find_if(
            clouds.live, [&](const auto& cloud) { return cloud.get() == subCloud; });
        if (!is_share_ || found == clouds.live.end()) {
            log("destroySubCloud ignored: no sub-cloud of the shared instance");
            return;
        }
        ending = std::move(*found);
        clouds.live.erase(found);
    }
    log(fmt::format("destroySubCloud cloud {}", ending->number_));
    ending->shut_down();
}

void CloudInstance::addCallback(ITRTCCloudCallback* callback) {
    log("addCallback");
    std::lock_guard guard(lock_);
    if (callback && std::ranges::find(callbacks_, callback) == callbacks_.end())
        callbacks_.push_back(callback);
}

void CloudInstance::removeCallback(ITRTCCloudCallback* callback) {
    log("removeCallback");
    std::lock_guard guard(lock_);
    std::erase(callbacks_, callback);
}

void CloudInstance::enterRoom(const TRTCParams& params, TRTCAppScene scene) {
    const std::string room = room_key(params.roomId, params.strRoomId);
    log(fmt::format("enterRoom sdkAppId: {}, userId: {}, room: {}, role: {}, scene: {}, {}",
                    params.sdkAppId, text_of(params.userId), room, static_cast<int>(params.role),
                    static_cast<int>(scene), entry_extras(params)));
    const auto started = std::chrono::steady_clock::now();
    std::int32_t failure = check_params(params);
    {
        std::lock_guard guard(lock_);
        if (failure == 0 && in_room_) failure = ERR_ALREADY_IN_ROOM;
        // The seat is taken before the directory is asked, so a second entry meanwhile fails.
        if (failure == 0) in_room_ = true;
    }
    // The room reports to this cloud's callbacks too, so it is asked without the lock.
    std::string failure_text;
    if (failure == 0) {
        begin_entry();
        auto taken = take_seat(room, params.userId, this, failure);
        std::lock_guard guard(lock_);
        if (taken.seat) {
            seat_ = std::move(taken.seat);
            room_ = room;
            user_ = params.userId;
            role_ = params.role;
        } else {
            in_room_ = false;
            failure_text = std::move(taken.text);
        }
    }
    if (failure == 0) share_video_state();
    if (!failure_text.empty()) {
        log("enterRoom failed: " + failure_text);
        report([failure, failure_text](ITRTCCloudCallback& callback) {
            callback.onError(failure, failure_text.c_str());
        });
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
    const std::int64_t result = failure != 0 ? failure : elapsed + 1;
    end_entry([result](ITRTCCloudCallback& callback) { callback.onEnterRoom(result); });
}

void CloudInstance::begin_entry() {
    std::lock_guard guard(notice_lock_);
    entering_ = true;
}

void CloudInstance::room_notice(Notice notice) {
    std::lock_guard guard(notice_lock_);
    if (entering_)
        held_notices_.push_back(std::move(notice));
    else
        report(std::move(notice));
}

void CloudInstance::end_entry(Notice result) {
    std::lock_guard guard(notice_lock_);
    report(std::move(result));
    for (Notice& notice : held_notices_) report(std::move(notice));
    held_notices_.clear();
    entering_ = false;
}

void CloudInstance::leave_room_locked(std::unique_lock<std::mutex>& guard) {
    const std::shared_ptr<loopback_rooms::RoomSeat> seat = std::move(seat_);
    room_.clear();
    user_.clear();
    in_room_ = false;
    for (auto& [user, view] : remote_views_) view = RemoteView{view.render, view.format};
    guard.unlock();
    if (seat) seat->leave();
    guard.lock();
}

void CloudInstance::exitRoom() {
    log("exitRoom");
    std::unique_lock guard(lock_);
    if (!in_room_) return;
    leave_room_locked(guard);
    guard.unlock();
    report([](ITRTCCloudCallback& callback) { callback.onExitRoom(0); });
}

void CloudInstance::switchRole(TRTCRoleType role) {
    log(fmt::format("switchRole {}", static_cast<int>(role)));
    std::int32_t code = 0;
    {
        std::lock_guard guard(lock_);
        if (!in_room_)
            code = ERR_NOT_IN_ROOM;
        else
            role_ = role;
    }
    if (code == 0) share_video_state();
    report([code](ITRTCCloudCallback& callback) {
        callback.onSwitchRole(code, code == 0 ? "" : "not in a room");
    });
}

void CloudInstance::switchRoom(const TRTCSwitchRoomConfig& config) {
    const std::string room = room_key(config.roomId, config.strRoomId);
    log(fmt::format("switchRoom room: {}{}{}", room, config.userSig ? ", userSig" : "",
                    config.privateMapKey ? ", privateMapKey" : ""));
    std::int32_t code = 0;
    std::unique_lock guard(lock_);
    if (!in_room_)
        code = ERR_NOT_IN_ROOM;
    else if (config.roomId == 0 && text_of(config.strRoomId).empty())
        code = ERR_ROOM_ID_INVALID;
    if (code == 0 && room != room_) {
        const std::string user = user_;
        leave_room_locked(guard);
        in_room_ = true;
        guard.unlock();
        begin_entry();
        auto taken = take_seat(room, user, this, code);
        guard.lock();
        if (taken.seat) {
            seat_ = std::move(taken.seat);
            room_ = room;
            user_ = user;
        } else {
            in_room_ = false;
        }
    }
    guard.unlock();
    if (code == 0) share_video_state();
    end_entry([code](ITRTCCloudCallback& callback) {
        callback.onSwitchRoom(code, code == 0 ? "" : "switch room failed");
    });
}

void CloudInstance::setDefaultStreamRecvMode(bool autoRecvAudio, bool autoRecvVideo) {
    log(fmt::format("setDefaultStreamRecvMode audio: {}, video: {}", autoRecvAudio, autoRecvVideo));
}

namespace {

std::string user_text(const TRTCUser* user) {
    if (!user) return "none";
    return fmt::format("{}@{}", text_of(user->userId),
                       user->intRoomId != 0 ? fmt::format("#{}", user->intRoomId)
                                            : fmt::format("'{}'", text_of(user->strRoomId)));
}

// The records of one publishing call as the call log shows them.
std::string publish_text(const TRTCPublishTarget* target, const TRTCStreamEncoderParam* params,
                         const TRTCStreamMixingConfig* config) {
    std::string text = fmt::format("mode: {}", target ? static_cast<int>(target->mode) : -1);
    if (target) {
        for (std::uint32_t at = 0; at < target->cdnUrlListSize; ++at)
            text += fmt::format(", cdn: {}", text_of(target->cdnUrlList[at].rtmpUrl));
        text += ", mix identity: " + user_text(target->mixStreamIdentity);
    }
    if (params)
        text += fmt::format(", video: {}x{}@{}", params->videoEncodedWidth,
                            params->videoEncodedHeight, params->videoEncodedFPS);
    if (config) {
        for (std::uint32_t at = 0; at < config->videoLayoutListSize; ++at)
            text += ", layout: " + user_text(config->videoLayoutList[at].fixedVideoUser);
        for (std::uint32_t at = 0; at < config->audioMixUserListSize; ++at)
            text += ", audio: " + user_text(&config->audioMixUserList[at]);
        text += fmt::format(", watermarks: {}", config->watermarkListSize);
    }
    return text;
}

// The first failing check of a publishing call's records, or 0.
std::int32_t check_publish(const TRTCPublishTarget* target, const TRTCStreamMixingConfig* config) {
    if (!target || target->mode == TRTCPublishModeUnknown) return ERR_PUBLISH_TARGET_INVALID;
    const bool mixing =
        target->mode == TRTCPublishMixStreamToCdn || target->mode == TRTCPublishMixStreamToRoom;
    if (mixing && !config) return ERR_PUBLISH_TARGET_INVALID;
    return 0;
}

}  // namespace

void CloudInstance::startPublishMediaStream(TRTCPublishTarget* target,
                                            TRTCStreamEncoderParam* params,
                                            TRTCStreamMixingConfig* config) {
    log("startPublishMediaStream " + publish_text(target, params, config));
    std::int32_t code = check_publish(target, config);
    std::string task;
    {
        std::lock_guard guard(lock_);
        if (code == 0 && !in_room_) code = ERR_NOT_IN_ROOM;
        if (code == 0) {
            task = fmt::format("task-{}", next_task_++);
            publish_tasks_.insert(task);
        }
    }
    report([task, code](ITRTCCloudCallback& callback) {
        callback.onStartPublishMediaStream(task.c_str(), code, publish_message(code).c_str(),
                                           nullptr);
    });
}

void CloudInstance::updatePublishMediaStream(const char* taskId, TRTCPublishTarget* target,
                                             TRTCStreamEncoderParam* params,
                                             TRTCStreamMixingConfig* config) {
    const std::string task = text_of(taskId);
    log(fmt::format("updatePublishMediaStream {} {}", task, publish_text(target, params, config)));
    std::int32_t code = check_publish(target, config);
    {
        std::lock_guard guard(lock_);
        if (code == 0 && !publish_tasks_.contains(task)) code = ERR_PUBLISH_TASK_UNKNOWN;
    }
    report([task, code](ITRTCCloudCallback& callback) {
        callback.onUpdatePublishMediaStream(task.c_str(), code, publish_message(code).c_str(),
                                            nullptr);
    });
}

void CloudInstance::stopPublishMediaStream(const char* taskId) {
    const std::string task = text_of(taskId);
    log("stopPublishMediaStream " + task);
    std::int32_t code = 0;
    {
        std::lock_guard guard(lock_);
        if (publish_tasks_.erase(task) == 0) code = ERR_PUBLISH_TASK_UNKNOWN;
    }
    report([task, code](ITRTCCloudCallback& callback) {
        callback.onStopPublishMediaStream(task.c_str(), code, publish_message(code).c_str(),
                                          nullptr);
    });
}

void CloudInstance::notice_remote_enter(const std::string& user) {
    log("onRemoteUserEnterRoom " + user);
    room_notice(
        [user](ITRTCCloudCallback& callback) { callback.onRemoteUserEnterRoom(user.c_str()); });
}

void CloudInstance::notice_remote_leave(const std::string& user, loopback_rooms::LeaveReason) {
    {
        std::lock_guard guard(lock_);
        // A user who comes back shows a first frame again.
        if (const auto found = remote_views_.find(user); found != remote_views_.end())
            found->second.first_shown = false;
    }
    log("onRemoteUserLeaveRoom " + user);
    room_notice(
        [user](ITRTCCloudCallback& callback) { callback.onRemoteUserLeaveRoom(user.c_str(), 0); });
}

void CloudInstance::notice_video(const std::string& user, bool available) {
    room_notice([user, available](ITRTCCloudCallback& callback) {
        callback.onUserVideoAvailable(user.c_str(), available);
    });
}

void CloudInstance::notice_frame(const std::string& user, const loopback_rooms::RoomFrame& frame) {
    ITRTCVideoRenderCallback* render = nullptr;
    TRTCVideoPixelFormat format = TRTCVideoPixelFormat_BGRA32;
    bool first = false;
    {
        std::lock_guard guard(lock_);
        const auto found = remote_views_.find(user);
        if (found == remote_views_.end() || !found->second.viewing || !found->second.render ||
            found->second.muted || media_.all_remote_video_muted)
            return;
        render = found->second.render;
        format = found->second.format;
        first = !std::exchange(found->second.first_shown, true);
    }
    if (first)
        report([user, width = frame.width, height = frame.height](ITRTCCloudCallback& callback) {
            callback.onFirstVideoFrame(user.c_str(), TRTCVideoStreamTypeBig,
                                       static_cast<std::int32_t>(width),
                                       static_cast<std::int32_t>(height));
        });
    std::vector<char> pixels(frame.pixels, frame.pixels + frame.size);
    loopback_rooms::convert_pixel_order(pixels.data(), pixels.size(), frame.order,
                                        order_of(format));
    TRTCVideoFrame shown{format,        TRTCVideoBufferType_Buffer,
                         pixels.data(), static_cast<std::uint32_t>(pixels.size()),
                         frame.width,   frame.height,
                         frame.number,  TRTCVideoRotation0};
    render->onRenderVideoFrame(user.c_str(), TRTCVideoStreamTypeBig, &shown);
}

void CloudInstance::notice_error(loopback_rooms::RoomFault fault, const std::string& text) {
    const std::int32_t code = fault == loopback_rooms::RoomFault::MessageRefused
                                  ? ERR_ROOM_MESSAGE_REFUSED
                                  : ERR_ROOM_SERVICE_UNREACHABLE;
    report([code, text](ITRTCCloudCallback& callback) { callback.onError(code, text.c_str()); });
}

void CloudInstance::notice_lost() {
    // Behind the notices held during an entry, so that they are never reported after the loss.
    room_notice([](ITRTCCloudCallback& callback) {
        callback.onError(ERR_ROOM_SERVICE_UNREACHABLE, "the room service ended the connection");
        callback.onConnectionLost();
    });
}

void CloudInstance::startLocalPreview(void* view) {
    log(fmt::format("startLocalPreview view: {}", view ? "set" : "none"));
    {
        std::lock_guard guard(lock_);
        if (camera_on_) return;
        camera_on_ = true;
        camera_ = std::thread([this] { camera_loop(); });
    }
    share_video_state();
}

void CloudInstance::stopLocalPreview() {
    log("stopLocalPreview");
    stop_camera();
    share_video_state();
}

void CloudInstance::share_video_state() {
    std::lock_guard order(video_state_lock_);
    std::shared_ptr<loopback_rooms::RoomSeat> seat;
    bool available = false;
    {
        std::lock_guard guard(lock_);
        seat = seat_;
        available = camera_on_ && role_ == TRTCRoleAnchor && !media_.local_video_muted;
    }
    if (seat) seat->set_video(available);
}

void CloudInstance::startRemoteView(const char* userId, TRTCVideoStreamType streamType,
                                    void* view) {
    log(fmt::format("startRemoteView {} stream: {}, view: {}", text_of(userId),
                    static_cast<int>(streamType), view ? "set" : "none"));
    if (text_of(userId).empty()) return;
    std::lock_guard guard(lock_);
    remote_views_[userId].viewing = true;
}

void CloudInstance::stopRemoteView(const char* userId, TRTCVideoStreamType streamType) {
    log(fmt::format("stopRemoteView {} stream: {}", text_of(userId), static_cast<int>(streamType)));
    std::lock_guard guard(lock_);
    const auto found = remote_views_.find(text_of(userId));
    if (found != remote_views_.end())
        found->second = RemoteView{found->second.render, found->second.format};
}

std::int32_t CloudInstance::setRemoteVideoRenderCallback(const char* userId,
                                                         TRTCVideoPixelFormat format,
                                                         TRTCVideoBufferType type,
                                                         ITRTCVideoRenderCallback* callback) {
    log(fmt::format("setRemoteVideoRenderCallback {} format: {}, type: {}", text_of(userId),
                    static_cast<int>(format), static_cast<int>(type)));
    if (text_of(userId).empty() || (callback && ((format != TRTCVideoPixelFormat_BGRA32 &&
                                                  format != TRTCVideoPixelFormat_RGBA32) ||
                                                 type != TRTCVideoBufferType_Buffer)))
        return -1;
    std::lock_guard guard(lock_);
    RemoteView& view = remote_views_[userId];
    view.render = callback;
    view.format = format;
    return 0;
}

void CloudInstance::stop_camera() {
    std::thread ending;
    {
        std::lock_guard guard(lock_);
        camera_on_ = false;
        camera_wake_.notify_all();
        ending = std::move(camera_);
    }
    if (ending.joinable()) ending.join();
}

void CloudInstance::camera_loop() {
    std::vector<char> source(std::size_t{kPreviewWidth} * kPreviewHeight * 4);
    std::vector<char> processed(source.size());
    std::unique_lock guard(lock_);
    for (std::uint32_t number = loopback_rooms::first_frame_number("TRTC_CAMERA_FIRST_FRAME");
         camera_on_; ++number) {
        ITRTCVideoRenderCallback* render = local_render_;
        ITRTCVideoFrameCallback* process = process_enabled_ ? process_ : nullptr;
        const TRTCVideoPixelFormat format = process ? process_format_ : render_format_;
        const std::shared_ptr<loopback_rooms::RoomSeat> seat =
            role_ == TRTCRoleAnchor ? seat_ : nullptr;
        guard.unlock();
        fill_test_pattern(source.data(), kPreviewWidth, kPreviewHeight, number);
        loopback_rooms::convert_pixel_order(source.data(), source.size(),
                                            loopback_rooms::PixelOrder::Bgra32, order_of(format));
        TRTCVideoFrame frame{format,        TRTCVideoBufferType_Buffer,
                             source.data(), static_cast<std::uint32_t>(source.size()),
                             kPreviewWidth, kPreviewHeight,
                             number,        g_preview_rotation.load()};
        if (process) {
            TRTCVideoFrame target = frame;
            target.data = processed.data();
            process->onProcessVideoFrame(&frame, &target);
            frame.data = processed.data();
        }
        if (render) render->onRenderVideoFrame("", TRTCVideoStreamTypeBig, &frame);
        // What the room sees is the processed picture, as an encoder would send it.
        if (seat)
            seat->send_frame({kPreviewWidth, kPreviewHeight, number, order_of(format), frame.data,
                              frame.length});
        guard.lock();
        camera_wake_.wait_for(guard, kFrameInterval, [this] { return !camera_on_; });
    }
}

bool CloudInstance::render_local(TRTCVideoFrame* frame) {
    ITRTCVideoRenderCallback* render = nullptr;
    {
        std::lock_guard guard(lock_);
        render = local_render_;
    }
    if (!render) return false;
    render->onRenderVideoFrame("", TRTCVideoStreamTypeBig, frame);
    return true;
}

bool CloudInstance::render_remote(const std::string& user, TRTCVideoStreamType stream,
                                  TRTCVideoFrame* frame) {
    ITRTCVideoRenderCallback* render = nullptr;
    {
        std::lock_guard guard(lock_);
        const auto found = remote_views_.find(user);
        if (found != remote_views_.end()) render = found->second.render;
    }
    if (!render) return false;
    render->onRenderVideoFrame(user.c_str(), stream, frame);
    return true;
}

std::int32_t CloudInstance::setLocalVideoRenderCallback(TRTCVideoPixelFormat format,
                                                        TRTCVideoBufferType type,
                                                        ITRTCVideoRenderCallback* callback) {
    log(fmt::format("setLocalVideoRenderCallback format: {}, type: {}", static_cast<int>(format),
                    static_cast<int>(type)));
    if (callback &&
        ((format != TRTCVideoPixelFormat_BGRA32 && format != TRTCVideoPixelFormat_RGBA32) ||
         type != TRTCVideoBufferType_Buffer))
        return -1;
    std::lock_guard guard(lock_);
    local_render_ = callback;
    render_format_ = format;
    return 0;
}

std::int32_t CloudInstance::setLocalVideoCustomProcessCallback(ITRTCVideoFrameCallback* callback) {
    log("setLocalVideoCustomProcessCallback");
    std::lock_guard guard(lock_);
    process_ = callback;
    return 0;
}

std::int32_t CloudInstance::enableLocalVideoCustomProcess(bool enable, TRTCVideoPixelFormat format,
                                                          TRTCVideoBufferType type) {
    log(fmt::format("enableLocalVideoCustomProcess enable: {}, format: {}, type: {}", enable,
                    static_cast<int>(format), static_cast<int>(type)));
    if (enable &&
        ((format != TRTCVideoPixelFormat_BGRA32 && format != TRTCVideoPixelFormat_RGBA32) ||
         type != TRTCVideoBufferType_Buffer))
        return -1;
    std::lock_guard guard(lock_);
    process_enabled_ = enable;
    if (enable) process_format_ = format;
    return 0;
}

namespace {

std::string render_text(const TRTCRenderParams& params) {
    return fmt::format("rotation: {}, fillMode: {}, mirrorType: {}",
                       static_cast<int>(params.rotation), static_cast<int>(params.fillMode),
                       static_cast<int>(params.mirrorType));
}

}  // namespace

void CloudInstance::setLocalRenderParams(const TRTCRenderParams& params) {
    log("setLocalRenderParams " + render_text(params));
    std::lock_guard guard(lock_);
    media_.local_render = params;
}

void CloudInstance::setRemoteRenderParams(const char* userId, TRTCVideoStreamType streamType,
                                          const TRTCRenderParams& params) {
    log(fmt::format("setRemoteRenderParams {} stream: {}, {}", text_of(userId),
                    static_cast<int>(streamType), render_text(params)));
}

void CloudInstance::setVideoEncoderParam(const TRTCVideoEncParam& params) {
    log(
        fmt::format("setVideoEncoderParam resolution {}, resMode {}, fps {}, bitrate {}, "
                    "minBitrate {}, adjustRes {:d}",
                    params.videoResolution, params.resMode, params.videoFps, params.videoBitrate,
                    params.minVideoBitrate, params.enableAdjustRes));
    std::lock_guard guard(lock_);
    media_.encoder = params;
}

void CloudInstance::stopAllRemoteView() {
    log("stopAllRemoteView");
    std::lock_guard guard(lock_);
    for (auto& [user, view] : remote_views_) view = RemoteView{view.render, view.format};
}

void CloudInstance::muteLocalVideo(TRTCVideoStreamType streamType, bool mute) {
    log(fmt::format("muteLocalVideo stream: {}, mute: {:d}", static_cast<int>(streamType), mute));
    {
        std::lock_guard guard(lock_);
        media_.local_video_muted = mute;
    }
    share_video_state();
}

void CloudInstance::muteRemoteVideoStream(const char* userId, TRTCVideoStreamType streamType,
                                          bool mute) {
    log(fmt::format("muteRemoteVideoStream {} stream: {}, mute: {:d}", text_of(userId),
                    static_cast<int>(streamType), mute));
    std::lock_guard guard(lock_);
    remote_views_[text_of(userId)].muted = mute;
}

void CloudInstance::muteAllRemoteVideoStreams(bool mute) {
    log(fmt::format("muteAllRemoteVideoStreams mute: {:d}", mute));
    std::lock_guard guard(lock_);
    media_.all_remote_video_muted = mute;
}

void CloudInstance::startLocalAudio(TRTCAudioQuality quality) {
    log(fmt::format("startLocalAudio quality: {}", static_cast<int>(quality)));
    std::lock_guard guard(lock_);
    media_.microphone_on = true;
    media_.audio_quality = quality;
}

void CloudInstance::stopLocalAudio() {
    log("stopLocalAudio");
    std::lock_guard guard(lock_);
    media_.microphone_on = false;
}

void CloudInstance::muteLocalAudio(bool mute) {
    log(fmt::format("muteLocalAudio mute: {:d}", mute));
    std::lock_guard guard(lock_);
    media_.local_audio_muted = mute;
}

void CloudInstance::muteRemoteAudio(const char* userId, bool mute) {
    log(fmt::format("muteRemoteAudio {} mute: {:d}", text_of(userId), mute));
    std::lock_guard guard(lock_);
    media_.remote_audio_muted[text_of(userId)] = mute;
}

void CloudInstance::muteAllRemoteAudio(bool mute) {
    log(fmt::format("muteAllRemoteAudio mute: {:d}", mute));
    std::lock_guard guard(lock_);
    media_.all_remote_audio_muted = mute;
}

void CloudInstance::setRemoteAudioVolume(const char* userId, std::int32_t volume) {
    const std::int32_t bounded = bounded_volume(volume);
    log(fmt::format("setRemoteAudioVolume {} volume: {}", text_of(userId), bounded));
    std::lock_guard guard(lock_);
    media_.remote_volumes[text_of(userId)] = bounded;
}

void CloudInstance::setAudioCaptureVolume(std::int32_t volume) {
    const std::int32_t bounded = bounded_volume(volume);
    log(fmt::format("setAudioCaptureVolume volume: {}", bounded));
    std::lock_guard guard(lock_);
    media_.capture_volume = bounded;
}

void CloudInstance::setAudioPlayoutVolume(std::int32_t volume) {
    const std::int32_t bounded = bounded_volume(volume);
    log(fmt::format("setAudioPlayoutVolume volume: {}", bounded));
    std::lock_guard guard(lock_);
    media_.playout_volume = bounded;
}

void CloudInstance::startSystemAudioLoopback(const char* deviceName) {
    log(fmt::format("startSystemAudioLoopback device: '{}'", text_of(deviceName)));
    std::lock_guard guard(lock_);
    media_.loopback_on = true;
    media_.loopback_device = text_of(deviceName);
}

void CloudInstance::stopSystemAudioLoopback() {
    log("stopSystemAudioLoopback");
    std::lock_guard guard(lock_);
    media_.loopback_on = false;
}

void CloudInstance::setSystemAudioLoopbackVolume(std::uint32_t volume) {
    const std::int32_t bounded = bounded_volume(volume);
    log(fmt::format("setSystemAudioLoopbackVolume volume: {}", bounded));
    std::lock_guard guard(lock_);
    media_.loopback_volume = bounded;
}

void CloudInstance::enableAudioVolumeEvaluation(std::uint32_t interval, bool enableVad) {
    log(fmt::format("enableAudioVolumeEvaluation interval: {}, vad: {:d}", interval, enableVad));
    std::lock_guard guard(lock_);
    media_.volume_interval = interval;
}

ITXDeviceManager* CloudInstance::getDeviceManager() { return &DeviceManager::instance(); }

ITXAudioEffectManager* CloudInstance::getAudioEffectManager() { return &effects_; }

std::int32_t CloudInstance::enableSmallVideoStream(bool enable,
                                                   const TRTCVideoEncParam& smallVideoEncParam) {
    log(
        fmt::format("enableSmallVideoStream enable: {:d}, resolution {}, resMode {}, fps {}, "
                    "bitrate {}, minBitrate {}, adjustRes {:d}",
                    enable, smallVideoEncParam.videoResolution, smallVideoEncParam.resMode,
                    smallVideoEncParam.videoFps, smallVideoEncParam.videoBitrate,
                    smallVideoEncParam.minVideoBitrate, smallVideoEncParam.enableAdjustRes));
    std::lock_guard guard(lock_);
    media_.small_stream = enable;
    media_.small_encoder = smallVideoEncParam;
    return 0;
}

std::int32_t CloudInstance::setRemoteVideoStreamType(const char* userId,
                                                     TRTCVideoStreamType streamType) {
    log(fmt::format("setRemoteVideoStreamType {} stream: {}", text_of(userId),
                    static_cast<int>(streamType)));
    if (text_of(userId).empty()) return -1;
    std::lock_guard guard(lock_);
    media_.received_streams[userId] = streamType;
    return 0;
}

void CloudInstance::setWaterMark(TRTCVideoStreamType streamType, const char* srcData,
                                 TRTCWaterMarkSrcType srcType, std::uint32_t nWidth,
                                 std::uint32_t nHeight, float xOffset, float yOffset,
                                 float fWidthRatio, bool isVisibleOnLocalPreview) {
    if (!srcData) {
        log(fmt::format("setWaterMark stream: {}, removed", static_cast<int>(streamType)));
        std::lock_guard guard(lock_);
        media_.watermarks.erase(streamType);
        return;
    }
    const std::string source = srcType == TRTCWaterMarkSrcTypeFile ? text_of(srcData) : "pixels";
    WaterMark mark{source, nWidth, nHeight, xOffset, yOffset, fWidthRatio, isVisibleOnLocalPreview};
    if (srcType == TRTCWaterMarkSrcTypeFile) {
        // The size from the PNG signature and header chunk, as the SDK reads the file.
        std::ifstream file(source, std::ios::binary);
        unsigned char head[24] = {};
        file.read(reinterpret_cast<char*>(head), sizeof head);
        static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        const bool png = file.gcount() == sizeof head &&
                         std::equal(std::begin(kSignature), std::end(kSignature), head);
        const auto big_endian = [&](int at) {
            return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
                   std::uint32_t{head[at + 2]} << 8 | head[at + 3];
        };
        mark.width = png ? big_endian(16) : 0;
        mark.height = png ? big_endian(20) : 0;
    }
    log(
        fmt::format("setWaterMark stream: {}, source: {}, type: {}, image: {}x{}, x {}, y {}, "
                    "ratio {}, preview {:d}",
                    static_cast<int>(streamType), source, static_cast<int>(srcType), mark.width,
                    mark.height, xOffset, yOffset, fWidthRatio, isVisibleOnLocalPreview));
    std::lock_guard guard(lock_);
    media_.watermarks[streamType] = std::move(mark);
}

std::int32_t CloudInstance::startAudioRecording(const TRTCAudioRecordingParams& params) {
    const std::string path = text_of(params.filePath);
    log(fmt::format("startAudioRecording path: {}, content: {}, maxDurationPerFile: {}", path,
                    static_cast<int>(params.recordingContent), params.maxDurationPerFile));
    if (path.empty()) return -1;
    std::lock_guard guard(lock_);
    if (!media_.recording_path.empty()) return -2;
    // The file is made at once, with a header for the silence recorded so far: none.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    static constexpr char kEmptyWav[] =
        "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0"
        "data\0\0\0\0";
    if (!file.write(kEmptyWav, sizeof kEmptyWav - 1)) return -3;
    media_.recording_path = path;
    return 0;
}

void CloudInstance::stopAudioRecording() {
    log("stopAudioRecording");
    std::lock_guard guard(lock_);
    media_.recording_path.clear();
}

ITRTCScreenCaptureSourceList* CloudInstance::getScreenCaptureSources(const SIZE& thumbSize,
                                                                     const SIZE& iconSize) {
    std::vector<ScreenSource> sources = current_screen_sources();
    log(fmt::format("getScreenCaptureSources thumb: {}x{}, icon: {}x{}, found: {}", thumbSize.cx,
                    thumbSize.cy, iconSize.cx, iconSize.cy, sources.size()));
    return make_source_list(std::move(sources), thumbSize, iconSize);
}

void CloudInstance::selectScreenCaptureTarget(const TRTCScreenCaptureSourceInfo& source,
                                              const RECT& captureRect,
                                              const TRTCScreenCaptureProperty& property) {
    const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(source.sourceId));
    log(fmt::format(
        "selectScreenCaptureTarget type: {}, sourceId: {}, sourceName: {}, rect: ({}, {}, {}, {}), "
        "captureMouse: {:d}, highLight: {:d}, highPerformance: {:d}, highLightColor: {}, "
        "highLightWidth: {}, childWindow: {:d}",
        static_cast<int>(source.type), id, source.sourceName ? source.sourceName : "",
        captureRect.left, captureRect.top, captureRect.right, captureRect.bottom,
        property.enableCaptureMouse, property.enableHighLight, property.enableHighPerformance,
        property.highLightColor, property.highLightWidth, property.enableCaptureChildWindow));
    const std::vector<ScreenSource> sources = current_screen_sources();
    const bool known = std::ranges::any_of(sources, [&](const ScreenSource& offered) {
        return offered.id == id && offered.type == source.type;
    });
    if (!known) {
        const std::string text = fmt::format("no screen capture source {} of type {}", id,
                                             static_cast<int>(source.type));
        report([text](ITRTCCloudCallback& callback) {
            callback.onError(ERR_SCREEN_CAPTURE_START_FAIL, text.c_str());
        });
        return;
    }
    std::lock_guard guard(lock_);
    screen_target_ = id;
}

bool CloudInstance::move_screen_share(std::initializer_list<ScreenShare> from, ScreenShare to) {
    std::lock_guard guard(lock_);
    if (std::ranges::find(from, screen_share_) == from.end()) return false;
    screen_share_ = to;
    return true;
}

void CloudInstance::startScreenCapture(void* /*view*/, TRTCVideoStreamType streamType,
                                       TRTCVideoEncParam* encParam) {
    std::uint64_t target = 0;
    {
        std::lock_guard guard(lock_);
        target = screen_target_;
    }
    log(fmt::format("startScreenCapture source: {}, streamType: {}, encParam: {}", target,
                    static_cast<int>(streamType),
                    encParam ? fmt::format("resolution {}, resMode {}, fps {}, bitrate {}, "
                                           "minBitrate {}, adjustRes {:d}",
                                           encParam->videoResolution, encParam->resMode,
                                           encParam->videoFps, encParam->videoBitrate,
                                           encParam->minVideoBitrate, encParam->enableAdjustRes)
                             : std::string("none")));
    if (streamType != TRTCVideoStreamTypeBig && streamType != TRTCVideoStreamTypeSub) {
        report([](ITRTCCloudCallback& callback) {
            callback.onError(ERR_SCREEN_CAPTURE_START_FAIL,
                             "screen sharing takes the big or the sub stream");
        });
        return;
    }
    if (move_screen_share({ScreenShare::Off}, ScreenShare::Running))
        report([](ITRTCCloudCallback& callback) { callback.onScreenCaptureStarted(); });
}

void CloudInstance::stopScreenCapture() {
    log("stopScreenCapture");
    if (move_screen_share({ScreenShare::Running, ScreenShare::Paused}, ScreenShare::Off))
        report([](ITRTCCloudCallback& callback) { callback.onScreenCaptureStoped(0); });
}

void CloudInstance::pauseScreenCapture() {
    log("pauseScreenCapture");
    if (move_screen_share({ScreenShare::Running}, ScreenShare::Paused))
        report([](ITRTCCloudCallback& callback) { callback.onScreenCapturePaused(0); });
}

void CloudInstance::resumeScreenCapture() {
    log("resumeScreenCapture");
    if (move_screen_share({ScreenShare::Paused}, ScreenShare::Running))
        report([](ITRTCCloudCallback& callback) { callback.onScreenCaptureResumed(0); });
}

void CloudInstance::setLogLevel(TRTCLogLevel level) {
    log(fmt::format("setLogLevel {}", static_cast<int>(level)));
}

void CloudInstance::setLogCompressEnabled(bool enabled) {
    log(fmt::format("setLogCompressEnabled {}", enabled));
}

void CloudInstance::setLogDirPath(const char* path) {
    CallLog::instance().set_directory(text_of(path));
    log(fmt::format("setLogDirPath {}", text_of(path)));
}

std::string CloudInstance::callExperimentalAPI(const char* json) {
    log(fmt::format("callExperimentalAPI {}", text_of(json)));
    const auto parsed = nlohmann::ordered_json::parse(text_of(json), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("api") ||
        !parsed["api"].is_string())
        return {};
    const std::string api = parsed["api"].get<std::string>();
    if (api.empty()) return {};
    nlohmann::ordered_json answer;
    answer["api"] = api;
    answer["code"] = 0;
    answer["params"] = parsed.value("params", nlohmann::ordered_json::object());
    return answer.dump();
}

const char* CloudInstance::getSDKVersion() {
    log("getSDKVersion");
    return kVersion;
}

void CloudInstance::report_probe(std::function<void(ITRTCCloudCallback&)> report_one) {
    report([report_one](ITRTCCloudCallback& callback) { report_one(callback); });
}

void CloudInstance::report_music_probe(std::int32_t id,
                                       std::function<void(ITXMusicPlayObserver&)> report_one) {
    events_.post([this, id, report_one] {
        if (ITXMusicPlayObserver* observer = effects_.observer_of(id)) report_one(*observer);
    });
}

void CloudInstance::report_preload_probe(std::function<void(ITXMusicPreloadObserver&)> report_one) {
    events_.post([this, report_one] {
        if (ITXMusicPreloadObserver* observer = effects_.preload_observer()) report_one(*observer);
    });
}

namespace {

template <class Report>
void each_live_sub_cloud(const Report& report) {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    for (const auto& cloud : clouds.live) report(*cloud);
}

}  // namespace

void report_room_event(std::function<void(ITRTCCloudCallback&)> report) {
    each_live_sub_cloud([&](CloudInstance& cloud) { cloud.report_probe(report); });
}

void report_music_event(std::int32_t id, std::function<void(ITXMusicPlayObserver&)> report) {
    each_live_sub_cloud([&](CloudInstance& cloud) { cloud.report_music_probe(id, report); });
}

void report_preload_event(std::function<void(ITXMusicPreloadObserver&)> report) {
    each_live_sub_cloud([&](CloudInstance& cloud) { cloud.report_preload_probe(report); });
}

std::vector<std::string> call_log() { return CallLog::instance().snapshot(); }

void set_preview_rotation(TRTCVideoRotation rotation) { g_preview_rotation = rotation; }

void clear_call_log() { CallLog::instance().clear(); }

std::size_t live_sub_cloud_count() {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    return clouds.live.size();
}

void set_synchronous(bool synchronous) { sub_clouds().synchronous = synchronous; }

std::vector<ITRTCCloud*> live_sub_clouds() {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    std::vector<ITRTCCloud*> live;
    for (const auto& cloud : clouds.live) live.push_back(cloud.get());
    return live;
}

bool render_local_frame(ITRTCCloud* cloud, TRTCVideoFrame* frame) {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    const auto found =
        std::ranges::find_if(clouds.live, [&](const auto& live) { return live.get() == cloud; });
    return found != clouds.live.end() && (*found)->render_local(frame);
}

bool render_remote_frame(ITRTCCloud* cloud, const std::string& user, TRTCVideoStreamType stream,
                         TRTCVideoFrame* frame) {
    auto& clouds = sub_clouds();
    std::lock_guard guard(clouds.lock);
    const auto found =
        std::ranges::find_if(clouds.live, [&](const auto& live) { return live.get() == cloud; });
    return found != clouds.live.end() && (*found)->render_remote(user, stream, frame);
}

}  // namespace trtc::standin

namespace trtc {

ITRTCCloud* getTRTCShareInstance() {
    static auto* share = new standin::CloudInstance(0, true, false);  // never destroyed
    return share;
}

}  // namespace trtc
