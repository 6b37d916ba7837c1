// A sub-cloud's room: entry, exit, role and room switches, and the room's notices.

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
#include "cloud_instance.hpp"
#include "device_manager.hpp"
#include "loopback_rooms/room_frame.hpp"
#include "screen_sources.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

namespace {

// A place in a room: with the room service of TRTC_ROOM_SERVICE_DIR when it is set, else in
// the process's own rooms; the failure as the cloud's error code.
loopback_rooms::SeatTaken take_seat(const std::string& room, const std::string& user,
                                    loopback_rooms::RoomMember* member, std::int32_t& code) {
    // Read anew for each seat, so a changed value counts from the next entry or room switch.
    const char* directory = std::getenv("TRTC_ROOM_SERVICE_DIR");
    auto taken = loopback_rooms::take_seat(directory ? directory : "", room, user, member);
    // A user who already has a seat gets the same code as an empty user id. The text in the result
    // is what tells the two apart, and enterRoom passes it on with onError.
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

// Zero means that no numeric room is given. Numeric room 7 becomes #7 and a text room named 7
// becomes '7', so the two are different rooms and cannot meet under one key.
std::string room_key(std::uint32_t room_id, const char* str_room_id) {
    return room_id != 0 ? fmt::format("#{}", room_id) : fmt::format("'{}'", text_of(str_room_id));
}

// What a room entry's log line adds after the scene: the credentials by name only (an empty
// signature as such), the text room beside a numeric one, and the recording names.
std::string entry_extras(const TRTCParams& params) {
    std::string extras = text_of(params.userSig).empty() ? "no userSig" : "userSig";
    // With both ids given, room_key takes the numeric one, so the unused text id would otherwise
    // be missing from the log.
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
    // One of the two room forms is enough: a numeric 0 passes if the text id is not empty.
    if (params.roomId == 0 && text_of(params.strRoomId).empty()) return ERR_ROOM_ID_INVALID;
    return 0;
}

}  // namespace

// An entry claims in_room_, takes the seat without the lock, stores it and then reports. Failed
// checks skip the seat and go straight to the result, so each call ends with one onEnterRoom.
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
        // The room may send notices while the seat is still being taken. From here they are held,
        // so that the application hears the result of the entry first.
        begin_entry();
        auto taken = take_seat(room, params.userId, this, failure);
        std::lock_guard guard(lock_);
        if (taken.seat) {
            seat_ = std::move(taken.seat);
            room_ = room;
            user_ = params.userId;
            role_ = params.role;
        } else {
            // Gives the claim back, so that the entry can be tried again.
            in_room_ = false;
            failure_text = std::move(taken.text);
        }
    }
    // The camera may have been started before the entry, so the room learns of it now. The call
    // takes lock_ itself and must stay outside the scope above.
    if (failure == 0) share_video_state();
    if (!failure_text.empty()) {
        log("enterRoom failed: " + failure_text);
        // This error is reported ahead of the entry's result. Failed parameter checks leave the
        // text empty and show up in onEnterRoom alone.
        report([failure, failure_text](ITRTCCloudCallback& callback) {
            callback.onError(failure, failure_text.c_str());
        });
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
    // One number carries both outcomes: the error code, or the elapsed milliseconds plus one. The
    // added one keeps a very quick entry from giving 0: 0 ms is reported as 1, and 37 ms as 38.
    const std::int64_t result = failure != 0 ? failure : elapsed + 1;
    end_entry([result](ITRTCCloudCallback& callback) { callback.onEnterRoom(result); });
}

void CloudInstance::begin_entry() {
    std::lock_guard guard(notice_lock_);
    entering_ = true;
}

// Whether to hold or report is decided under the same lock that end_entry keeps while it empties
// the list, so a notice cannot overtake those held before it.
void CloudInstance::room_notice(Notice notice) {
    std::lock_guard guard(notice_lock_);
    if (entering_)
        held_notices_.push_back(std::move(notice));
    else
        report(std::move(notice));
}

void CloudInstance::end_entry(Notice result) {
    std::lock_guard guard(notice_lock_);
    // The result goes first, then the held notices in the order of their arrival. The flag falls
    // under the same lock, so a notice that arrives meanwhile waits and follows them.
    report(std::move(result));
    for (Notice& notice : held_notices_) report(std::move(notice));
    held_notices_.clear();
    entering_ = false;
}

// The caller passes a guard that holds lock_ and gets it back locked. In between the lock is
// released, so whatever was read before the call may have changed after it.
void CloudInstance::leave_room_locked(std::unique_lock<std::mutex>& guard) {
    // The seat is moved out and the state cleared before the lock is released, so other threads no
    // longer find a seat to send to.
    const std::shared_ptr<loopback_rooms::RoomSeat> seat = std::move(seat_);
    room_.clear();
    user_.clear();
    in_room_ = false;
    // The render callback and its format outlive the room. The other fields return to their
    // defaults, so viewing has to be started again in the next room.
    for (auto& [user, view] : remote_views_) view = RemoteView{view.render, view.format};
    // Leaving may make the room call back into this cloud, and notices such as notice_remote_leave
    // take lock_ themselves. Holding it here could deadlock.
    guard.unlock();
    if (seat) seat->leave();
    guard.lock();
}

void CloudInstance::exitRoom() {
    log("exitRoom");
    std::unique_lock guard(lock_);
    // Outside a room the call is logged but brings no onExitRoom.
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
    // An anchor's camera is what the room may see, so a change of role can switch the user's video
    // on or off there.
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
    // A switch to the current room keeps the seat and reports success straight away.
    if (code == 0 && room != room_) {
        // Copied because leave_room_locked clears user_, and the new seat needs the same user.
        const std::string user = user_;
        leave_room_locked(guard);
        // Leaving has cleared the flag. It is set again before the unlock, so that an enterRoom
        // fails while the new seat is being taken.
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
            // The old room has already been left, so after a failed switch the cloud is in no room
            // and needs enterRoom again.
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

// Goes straight to report, so an error is not held back during an entry as the other notices are.
// Faults other than a refused message count as an unreachable service.
void CloudInstance::notice_error(loopback_rooms::RoomFault fault, const std::string& text) {
    const std::int32_t code = fault == loopback_rooms::RoomFault::MessageRefused
                                  ? ERR_ROOM_MESSAGE_REFUSED
                                  : ERR_ROOM_SERVICE_UNREACHABLE;
    report([code, text](ITRTCCloudCallback& callback) { callback.onError(code, text.c_str()); });
}

// Both callbacks travel in one notice, so no other notice comes between them. The room state is
// left as it is: exitRoom is still needed before the next enterRoom.
void CloudInstance::notice_lost() {
    // Behind the notices held during an entry, so that they are never reported after the loss.
    room_notice([](ITRTCCloudCallback& callback) {
        callback.onError(ERR_ROOM_SERVICE_UNREACHABLE, "the room service ended the connection");
        callback.onConnectionLost();
    });
}

}  // namespace trtc::standin
